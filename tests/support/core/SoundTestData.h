// Builders of RIFF WAVE data and a log capture for the sound tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

typedef std::vector<uint8_t> Bytes;

// One chunk: tag, 32-bit size (the body's own unless given), body, pad byte when odd.
Bytes Chunk(const char* pTag, const Bytes& body, int64_t nSizeField = -1);
// "RIFF" size "WAVE" and the chunks; the RIFF size is the real one unless given.
Bytes Riff(const std::vector<Bytes>& chunks, int64_t nSizeField = -1);
// A "fmt " body of 16 bytes.
Bytes Fmt(uint16_t nTag, uint16_t nChannels, uint32_t nRate, uint16_t nBits);
Bytes Pcm16(const std::vector<int16_t>& samples);
// A whole 16-bit PCM WAVE.
Bytes Wave16(uint16_t nChannels, uint32_t nRate, const std::vector<int16_t>& samples);

// Opens g_Log into a temporary file for the test's life; Text() reads what was written.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::string Text() const;

 private:
  std::string m_path;
};

}  // namespace soundtest
