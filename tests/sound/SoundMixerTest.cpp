// The sound device's mixer, read back through the capture sink on the fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/QelClock.h"
#include "platform/QelDirectSound.h"

namespace {

constexpr int kRamp = 64;  // frames a start, stop or level change takes to settle

class SoundMixerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CQelDirectSound::Create(&m_device), DS_OK); }

  // A mono or stereo 16-bit buffer holding the samples, with every control.
  std::unique_ptr<CQelDirectSoundBuffer> Buffer(const std::vector<int16_t>& samples, WORD nChannels = 1,
                                                DWORD nRate = 44100) {
    WAVEFORMATEX f = {WAVE_FORMAT_PCM, nChannels, nRate, nRate * 2 * nChannels, WORD(2 * nChannels), 16, 0};
    DSBUFFERDESC desc = {DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_STATIC,
                         DWORD(samples.size() * 2), &f};
    std::unique_ptr<CQelDirectSoundBuffer> p;
    EXPECT_EQ(m_device->CreateSoundBuffer(&desc, &p), DS_OK);
    void* pData = nullptr;
    DWORD nBytes = 0;
    EXPECT_EQ(p->Lock(0, desc.dwBufferBytes, &pData, &nBytes, nullptr, nullptr, 0), DS_OK);
    std::memcpy(pData, samples.data(), nBytes);
    return p;
  }

  int16_t Left(size_t nFrame) { return m_capture.Samples().at(nFrame * 2); }
  int16_t Right(size_t nFrame) { return m_capture.Samples().at(nFrame * 2 + 1); }

  CQelScopedFakeClock m_clock;
  CQelSoundCapture m_capture;
  std::unique_ptr<CQelDirectSound> m_device;
};

std::vector<int16_t> Ramp(size_t n, int nStep) {
  std::vector<int16_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<int16_t>((static_cast<int>(i) * nStep) % 30000);
  return v;
}

