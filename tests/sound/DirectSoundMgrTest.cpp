// The DirectSound manager: tables, frequency limits, instances, fades and WAVE loading, on the
// capture sink and the fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "libs/DSndMgr/DirectSoundMgr.h"
#include "libs/DSndMgr/DirectSoundWave.h"
#include "platform/QelClock.h"
#include "tests/support/core/SoundTestData.h"

using namespace soundtest;

namespace {

// Each creation call below passes these same flags, so buffers differ by samples, rate and play
// settings alone.
constexpr DWORD kCaps = 0x100EA;

// Runs a started manager against a fake clock and a sink that records its output. A test plays
// buffers, advances the clock so that the sink renders, then looks at the device settings or the
// captured samples. Timed fades need one more step: advance the clock first, then call
// UpdateEffects. m_mgr is declared after the log, clock and capture, so it is built once they
// exist and destroyed before them.
class DirectSoundMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_mgr.Init(nullptr, DSSCL_PRIORITY, 0)); }

  // The flat signal makes gain visible: LastLeft reads nValue times the applied volume, summed
  // over overlapping instances. 441 frames at the default rate last 10 ms. The WAVE goes through
  // m_wave and replaces its former content.
  CDirectSoundBuffer* Constant(int16_t nValue, size_t nFrames, DWORD nRate = 44100) {
    return CreateFromWav(Wave(std::vector<int16_t>(nFrames, nValue), nRate), kCaps, FALSE);
  }
  CDirectSoundBuffer* CreateFromWav(const Bytes& b, DWORD nCaps, BOOL bReduce) {
    return m_mgr.CreateBufferFromWav(b.data(), DWORD(b.size()), nCaps, bReduce);
  }
  const Bytes& Wave(const std::vector<int16_t>& samples, DWORD nRate) {
    m_wave = Wave16(1, nRate, samples);
    return m_wave;
  }
  // Samples are interleaved left and right, so the last left one is second from the end. A frame
  // must have been rendered before: on an empty capture size() - 2 would wrap.
  int16_t LastLeft() { return m_capture.Samples()[m_capture.Samples().size() - 2]; }

  LogCapture m_log;
  CQelScopedFakeClock m_clock;
  CQelSoundCapture m_capture;
  CDirectSoundMgrStreamRez m_mgr;
  Bytes m_wave;
};

TEST(DirectSoundTablesTest, VolumePanDecibelsAndFrequency) {
  CDirectSoundMgr mgr;
  // Hundredths of a decibel, with 1000 lost per halving: 1000 * log2(nPercent / 100), cut toward
  // zero, so 25 gives -2000 and 10 gives -3321. Zero has no logarithm and maps to the floor of
  // -10000; values outside 0 to 100 are clamped.
  struct { int nPercent; LONG nDb; } volume[] = {
      {0, -10000}, {1, -6643}, {10, -3321}, {25, -2000}, {50, -1000}, {100, 0}, {120, 0}, {-5, -10000}};
  for (auto c : volume) EXPECT_EQ(mgr.VolumeToDb(c.nPercent), c.nDb) << c.nPercent;
  // Panning applies the volume curve to what is left for the quieter side: 50 leaves 50 percent,
  // hence 1000, and the sign tells the side.
  struct { int nPercent; LONG nDb; } pan[] = {{-100, -10000}, {100, 10000}, {0, 0}, {-50, -1000}, {50, 1000}};
  for (auto c : pan) EXPECT_EQ(mgr.PanToDb(c.nPercent), c.nDb) << c.nPercent;
  struct { LONG nDb; int nPercent; } percent[] = {{0, 100}, {-1000, 50}, {-2000, 25}, {-10000, 0}, {1000, -50}};
  for (auto c : percent) EXPECT_EQ(CDirectSoundMgr::DbToPercent(c.nDb), c.nPercent) << c.nDb;
  // nPercent is a change relative to the base, so 44100 plus 50 percent is 66150. Results are held
  // within 101 to 99999, and -100 percent, which would be 0 Hz, lands on 101. The rows with
  // 2000000000 need arithmetic wider than 32 bits.
  struct { DWORD nBase; int nPercent; DWORD nHz; } freq[] = {
      {44100, 0, 44100}, {44100, 50, 66150}, {44100, -100, 101}, {44100, -150, 101},
      {44100, 100000, 99999}, {22050, 100, 44100}, {44100, 2000000000, 99999}, {44100, -2000000000, 101}};
  for (auto c : freq) EXPECT_EQ(CDirectSoundMgr::ChangedFrequency(c.nBase, c.nPercent), c.nHz) << c.nPercent;
}

