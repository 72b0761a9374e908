// The mixer: 32 voices (looping, panned, at different rates) mixed for one second of audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/QelClock.h"
#include "platform/QelDirectSound.h"

static void BM_MixThirtyTwoVoicesOneSecond(benchmark::State& state) {
  CQelScopedFakeClock clock;
  CQelSoundCapture capture;
  std::unique_ptr<CQelDirectSound> pDevice;
  CQelDirectSound::Create(&pDevice);
  std::vector<std::unique_ptr<CQelDirectSoundBuffer>> voices;
  for (int i = 0; i < 32; ++i) {
    // Even voices are mono and odd ones stereo. A stereo voice has 4 bytes per frame and 88200 per
    // second, which is also its buffer size, so each buffer loops after one second at its original
    // rate.
    WORD nChannels = static_cast<WORD>(1 + i % 2);
    WAVEFORMATEX f = {WAVE_FORMAT_PCM, nChannels, 22050, 22050u * 2 * nChannels, WORD(2 * nChannels), 16, 0};
    DSBUFFERDESC desc = {DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY, 22050u * 2 * nChannels, &f};
    std::unique_ptr<CQelDirectSoundBuffer> p;
    pDevice->CreateSoundBuffer(&desc, &p);
    void* pData = nullptr;
    DWORD nBytes = 0;
    p->Lock(0, desc.dwBufferBytes, &pData, &nBytes, nullptr, nullptr, 0);
    int16_t* s = static_cast<int16_t*>(pData);
    for (DWORD k = 0; k < nBytes / 2; ++k) s[k] = static_cast<int16_t>(3000 * std::sin(k * (0.01 + i * 0.003)));
    // Volumes run from 0 to -900 hundredths of a decibel, pans from -5000 to 4300 and rates from
    // 11025 to 42025 Hz.
    p->SetVolume(-100 * (i % 10));
    p->SetPan(-5000 + 300 * i);
    p->SetFrequency(11025 + 1000 * i);
    p->Play(0, 0, DSBPLAY_LOOPING);
    voices.push_back(std::move(p));
  }
  for (auto _ : state) {
    // No real second passes: moving the fake clock on by 1000 ms is what has the audio mixed.
    // Clearing the capture afterwards stops the samples from growing pass by pass.
    clock->Advance(1000);
    benchmark::DoNotOptimize(capture.Samples().data());
    capture.Clear();
  }
  state.SetItemsProcessed(state.iterations() * 44100);
}
BENCHMARK(BM_MixThirtyTwoVoicesOneSecond)->Unit(benchmark::kMillisecond);
