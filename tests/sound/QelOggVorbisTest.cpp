// Ogg Vorbis decoding: sizes and rates from ORIGSIZE, padding and cutting, the halved rate,
// 8-bit output, and refused input. Fixtures are encoded at test time by the mkogg tool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/sound/QelOggVorbis.h"

namespace {

namespace fs = std::filesystem;

// Lowest byte first: Le(0x1234, 2) is 34 12. bytes may be at most 4, as a larger shift is
// undefined for 32 bits.
std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

// A 16-bit WAVE of `frames` frames; sample(frame, channel) gives each value.
template <typename F>
std::string MakeWave(int channels, int rate, int frames, F sample) {
  std::string data;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) data += Le(static_cast<uint16_t>(sample(i, c)), 2);
  // The 36 covers what follows the RIFF size apart from the samples: 4 for "WAVE", 24 for the fmt
  // chunk and 8 for the data header.
  return "RIFF" + Le(36 + data.size(), 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(channels, 2) +
         Le(rate, 4) + Le(rate * channels * 2, 4) + Le(channels * 2, 2) + Le(16, 2) + "data" +
         Le(data.size(), 4) + data;
}

// Encodes a WAVE with the mkogg tool; the Ogg bytes.
std::string Encode(const std::string& wave) {
  fs::path dir = fs::temp_directory_path() / ("vendaro-ogg-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the file is complete before mkogg
  // reads it.
  std::ofstream(dir / "in.wav", std::ios::binary) << wave;
  const char* bin = std::getenv("VENDARO_BINARY_DIR");
  std::string cmd = std::string("'") + (bin ? bin : ".") + "/bin/mkogg' '" +
                    (dir / "in.wav").string() + "' '" + (dir / "out.ogg").string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dir / "out.ogg", std::ios::binary);
  std::string ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  return ogg;
}

// The checksum Ogg uses: highest bit first, starting from 0, with no final inversion, so the
// common reflected CRC-32 would not match. A single byte 0x01 gives 0x04c11db7.
uint32_t OggCrc(const std::string& page) {
  uint32_t crc = 0;
  for (unsigned char byte : page) {
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// Replaces `from` by `to` (same length) inside the Ogg data and fixes that page's checksum.
std::string Patch(std::string ogg, const std::string& from, const std::string& to) {
  size_t at = ogg.find(from);
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(from.size(), to.size());
  ogg.replace(at, from.size(), to);
  // Pages are walked from the start, because a page's length is known only from its own header: 27
  // bytes, the segment table, then the sum of the table. One segment of 30 bytes makes 27 + 1 + 30
  // = 58.
  for (size_t page = 0; page + 27 <= ogg.size();) {
    size_t segments = static_cast<unsigned char>(ogg[page + 26]);
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += static_cast<unsigned char>(ogg[page + 27 + i]);
    if (at >= page && at < page + length) {
      std::string bytes = ogg.substr(page, length);
      // The checksum is defined over the page with its own four bytes set to zero.
      bytes.replace(22, 4, std::string(4, '\0'));
      ogg.replace(page + 22, 4, Le(OggCrc(bytes), 4));
      break;
    }
    page += length;
  }
  return ogg;
}

struct Decoded {
  int result = -1;
  WAVEFORMATEX format{};
  std::vector<uint8_t> pcm;
  int16_t S16(size_t i) const { return static_cast<int16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8)); }
};

// On success the caller owns both results, so they are copied into Decoded and then freed, the
// format with delete and the samples with delete[]. On failure both pointers must still be null. A
// rateLimit of -1 leaves the rate alone.
Decoded Decode(const std::string& ogg, int rateLimit = -1, DWORD flags = 0) {
  Decoded d;
  WAVEFORMATEX* format = nullptr;
  BYTE* pcm = nullptr;
  DWORD size = 0;
  d.result = DecodeOggVorbisToPcm(ogg.data(), ogg.size(), &format, &pcm, &size, rateLimit, flags);
  if (d.result == QEL_OGG_OK) {
    d.format = *format;
    d.pcm.assign(pcm, pcm + size);
    delete format;
    delete[] pcm;
  } else {
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(pcm, nullptr);
  }
  return d;
}

// One period is 100 frames, so frame 25 is the peak of 12000. M_PI makes the product a double
// before the division, which keeps 441 / 44100 from becoming 0.
int Sine(int frame) { return static_cast<int>(12000 * std::sin(frame * 2 * M_PI * 441 / 44100)); }

// One second of the tone is encoded once and shared, since each encoding starts an external
// program. Tests must leave it unchanged; Patch works on a copy.
class OggDecode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mono = new std::string(Encode(MakeWave(1, 44100, 44100, [](int i, int) { return Sine(i); })));
  }
  static void TearDownTestSuite() { delete mono; }
  static std::string* mono;
};
std::string* OggDecode::mono = nullptr;

}  // namespace