TEST_F(DirectSoundMgrTest, PlaySetsTheDeviceToTheTables) {
  CDirectSoundBuffer* p = Constant(10000, 44100);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetBaseFrequency(), 44100u);
  EXPECT_TRUE(p->PlayInstance(50, -100, -150, FALSE));
  LONG n = 0;
  p->GetDSBuffer()->GetVolume(&n);
  EXPECT_EQ(n, -1000);
  p->GetDSBuffer()->GetPan(&n);
  EXPECT_EQ(n, -10000);
  DWORD nHz = 0;
  p->GetDSBuffer()->GetFrequency(&nHz);
  EXPECT_EQ(nHz, 101u);
  // The device applies them: -10 dB on the left, nothing on the right.
  p->StopInstances();
  p->PlayInstance(50, -100, 0, FALSE);
  m_clock->Advance(10);
  const auto& s = m_capture.Samples();
  // -10 dB is an amplitude factor of 10^(-10/20) = 0.316, so 10000 comes out near 3162.
  EXPECT_NEAR(s[s.size() - 2], 10000 * std::pow(10.0, -0.5), 1.0);
  EXPECT_EQ(s[s.size() - 1], 0);

  // With frequency control switched off the sound still plays, but the play reports failure.
  p->StopInstances();
  m_mgr.SetFreqControlDisabled(true);
  // The change of 10 percent is what fails here; the sound starts regardless, so FALSE must not be
  // read as silence.
  EXPECT_FALSE(p->PlayInstance(100, 0, 10, FALSE));
  EXPECT_TRUE(p->IsPlaying());
}

TEST_F(DirectSoundMgrTest, InstancesAreDuplicatedAndReused) {
  CDirectSoundBuffer* p = Constant(1000, 4410);  // 100 ms
  ASSERT_TRUE(p);
  // The first play uses the parent. The next two find the earlier instances busy, as no time has
  // passed, and add a duplicate each.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(p->PlayInstance(100, 0, 0, FALSE));
  ASSERT_EQ(p->GetInstances().size(), 3u);  // the parent and two duplicates
  for (CDirectSoundBufferInst* pInst : p->GetInstances()) EXPECT_TRUE(pInst->IsPlaying());
  m_clock->Advance(2);
  EXPECT_EQ(LastLeft(), 3000);
  m_clock->Advance(200);
  CDirectSoundBufferInst* pFirstFree = p->GetInstances().front();
  EXPECT_EQ(pFirstFree, p);
  // After 202 ms the 100 ms sounds are idle. The play takes the front instance and moves it to the
  // back, so the count stays at 3 and the parent ends up last.
  EXPECT_TRUE(p->PlayInstance(40, 30, 0, FALSE));
  EXPECT_EQ(p->GetInstances().size(), 3u);
  EXPECT_EQ(p->GetInstances().back(), pFirstFree);
  // A reused duplicate starts from the parent's settings again.
  CDirectSoundBufferInst* pDup = p->GetInstances().front();
  EXPECT_NE(pDup, p);
  p->StopInstances();
  for (CDirectSoundBufferInst* pInst : p->GetInstances()) EXPECT_FALSE(pInst->IsPlaying());
}

TEST_F(DirectSoundMgrTest, LoopingBufferLoopsUntilStopped) {
  CDirectSoundBuffer* p = Constant(5000, 441);  // 10 ms
  ASSERT_TRUE(p->Play(100, 0, 0, TRUE));
  m_clock->Advance(95);
  EXPECT_TRUE(p->IsPlaying());
  EXPECT_EQ(LastLeft(), 5000);
  EXPECT_TRUE(p->SetLoop(FALSE));
  EXPECT_TRUE(p->Stop());
  EXPECT_FALSE(p->IsPlaying());
}

