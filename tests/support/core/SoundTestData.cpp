/*
 * Builds WAVE data from the inside out, samples and format into chunks and chunks into a RIFF
 * body, and points the shared g_Log at a temporary file while a test runs.
 */
#include "tests/support/core/SoundTestData.h"

#include <cstdio>

#include "engine/core/QelLog.h"
#include "tests/support/TempFolder.h"

namespace soundtest {

namespace {
void Put32(Bytes& out, uint32_t n) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
}
void Put16(Bytes& out, uint16_t n) {
  out.push_back(static_cast<uint8_t>(n));
  out.push_back(static_cast<uint8_t>(n >> 8));
}
}  // namespace

Bytes Chunk(const char* pTag, const Bytes& body, int64_t nSizeField) {
  Bytes out(pTag, pTag + 4);
  // A given size is written as it is and the body stays whole, so the two can disagree.
  Put32(out, nSizeField < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(nSizeField));
  out.insert(out.end(), body.begin(), body.end());
  // The pad byte is not counted in the size: a 3-byte body has size 3 but takes 12 bytes with tag,
  // size and pad.
  if (body.size() & 1) out.push_back(0);
  return out;
}

Bytes Riff(const std::vector<Bytes>& chunks, int64_t nSizeField) {
  Bytes body = {'W', 'A', 'V', 'E'};
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes out = {'R', 'I', 'F', 'F'};
  Put32(out, nSizeField < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(nSizeField));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Fmt(uint16_t nTag, uint16_t nChannels, uint32_t nRate, uint16_t nBits) {
  Bytes out;
  // Bytes for one sample of every channel: 2 channels of 16 bits give 4, and at a rate of 44100
  // that makes 176400 bytes a second.
  uint16_t nBlock = static_cast<uint16_t>(nChannels * nBits / 8);
  Put16(out, nTag);
  Put16(out, nChannels);
  Put32(out, nRate);
  Put32(out, nRate * nBlock);
  Put16(out, nBlock);
  Put16(out, nBits);
  return out;
}

Bytes Pcm16(const std::vector<int16_t>& samples) {
  Bytes out;
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

Bytes Wave16(uint16_t nChannels, uint32_t nRate, const std::vector<int16_t>& samples) {
  return Riff({Chunk("fmt ", Fmt(1, nChannels, nRate, 16)), Chunk("data", Pcm16(samples))});
}

LogCapture::LogCapture() {
  m_path = MakeTempFile("vendaro-soundlog");
  // Ends whatever log was open before; the destructor leaves g_Log closed and does not bring that
  // one back.
  g_Log.Close();
  g_Log.Open(m_path.c_str(), true, false);
}

LogCapture::~LogCapture() {
  g_Log.Close();
  std::remove(m_path.c_str());
}

std::string LogCapture::Text() const { return TempFolder::Read(m_path); }

}  // namespace soundtest