TEST_F(OggDecode, FullRate16And8Bit) {
  ASSERT_NE(mono->find("ORIGSIZE=88200"), std::string::npos);
  Decoded full = Decode(*mono);
  ASSERT_EQ(full.result, QEL_OGG_OK);
  EXPECT_EQ(full.format.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(full.format.nChannels, 1);
  EXPECT_EQ(full.format.nSamplesPerSec, 44100u);
  EXPECT_EQ(full.format.nAvgBytesPerSec, 88200u);
  EXPECT_EQ(full.format.nBlockAlign, 2);
  EXPECT_EQ(full.format.wBitsPerSample, 16);
  ASSERT_EQ(full.pcm.size(), 88200u);
  double err = 0;
  // The codec is lossy, so the mean error is tested. 300 is still tight: a shift by a single frame
  // would already average about 480.
  for (int i = 0; i < 44100; ++i) err += std::abs(full.S16(i) - Sine(i));
  EXPECT_LT(err / 44100, 300) << "the decoded tone follows the source";

  Decoded b8 = Decode(*mono, -1, QEL_OGG_8BIT);
  ASSERT_EQ(b8.result, QEL_OGG_OK);
  EXPECT_EQ(b8.format.wBitsPerSample, 8);
  EXPECT_EQ(b8.format.nAvgBytesPerSec, 44100u);
  ASSERT_EQ(b8.pcm.size(), 44100u);
  for (size_t i = 0; i < b8.pcm.size(); ++i) ASSERT_EQ(b8.pcm[i], (full.S16(i) + 32768) >> 8) << i;
}

TEST_F(OggDecode, HalvedRateAveragesNeighbours) {
  Decoded full = Decode(*mono);
  Decoded half = Decode(*mono, 44100);
  ASSERT_EQ(half.result, QEL_OGG_OK);
  EXPECT_EQ(half.format.nSamplesPerSec, 22050u);
  ASSERT_EQ(half.pcm.size(), 44100u);
  for (size_t k = 0; k < 22050; ++k)
    ASSERT_EQ(half.S16(k), (full.S16(2 * k) + full.S16(2 * k + 1)) / 2) << k;
  Decoded half8 = Decode(*mono, 44100, QEL_OGG_8BIT);
  ASSERT_EQ(half8.pcm.size(), 22050u);
  // The expected byte comes from the sum of both samples, not from the halved 16-bit value: a sum
  // of -1 gives 65535 >> 9 = 127, while -1 / 2 is 0 and would give 128.
  EXPECT_EQ(half8.pcm[100], (full.S16(200) + full.S16(201) + 65536) >> 9);
  EXPECT_EQ(Decode(*mono, 48000).format.nSamplesPerSec, 44100u) << "below the limit";

  // Stereo keeps its channels apart: a tone on the left, silence on the right.
  std::string stereo = Encode(MakeWave(2, 44100, 8820, [](int i, int c) { return c ? 0 : Sine(i); }));
  Decoded st = Decode(stereo, 44100);
  ASSERT_EQ(st.result, QEL_OGG_OK);
  EXPECT_EQ(st.format.nBlockAlign, 4);
  int leftPeak = 0, rightPeak = 0;
  // Averaging left with right by mistake would put a peak near 6000 on both channels and fail both
  // limits.
  for (size_t f = 0; f < st.pcm.size() / 4; ++f) {
    leftPeak = std::max(leftPeak, std::abs(int(st.S16(2 * f))));
    rightPeak = std::max(rightPeak, std::abs(int(st.S16(2 * f + 1))));
  }
  EXPECT_GT(leftPeak, 8000);
  EXPECT_LT(rightPeak, 500);
}

TEST_F(OggDecode, OrigSizePadsCutsOrRefuses) {
  Decoded full = Decode(*mono);
  Decoded longer = Decode(Patch(*mono, "ORIGSIZE=88200", "ORIGSIZE=99999"));
  ASSERT_EQ(longer.result, QEL_OGG_OK);
  ASSERT_EQ(longer.pcm.size(), 99998u) << "whole frames";
  EXPECT_TRUE(std::equal(full.pcm.begin(), full.pcm.end(), longer.pcm.begin()));
  for (size_t i = 88200; i < longer.pcm.size(); ++i) ASSERT_EQ(longer.pcm[i], 0) << i;
  Decoded longer8 = Decode(Patch(*mono, "ORIGSIZE=88200", "ORIGSIZE=99999"), -1, QEL_OGG_8BIT);
  EXPECT_EQ(longer8.pcm.back(), 128) << "8-bit silence";

  Decoded shorter = Decode(Patch(*mono, "ORIGSIZE=88200", "ORIGSIZE=10000"));
  ASSERT_EQ(shorter.pcm.size(), 10000u);
  EXPECT_TRUE(std::equal(shorter.pcm.begin(), shorter.pcm.end(), full.pcm.begin()));

  EXPECT_EQ(Decode(Patch(*mono, "ORIGSIZE=88200", "ORIGSIZX=88200")).result, QEL_OGG_NO_ORIGSIZE);
  // A size of zero counts as a missing one.
  EXPECT_EQ(Decode(Patch(*mono, "ORIGSIZE=88200", "ORIGSIZE=00000")).result, QEL_OGG_NO_ORIGSIZE);
}

TEST_F(OggDecode, BadInput) {
  std::string garbage(10000, '\0');
  std::mt19937 rng(7);
  for (char& c : garbage) c = static_cast<char>(rng());
  EXPECT_EQ(Decode(garbage).result, QEL_OGG_NOT_VORBIS);
  EXPECT_EQ(Decode(garbage.substr(0, 100)).result, QEL_OGG_NOT_VORBIS) << "no page at all";
  EXPECT_EQ(Decode(std::string()).result, QEL_OGG_NOT_VORBIS);
  // 60 bytes hold the first page, 58 bytes long, but not the comment and setup headers that
  // decoding needs.
  EXPECT_EQ(Decode(mono->substr(0, 60)).result, QEL_OGG_NOT_VORBIS) << "headers cut";
  // Cut in the audio: what is there decodes, the rest is silence.
  Decoded cut = Decode(mono->substr(0, mono->size() - 1500));
  ASSERT_EQ(cut.result, QEL_OGG_OK);
  EXPECT_EQ(cut.pcm.size(), 88200u);
  // The source tone is about -753 at this frame, so 0 shows the padding.
  EXPECT_EQ(cut.S16(44099), 0);
  // Trailing bytes after the stream are ignored.
  Decoded trailing = Decode(*mono + garbage);
  ASSERT_EQ(trailing.result, QEL_OGG_OK);
  EXPECT_EQ(trailing.pcm, Decode(*mono).pcm);
}

// Full-scale square waves overshoot below -1.0 when decoded; 8-bit output never wraps there.
TEST(OggDecode8Bit, NegativePeaksDoNotWrap) {
  std::string ogg = Encode(MakeWave(1, 22050, 4410, [](int i, int) {
    return (i / 20) % 2 ? 32767 : -32768;
  }));
  Decoded full = Decode(ogg), b8 = Decode(ogg, -1, QEL_OGG_8BIT);
  ASSERT_EQ(b8.pcm.size() * 2, full.pcm.size());
  for (size_t i = 0; i < b8.pcm.size(); ++i)
    if (full.S16(i) < 0) {
      // Without a clamp, -1.1 would scale to about -36045, and (-36045 + 32768) >> 8 is -13, which
      // as a byte is 243, a loud positive value.
      ASSERT_LT(b8.pcm[i], 128) << i;
    }
}