TEST_F(DirectSoundMgrTest, FadeFollowsTheClockAndStopsAtItsEnd) {
  CDirectSoundBuffer* p = Constant(10000, 441);
  ASSERT_TRUE(p->Play(100, 0, 0, TRUE));
  ASSERT_TRUE(p->FadeVolume(0, 1000, TRUE));
  m_clock->Advance(500);
  m_mgr.UpdateEffects();
  EXPECT_EQ(p->GetVolumePercent(), 50);
  // What was captured so far was rendered before the update, so more time must pass before the new
  // level can be measured.
  m_clock->Advance(10);
  EXPECT_NEAR(LastLeft(), 10000 * std::pow(10.0, -0.5), 1.0);
  m_mgr.UpdateEffects(m_clock->NowMs() - 5);  // not later than the last update: nothing
  EXPECT_EQ(p->GetVolumePercent(), 50);
  // 500 + 10 + 490 ms is exactly the end of the fade: the target is reached, the TRUE flag stops
  // the looping sound and the effect is dropped.
  m_clock->Advance(490);
  m_mgr.UpdateEffects();
  EXPECT_EQ(p->GetVolumePercent(), 0);
  EXPECT_FALSE(p->IsPlaying());
  EXPECT_EQ(m_mgr.GetEffectCount(), 0u);

  // A new fade replaces the running one; duration 0 sets the volume at once.
  p->Play(100, 0, 0, TRUE);
  p->FadeVolume(20, 1000, FALSE);
  p->FadeVolume(20, 1000, FALSE);
  EXPECT_EQ(m_mgr.GetEffectCount(), 1u);
  // The pending fade has to go too, or a later update would pull the volume back toward 20.
  p->FadeVolume(25, 0, FALSE);
  EXPECT_EQ(m_mgr.GetEffectCount(), 0u);
  EXPECT_EQ(p->GetVolumePercent(), 25);
}

TEST(DirectSoundFadeTest, RunsAcrossAClockWrap) {
  // The clock starts 256 ms before its 32-bit value wraps, so the update at 100 ms comes before
  // the wrap and the one at 500 ms reads 244. An unsigned difference of the two times stays right
  // across it.
  CQelScopedFakeClock clock(0xFFFFFF00u);
  CQelSoundCapture capture;
  CDirectSoundMgr mgr;
  ASSERT_TRUE(mgr.Init(nullptr, DSSCL_PRIORITY, 0));
  Bytes b = Wave16(1, 44100, std::vector<int16_t>(441, 10000));
  CDirectSoundBuffer* p = mgr.CreateBufferFromWav(b.data(), DWORD(b.size()), kCaps, FALSE);
  p->Play(100, 0, 0, TRUE);
  p->FadeVolume(0, 1000, TRUE);
  clock->Advance(100);
  mgr.UpdateEffects();
  EXPECT_EQ(p->GetVolumePercent(), 93);  // 90 percent is -152 hundredths, read back as 1 dB
  clock->Advance(400);  // past the wrap
  mgr.UpdateEffects();
  EXPECT_EQ(p->GetVolumePercent(), 50);
  EXPECT_GT(capture.Frames(), 22000u);
}

// A fade started after weeks without any effect runs at once, however long the quiet spell. (On
// the null sink: a capture would have to hold weeks of samples.)
TEST(DirectSoundFadeTest, RunsAfterAQuietSpellOfHalfTheClockRange) {
  CQelScopedFakeClock clock(1000);
  // An unknown driver name keeps SDL from opening a device, and Init must still succeed with a
  // silent one. The name is replaced right after Init so that later tests in the process do not
  // inherit it.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  CDirectSoundMgr mgr;
  ASSERT_TRUE(mgr.Init(nullptr, DSSCL_PRIORITY, 0));
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(mgr.GetDirectSound()->IsSilent());
  Bytes b = Wave16(1, 44100, std::vector<int16_t>(441, 10000));
  CDirectSoundBuffer* p = mgr.CreateBufferFromWav(b.data(), DWORD(b.size()), kCaps, FALSE);
  ASSERT_TRUE(p->Play(100, 0, 0, TRUE));
  ASSERT_TRUE(p->FadeVolume(50, 100, FALSE));
  clock->Advance(200);
  mgr.UpdateEffects();
  ASSERT_EQ(mgr.GetEffectCount(), 0u);
  // 2^31 + 10 ms, about 25 days, is more than half the 32-bit range. Taken as a signed difference
  // it is negative, which would put the last update in the future, so the new fade must be timed
  // from its own start.
  clock->Advance(0x80000000u + 10);
  ASSERT_TRUE(p->FadeVolume(0, 1000, FALSE));
  clock->Advance(500);
  mgr.UpdateEffects();
  EXPECT_EQ(p->GetVolumePercent(), 25);  // 25 percent is -2000: read back exactly
}