TEST_F(SoundMixerTest, MixesOnTheClockAndLoops) {
  auto src = Ramp(100, 100);
  auto pBuffer = Buffer(src);
  ASSERT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  m_clock->Advance(10);  // 441 frames
  ASSERT_EQ(m_capture.Frames(), 441u);
  for (size_t i = kRamp; i < 441; ++i) {
    ASSERT_EQ(Left(i), src[i % 100]) << "frame " << i;
    ASSERT_EQ(Right(i), src[i % 100]) << "frame " << i;
  }
  DWORD nStatus = 0;
  pBuffer->GetStatus(&nStatus);
  EXPECT_EQ(nStatus, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
}

TEST_F(SoundMixerTest, OneShotEndsAndReportsStopped) {
  auto pBuffer = Buffer(std::vector<int16_t>(441, 1000));
  pBuffer->Play(0, 0, 0);
  m_clock->Advance(9);
  DWORD nStatus = 0;
  pBuffer->GetStatus(&nStatus);
  EXPECT_EQ(nStatus, DWORD(DSBSTATUS_PLAYING));
  m_clock->Advance(2);
  pBuffer->GetStatus(&nStatus);
  EXPECT_EQ(nStatus, 0u);
  EXPECT_EQ(Left(440), 1000);
  EXPECT_EQ(Left(441), 0);
  // Played again after its end, it starts from the beginning, ramping up again.
  m_capture.Clear();
  pBuffer->Play(0, 0, 0);
  pBuffer->GetStatus(&nStatus);
  EXPECT_EQ(nStatus, DWORD(DSBSTATUS_PLAYING));
  m_clock->Advance(5);
  EXPECT_NEAR(Left(0), 1000.0 / kRamp, 1.0);
  EXPECT_EQ(Left(200), 1000);
}

TEST_F(SoundMixerTest, VolumeAndPanScaleByHundredthsOfDecibels) {
  struct Case {
    LONG nVolume, nPan;
    double fLeft, fRight;
  } cases[] = {
      {0, 0, 1.0, 1.0},
      {-1000, 0, std::pow(10.0, -0.5), std::pow(10.0, -0.5)},
      {-2000, 0, 0.1, 0.1},
      {-10000, 0, 0.0, 0.0},
      {0, -1000, 1.0, std::pow(10.0, -0.5)},   // pan left: the right channel drops
      {0, 2000, 0.1, 1.0},                      // pan right: the left channel drops
      {0, 10000, 0.0, 1.0},
      {-1000, -10000, std::pow(10.0, -0.5), 0.0},
  };
  for (const Case& c : cases) {
    m_capture.Clear();
    auto pBuffer = Buffer(std::vector<int16_t>(4410, 10000));
    ASSERT_EQ(pBuffer->SetVolume(c.nVolume), DS_OK);
    ASSERT_EQ(pBuffer->SetPan(c.nPan), DS_OK);
    pBuffer->Play(0, 0, 0);
    m_clock->Advance(20);
    size_t n = m_capture.Frames();
    EXPECT_NEAR(Left(n - 1), 10000 * c.fLeft, 1.0) << c.nVolume << " " << c.nPan;
    EXPECT_NEAR(Right(n - 1), 10000 * c.fRight, 1.0) << c.nVolume << " " << c.nPan;
  }
}

TEST_F(SoundMixerTest, FrequencyChangesThePlaybackRate) {
  auto src = Ramp(1000, 10);
  auto pBuffer = Buffer(src);
  ASSERT_EQ(pBuffer->SetFrequency(22050), DS_OK);  // half speed: each frame lasts two
  pBuffer->Play(0, 0, 0);
  m_clock->Advance(44);  // 1940 frames
  DWORD nStatus = 0;
  pBuffer->GetStatus(&nStatus);
  EXPECT_EQ(nStatus, DWORD(DSBSTATUS_PLAYING));
  for (size_t k = kRamp; k < 960; ++k) {
    ASSERT_EQ(Left(2 * k), src[k]);
    ASSERT_NEAR(Left(2 * k + 1), (src[k] + src[k + 1]) / 2.0, 1.0);
  }
  m_clock->Advance(2);  // 2028 frames: the 1000 source frames took 2000
  pBuffer->GetStatus(&nStatus);
  EXPECT_EQ(nStatus, 0u);

  // Double speed on a buffer recorded at 22050 Hz plays it at 1:1.
  auto pSlow = Buffer(src, 1, 22050);
  DWORD nFreq = 0;
  pSlow->GetFrequency(&nFreq);
  EXPECT_EQ(nFreq, 22050u);
  pSlow->SetFrequency(44100);
  m_capture.Clear();
  pSlow->Play(0, 0, 0);
  m_clock->Advance(10);
  EXPECT_EQ(Left(200), src[200]);
}

TEST_F(SoundMixerTest, DuplicatePlaysTheSameDataIndependently) {
  auto src = Ramp(4000, 7);
  auto pOriginal = Buffer(src);
  std::unique_ptr<CQelDirectSoundBuffer> pCopy;
  ASSERT_EQ(m_device->DuplicateSoundBuffer(pOriginal.get(), &pCopy), DS_OK);
  pOriginal->Play(0, 0, 0);
  m_clock->Advance(10);  // the copy starts 441 frames later
  pCopy->SetVolume(-1000);
  pCopy->Play(0, 0, 0);
  m_clock->Advance(20);
  double fGain = std::pow(10.0, -0.5);
  for (size_t i = 441 + kRamp; i < 1323; ++i) {
    ASSERT_NEAR(Left(i), src[i] + src[i - 441] * fGain, 1.0) << i;
  }
  // Stopping one leaves the other playing.
  pOriginal->Stop();
  DWORD nStatus = 0;
  pCopy->GetStatus(&nStatus);
  EXPECT_EQ(nStatus, DWORD(DSBSTATUS_PLAYING));
  pOriginal->GetStatus(&nStatus);
  EXPECT_EQ(nStatus, 0u);
  // Samples written through the original show in the copy: they share the data.
  void* p = nullptr;
  DWORD n = 0;
  pOriginal->Lock(0, 2, &p, &n, nullptr, nullptr, 0);
  void* q = nullptr;
  pCopy->Lock(0, 2, &q, &n, nullptr, nullptr, 0);
  EXPECT_EQ(p, q);
}

TEST_F(SoundMixerTest, StartAndStopRampWithoutClicksAndTheSumIsClamped) {
  auto pBuffer = Buffer(std::vector<int16_t>(44100, 20000));
  pBuffer->Play(0, 0, DSBPLAY_LOOPING);
  m_clock->Advance(10);
  pBuffer->Stop();
  m_clock->Advance(10);
  const auto& s = m_capture.Samples();
  int nMaxStep = 0;
  for (size_t i = 2; i < s.size(); i += 2) nMaxStep = std::max(nMaxStep, std::abs(s[i] - s[i - 2]));
  EXPECT_LE(nMaxStep, 20000 / kRamp + 2);
  EXPECT_EQ(Left(0), 20000 / kRamp);
  EXPECT_EQ(Left(440), 20000);
  EXPECT_EQ(s[s.size() - 2], 0);

  // Two loud voices saturate instead of wrapping around.
  m_capture.Clear();
  auto pA = Buffer(std::vector<int16_t>(4410, 30000));
  auto pB = Buffer(std::vector<int16_t>(4410, -30000));
  std::unique_ptr<CQelDirectSoundBuffer> pA2;
  m_device->DuplicateSoundBuffer(pA.get(), &pA2);
  pA->Play(0, 0, 0);
  pA2->Play(0, 0, 0);
  m_clock->Advance(5);
  EXPECT_EQ(Left(200), 32767);
  pA->Stop();
  pA2->Stop();
  std::unique_ptr<CQelDirectSoundBuffer> pB2;
  m_device->DuplicateSoundBuffer(pB.get(), &pB2);
  pB->Play(0, 0, 0);
  pB2->Play(0, 0, 0);
  m_clock->Advance(5);
  EXPECT_EQ(Right(m_capture.Frames() - 1), -32768);
}

TEST_F(SoundMixerTest, RefusesBadFormatsAndMissingControls) {
  WAVEFORMATEX f = {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
  DSBUFFERDESC desc = {DSBCAPS_CTRLVOLUME, 100, &f};
  std::unique_ptr<CQelDirectSoundBuffer> p;
  ASSERT_EQ(m_device->CreateSoundBuffer(&desc, &p), DS_OK);
  EXPECT_EQ(p->SetPan(100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(p->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(p->SetVolume(1), DSERR_INVALIDPARAM);
  WAVEFORMATEX bad[] = {
      {2, 1, 44100, 88200, 2, 16, 0},      // not PCM
      {WAVE_FORMAT_PCM, 3, 44100, 0, 6, 16, 0},
      {WAVE_FORMAT_PCM, 1, 44100, 0, 3, 24, 0},
      {WAVE_FORMAT_PCM, 1, 0, 0, 2, 16, 0},
      {WAVE_FORMAT_PCM, 2, 44100, 0, 2, 16, 0},  // block alignment wrong
  };
  for (const WAVEFORMATEX& b : bad) {
    DSBUFFERDESC d = {0, 100, &b};
    EXPECT_EQ(m_device->CreateSoundBuffer(&d, &p), DSERR_BADFORMAT);
  }
  DSBUFFERDESC empty = {0, 0, &f};
  EXPECT_EQ(m_device->CreateSoundBuffer(&empty, &p), DSERR_INVALIDPARAM);
}

TEST(SoundDeviceTest, RunsSilentWithoutADeviceAndAfterLosingIt) {
  CQelScopedFakeClock clock;
  // No driver of that name: the device opens on the null sink.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::unique_ptr<CQelDirectSound> pDevice;
  ASSERT_EQ(CQelDirectSound::Create(&pDevice), DS_OK);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_TRUE(pDevice->IsSilent());
  EXPECT_EQ(pDevice->GetDeviceName(), "");

  // SDL's dummy driver opens; when the device goes away the sound carries on silently.
  std::unique_ptr<CQelDirectSound> pDummy;
  ASSERT_EQ(CQelDirectSound::Create(&pDummy), DS_OK);
  EXPECT_FALSE(pDummy->IsSilent());
  for (CQelDirectSound* pDev : {pDevice.get(), pDummy.get()}) {
    WAVEFORMATEX f = {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
    DSBUFFERDESC desc = {DSBCAPS_CTRLVOLUME, 882, &f};  // 10 ms
    std::unique_ptr<CQelDirectSoundBuffer> p;
    ASSERT_EQ(pDev->CreateSoundBuffer(&desc, &p), DS_OK);
    // The device is lost before the play starts: a real audio thread could otherwise mix part
    // of the 10 ms buffer in wall-clock time before the loss, and the clock checks below would race it.
    pDev->OnDeviceLost();
    EXPECT_TRUE(pDev->IsSilent());
    ASSERT_EQ(p->Play(0, 0, 0), DS_OK);
    DWORD nStatus = 0;
    clock->Advance(5);
    p->GetStatus(&nStatus);
    EXPECT_EQ(nStatus, DWORD(DSBSTATUS_PLAYING));
    clock->Advance(6);
    p->GetStatus(&nStatus);
    EXPECT_EQ(nStatus, 0u);
    EXPECT_EQ(p->SetVolume(-500), DS_OK);
  }
}

}  // namespace

namespace {

// The SDL audio thread mixes while the main thread changes voices: every change goes through
// the device's lock (run under ThreadSanitizer).
TEST(SoundDeviceThreaded, CallsRaceTheAudioThreadSafely) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<CQelDirectSound> pDevice;
  ASSERT_EQ(CQelDirectSound::Create(&pDevice), DS_OK);
  WAVEFORMATEX f = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  DSBUFFERDESC desc = {DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY, 4410, &f};
  std::vector<std::unique_ptr<CQelDirectSoundBuffer>> buffers;
  for (int i = 0; i < 8; ++i) {
    std::unique_ptr<CQelDirectSoundBuffer> p;
    ASSERT_EQ(pDevice->CreateSoundBuffer(&desc, &p), DS_OK);
    p->Play(0, 0, DSBPLAY_LOOPING);
    buffers.push_back(std::move(p));
  }
  for (int n = 0; n < 3000; ++n) {
    CQelDirectSoundBuffer* p = buffers[n % 8].get();
    EXPECT_EQ(p->SetVolume(-(n % 3000)), DS_OK);
    EXPECT_EQ(p->SetPan(n % 2000 - 1000), DS_OK);
    EXPECT_EQ(p->SetFrequency(11025 + n), DS_OK);
    if (n % 100 == 0) {
      std::unique_ptr<CQelDirectSoundBuffer> pCopy;
      EXPECT_EQ(pDevice->DuplicateSoundBuffer(p, &pCopy), DS_OK);
      pCopy->Play(0, 0, 0);
      p->Stop();
      p->Play(0, 0, DSBPLAY_LOOPING);
    }
  }
  buffers.clear();
}

}  // namespace