TEST_F(DirectSoundMgrTest, ReleasingAFadingOrPlayingBufferEndsItsEffects) {
  CDirectSoundBuffer* p = Constant(10000, 441);
  p->PlayInstance(100, 0, 0, TRUE);
  p->PlayInstance(100, 0, 0, TRUE);
  for (CDirectSoundBufferInst* pInst : p->GetInstances()) pInst->FadeVolume(0, 1000, TRUE);
  EXPECT_EQ(m_mgr.GetEffectCount(), 2u);
  // The parent and its duplicate end here, so p and the instance pointers must not be used below.
  // Their fades have to be removed with them, before the next UpdateEffects.
  m_mgr.ReleaseBuffer(p);
  EXPECT_NE(m_log.Text().find("still fading; stopped"), std::string::npos);
  EXPECT_EQ(m_mgr.GetEffectCount(), 0u);
  EXPECT_FALSE(m_mgr.HasBuffers());
  m_clock->Advance(500);
  m_mgr.UpdateEffects();  // touches nothing freed (checked under ASan)
  m_clock->Advance(20);
  EXPECT_EQ(LastLeft(), 0);
}

TEST_F(DirectSoundMgrTest, ReducesSixteenBitSamplesToEightBits) {
  // 8-bit PCM is unsigned around 128, so a sample becomes (s + 32768) >> 8: 0 gives 0x80 and
  // 0x0100 gives 0x81.
  CDirectSoundBuffer* p = CreateFromWav(Wave16(1, 22050, {0x7FFF, -0x8000, 0, 0x0100}), kCaps, TRUE);
  ASSERT_TRUE(p);
  WAVEFORMATEX f;
  ASSERT_TRUE(p->GetFormat(&f));
  EXPECT_EQ(f.wBitsPerSample, 8);
  EXPECT_EQ(f.nBlockAlign, 1);
  EXPECT_EQ(f.nAvgBytesPerSec, 22050u);
  EXPECT_EQ(p->GetSize(), 4u);
  void* pData = nullptr;
  DWORD n = 0;
  p->GetDSBuffer()->Lock(0, 4, &pData, &n, nullptr, nullptr, 0);
  const BYTE* b = static_cast<const BYTE*>(pData);
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(b[1], 0x00);
  EXPECT_EQ(b[2], 0x80);
  EXPECT_EQ(b[3], 0x81);
  // The manager's switch does the same.
  m_mgr.SetReduceTo8Bit(true);
  p = CreateFromWav(Wave16(2, 22050, {1, 2}), kCaps, FALSE);
  ASSERT_TRUE(p);
  p->GetFormat(&f);
  EXPECT_EQ(f.wBitsPerSample, 8);
  EXPECT_EQ(f.nBlockAlign, 2);
}

Bytes FloatWave(const std::vector<float>& samples) {
  Bytes data(samples.size() * 4);
  std::memcpy(data.data(), samples.data(), data.size());
  Bytes fmt = Fmt(3, 1, 8000, 32);
  return Riff({Chunk("fmt ", fmt), Chunk("data", data)});
}

// Loads a mono 8000 Hz WAVE that must become 16-bit PCM of nSamples samples; those samples
// (none when it did not).
std::vector<int16_t> ConvertedSamples(CDirectSoundMgr& mgr, const Bytes& wave, size_t nSamples) {
  CDirectSoundBuffer* p = mgr.CreateBufferFromWav(wave.data(), DWORD(wave.size()), kCaps, FALSE);
  if (!p) {
    // gtest's ASSERT macros cannot be used in a function that returns a value, so failures yield
    // an empty vector and callers check the size before indexing.
    ADD_FAILURE() << "not converted";
    return {};
  }
  WAVEFORMATEX f;
  p->GetFormat(&f);
  EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.nSamplesPerSec, 8000u);
  if (p->GetSize() != nSamples * 2) {
    ADD_FAILURE() << "size " << p->GetSize();
    return {};
  }
  void* pData = nullptr;
  DWORD n = 0;
  p->GetDSBuffer()->Lock(0, p->GetSize(), &pData, &n, nullptr, nullptr, 0);
  const int16_t* pSamples = static_cast<const int16_t*>(pData);
  return std::vector<int16_t>(pSamples, pSamples + nSamples);
}

TEST_F(DirectSoundMgrTest, CompressedFormatsAreConvertedToSixteenBitPcm) {
  // 0.5 becomes about 16384. 1.0 would be 32768, which 16 bits cannot hold, so it must stop at the
  // top and not wrap to a negative value.
  const std::vector<int16_t> s = ConvertedSamples(m_mgr, FloatWave({0.5f, -0.25f, 0.0f, 1.0f}), 4);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_NEAR(s[0], 16384, 2);
  EXPECT_NEAR(s[1], -8192, 2);
  EXPECT_EQ(s[2], 0);
  EXPECT_GE(s[3], 32766);
}

// The "fmt " body of the extensible format: the base fields, 22 extra bytes, and the sub-format
// GUID whose first two bytes are the plain format tag.
Bytes ExtensibleFmt(uint16_t nTag, uint16_t nBits) {
  Bytes fmt = Fmt(0xFFFE, 1, 8000, nBits);
  // The 24 bytes are the two-byte count and the 22 bytes it counts. Just the low byte of nTag and
  // nBits is written, so both must be below 256.
  const uint8_t extra[] = {22, 0, uint8_t(nBits), 0, 4, 0, 0, 0, uint8_t(nTag), 0, 0, 0, 0, 0, 0x10, 0,
                           0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  fmt.insert(fmt.end(), std::begin(extra), std::end(extra));
  return fmt;
}

TEST_F(DirectSoundMgrTest, WidePcmIsConvertedLikeItsExtensibleForm) {
  // Each sample's top 16 bits, then its lower bits.
  const int16_t top[] = {0x1234, -0x4000, 0, 0x7FFF};
  const uint8_t low[] = {0x56, 0xFF, 0x00, 0xFF};
  Bytes pcm24, pcm32, fl;
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first: for i = 0 the 24-bit value 0x123456 is stored as 56 34 12, and the 32-bit
    // form is that value shifted up by 8, 0x12345600.
    pcm24.insert(pcm24.end(), {low[i], uint8_t(top[i]), uint8_t(top[i] >> 8)});
    pcm32.insert(pcm32.end(), {0, low[i], uint8_t(top[i]), uint8_t(top[i] >> 8)});
    const float f = float(top[i]) / 32768.0f;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&f);
    fl.insert(fl.end(), p, p + 4);
  }
  struct Case {
    const char* pName;
    Bytes fmt;
    const Bytes& data;
  } cases[] = {
      {"PCM 24", Fmt(1, 1, 8000, 24), pcm24},
      {"PCM 32", Fmt(1, 1, 8000, 32), pcm32},
      {"extensible PCM 24", ExtensibleFmt(1, 24), pcm24},
      {"extensible PCM 32", ExtensibleFmt(1, 32), pcm32},
      {"extensible float", ExtensibleFmt(3, 32), fl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pName);
    const std::vector<int16_t> s = ConvertedSamples(m_mgr, Riff({Chunk("fmt ", c.fmt), Chunk("data", c.data)}), 4);
    ASSERT_EQ(s.size(), 4u);
    // The conversion passes through float and scales by 32767, so it may lose up to 2 steps.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(s[i], top[i], 2) << i;
  }
}

TEST_F(DirectSoundMgrTest, BadWaveDataIsRefusedWithALogLine) {
  Bytes pcm = Pcm16({1, 2, 3, 4});
  Bytes fmt = Fmt(1, 1, 22050, 16);
  // pLog is a fragment of the expected message. A third argument to Chunk overstates the size in
  // its header, so 8 bytes claim to be 4000. In the last row six bytes make one whole
  // three-channel frame, which leaves the channel count as the reason for refusal.
  struct Case {
    const char* pName;
    Bytes data;
    const char* pLog;
  } cases[] = {
      {"data before fmt", Riff({Chunk("data", pcm), Chunk("fmt ", fmt)}), "comes before"},
      {"no data", Riff({Chunk("fmt ", fmt)}), "no \"data\""},
      {"truncated data", Riff({Chunk("fmt ", fmt), Chunk("data", pcm, 4000)}), "past the end"},
      {"fmt past end", Riff({Chunk("fmt ", fmt, 1000)}), "past the end"},
      {"short fmt", Riff({Chunk("fmt ", Bytes(fmt.begin(), fmt.begin() + 14)), Chunk("data", pcm)}), "too short"},
      {"not riff", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not RIFF"},
      {"tiny", Bytes{'R', 'I'}, "shorter"},
      {"unknown format", Riff({Chunk("fmt ", Fmt(0x1234, 1, 22050, 16)), Chunk("data", pcm)}), "converted"},
      {"zero length", Riff({Chunk("fmt ", fmt), Chunk("data", {})}), "no samples"},
      {"12-bit", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 12)), Chunk("data", pcm)}), "not 8, 16, 24 or 32"},
      {"no channels", Riff({Chunk("fmt ", Fmt(1, 0, 22050, 16)), Chunk("data", pcm)}), "no channels"},
      {"three channels", Riff({Chunk("fmt ", Fmt(1, 3, 22050, 16)), Chunk("data", Pcm16({1, 2, 3}))}),
       "refused the format"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreateFromWav(c.data, kCaps, FALSE), nullptr) << c.pName;
    EXPECT_NE(m_log.Text().find(c.pLog), std::string::npos) << c.pName << ": " << m_log.Text();
  }
  EXPECT_FALSE(m_mgr.HasBuffers());
  EXPECT_EQ(m_mgr.CreateBufferFromWav(nullptr, 0, kCaps, FALSE), nullptr);
  EXPECT_EQ(m_mgr.CreateBufferFromPcm(nullptr, pcm.data(), 8, kCaps, FALSE), nullptr);
}

TEST(DirectSoundWaveTest, ChunksArePaddedAndTheRiffSizeIsBounded) {
  Bytes pcm = Pcm16({7, 8, 9});
  Bytes odd = {1, 2, 3};
  // An odd-sized chunk before the samples is skipped with its pad byte.
  Bytes b = Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("LIST", odd), Chunk("data", pcm)});
  CWaveData w;
  ASSERT_TRUE(ParseWaveData(b.data(), b.size(), &w, nullptr));
  // A parser that missed the pad byte would look for the next chunk header one byte early and not
  // find these three samples.
  EXPECT_EQ(w.nSampleBytes, 6u);
  EXPECT_EQ(w.pSamples[0], 7);
  EXPECT_EQ(w.format.nSamplesPerSec, 22050u);
  // A RIFF size past the block is cut to the block; a cut inside the block ends the chunks.
  Bytes big = Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", pcm)}, 0x7FFFFFFF);
  EXPECT_TRUE(ParseWaveData(big.data(), big.size(), &w, nullptr));
  // The RIFF size counts from byte 8, so 20 ends the chunks at byte 28, inside the fmt body that
  // starts at byte 20.
  Bytes cut = Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", pcm)}, 20);
  EXPECT_FALSE(ParseWaveData(cut.data(), cut.size(), &w, nullptr));
  // Every shorter prefix of a good file is refused without reading past it.
  for (size_t n = 0; n < b.size() - 1; ++n) {
    // The copy holds exactly n bytes, so ASan can report a read past the prefix; a pointer into b
    // would hide it.
    Bytes prefix(b.begin(), b.begin() + static_cast<long>(n));
    EXPECT_FALSE(ParseWaveData(prefix.data(), prefix.size(), &w, nullptr)) << n;
  }
}

TEST_F(DirectSoundMgrTest, PrimaryFormatNeedsPriorityLevelAndDeviceNameIsCached) {
  WAVEFORMATEX f = {WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
  EXPECT_TRUE(m_mgr.SetPrimaryFormat(&f));
  EXPECT_TRUE(m_mgr.PlayPrimary());
  EXPECT_EQ(m_mgr.GetDeviceName(), nullptr);  // the capture sink has no name

  // DirectSound lets a program set the primary format from the priority level up, so this manager
  // at the normal level has to report failure.
  CDirectSoundMgr normal;
  ASSERT_TRUE(normal.Init(nullptr, DSSCL_NORMAL, 0));
  EXPECT_FALSE(normal.SetPrimaryFormat(&f));
  EXPECT_FALSE(normal.PlayPrimary());
  normal.Term();
  EXPECT_FALSE(normal.IsStarted());
  EXPECT_EQ(normal.CreateBufferFromWav(m_wave.data(), 0, kCaps, FALSE), nullptr);
}

TEST(DirectSoundMgrNotStartedTest, EveryOperationFails) {
  CDirectSoundMgr mgr;
  Bytes b = Wave16(1, 22050, {1, 2});
  EXPECT_EQ(mgr.CreateBufferFromWav(b.data(), DWORD(b.size()), kCaps, FALSE), nullptr);
  EXPECT_EQ(mgr.GetDeviceName(), nullptr);
  EXPECT_FALSE(mgr.PlayPrimary());
  mgr.UpdateEffects();
}

}  // namespace
