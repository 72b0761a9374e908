/*
 * Implements DirectSound-style buffers with a software mixer that writes to an SDL audio device,
 * to a capture for tests, or to nothing. Device and buffer objects are thin handles: each holds a
 * shared pointer to one core, and a buffer adds the index of its voice there. Buffer calls go
 * through a CQelSoundCall, which takes the core's lock, brings clock-driven output up to date, and
 * only then lets the call read or change the voice. With SDL the audio thread pulls the mix
 * instead, and calls merely change what the next block will use. When the SDL device is lost, the
 * core falls back to the clock, so playing voices still advance and end.
 */
#include "platform/QelDirectSound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "platform/QelClock.h"

namespace {

constexpr DWORD kOutputRate = 44100;
// Gain changes (start, stop, volume and pan moves) ramp over this many output frames, so no
// voice ever jumps and clicks.
constexpr int kRampFrames = 64;
constexpr float kRampStep = 1.0f / kRampFrames;
// Also bounds the frame count below 2^28, so a frame count shifted left by 32 for the fixed-point
// positions stays below 2^60 and sums of two positions cannot overflow.
constexpr DWORD kMaxBufferBytes = 0x0FFFFFFF;

// Converts hundredths of a decibel to an amplitude factor: dividing by 2000 is dB / 20, so -2000
// gives 10^-1 = 0.1 and 0 gives 1.0. The minimum is cut to exact zero instead of a tiny remaining
// gain.
float GainFromHundredthsDb(LONG nHundredths) {
  if (nHundredths <= DSBVOLUME_MIN) {
    return 0.0f;
  }
  return static_cast<float>(std::pow(10.0, nHundredths / 2000.0));
}

// Takes one ramp step without passing the target. Since 1/64 is exact in a float, 0 to 1 takes 64
// calls and 0 to 0.5 takes 32: the slope is fixed, not the duration.
float MoveToward(float fCurrent, float fTarget) {
  if (fCurrent < fTarget) {
    return std::min(fCurrent + kRampStep, fTarget);
  }
  return std::max(fCurrent - kRampStep, fTarget);
}

}  // namespace

// What a capture and the device bound to it share. The core owns the sink through a shared
// pointer, so the link back to the core is weak; a strong one would form a cycle and neither would
// be freed.
struct CQelSoundCapture::Sink {
  explicit Sink(DWORD nRateIn) : nRate(nRateIn) {}
  DWORD nRate;
  std::vector<int16_t> samples;
  std::weak_ptr<CQelSoundCore> pCore;
};

namespace {
// The capture sink that new devices bind to; set while a CQelSoundCapture exists.
std::mutex g_captureMutex;
std::shared_ptr<CQelSoundCapture::Sink> g_pCaptureSink;
}  // namespace

// The shared state of a device and its buffers: the voices and the mixer. The SDL audio thread
// mixes under the same lock that every buffer call takes.
class CQelSoundCore : public std::enable_shared_from_this<CQelSoundCore> {
 public:
  enum class ESink { kSdl, kCapture, kNull };

  struct Voice {
    bool bUsed = false;
    bool bPrimary = false;
    // Shared with duplicates and with fading tails, so the samples live until the last of them
    // lets go. Null for a primary voice.
    std::shared_ptr<std::vector<BYTE>> pData;
    WAVEFORMATEX format = {};
    DWORD nCaps = 0;
    DWORD nFrames = 0;
    bool bPlaying = false;
    bool bLooping = false;
    // The upper half is the frame index and the lower half the fraction: 1.5 frames is
    // 0x1_80000000. A position equal to nFrames << 32 means played to the end.
    uint64_t nPos = 0;  // source frames, 32.32 fixed point
    LONG nVolume = 0;
    LONG nPan = 0;
    DWORD nFrequency = 0;
    float fGainL = 0.0f;  // current (ramped) gains
    float fGainR = 0.0f;
  };

  // A stopped voice fading out over the ramp, so a stop never clicks.
  struct Tail {
    // Field names match those of Voice because MixVoice and SampleAt are templates used on both.
    // Holding the data here lets a fade finish after its buffer has been destroyed.
    std::shared_ptr<std::vector<BYTE>> pData;
    WAVEFORMATEX format;
    DWORD nFrames;
    bool bLooping;
    uint64_t nPos;
    DWORD nFrequency;
    float fGainL;
    float fGainR;
  };

  std::mutex mutex;
  // Buffers refer to entries by index, so entries are never removed or reordered, only marked
  // unused. Pointers and references into the table last only until NewVoice is called.
  std::vector<Voice> voices;
  std::vector<Tail> tails;
  ESink eSink = ESink::kNull;
  DWORD nRate = kOutputRate;
  SDL_AudioDeviceID nSdlDevice = 0;
  bool bSdlInit = false;
  std::string deviceName;
  std::shared_ptr<CQelSoundCapture::Sink> pCapture;
  // Clock-driven sinks: frames mixed so far against the clock time elapsed since the start.
  uint32_t nLastMs = 0;
  uint64_t nElapsedMs = 0;
  uint64_t nFramesMixed = 0;
  std::vector<float> scratch;
  std::vector<int16_t> sdlOut;
  // Starts below DSSCL_PRIORITY, so SetFormat on a primary buffer is refused until
  // SetCooperativeLevel has raised it.
  DWORD nCoopLevel = 0;

  // The SDL callback holds a raw pointer to this object, so the device must be closed before the
  // members go away.
  ~CQelSoundCore() { CloseSdl(); }

  // Picks the output once, at creation: a registered capture first, then SDL, then the null sink.
  // It needs the core to be owned by a shared_ptr already, since weak_from_this would give an
  // empty pointer inside the constructor.
  void OpenSink() {
    {
      std::lock_guard<std::mutex> guard(g_captureMutex);
      pCapture = g_pCaptureSink;
    }
    if (pCapture) {
      eSink = ESink::kCapture;
      nRate = pCapture->nRate;
      // A later device bound to the same capture overwrites this link, so Samples brings only the
      // newest one up to date.
      pCapture->pCore = weak_from_this();
      StartClock();
      return;
    }
    if (!OpenSdl()) {
      eSink = ESink::kNull;
      StartClock();
    }
  }

  bool OpenSdl() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      return false;
    }
    bSdlInit = true;
    SDL_AudioSpec want = {};
    want.freq = static_cast<int>(kOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &CQelSoundCore::SdlCallback;
    want.userdata = this;
    SDL_AudioSpec have = {};
    // The last argument allows no changes to the wanted format, so SDL converts if the hardware
    // differs. That is why nRate can be set to kOutputRate and the callback can count on 16-bit
    // stereo.
    nSdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (nSdlDevice == 0) {
      // SDL counts subsystem initialisations, so the one made above is given back here, and the
      // flag is cleared so that CloseSdl does not give it back twice.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      bSdlInit = false;
      return false;
    }
    nRate = kOutputRate;
    eSink = ESink::kSdl;
    char* pName = nullptr;
    SDL_AudioSpec audioSpec;
    if (SDL_GetDefaultAudioInfo(&pName, &audioSpec, 0) == 0 && pName) {
      deviceName = pName;
      SDL_free(pName);
    } else if (SDL_GetNumAudioDevices(0) > 0 && SDL_GetAudioDeviceName(0, 0)) {
      deviceName = SDL_GetAudioDeviceName(0, 0);
    }
    // SDL opens devices paused; the callback starts running only from here, once the rate and the
    // sink are set.
    SDL_PauseAudioDevice(nSdlDevice, 0);
    return true;
  }

  // Closes the SDL device outside the lock (closing waits for the audio thread, which may be
  // waiting for the lock).
  void CloseSdl() {
    SDL_AudioDeviceID nDevice = 0;
    bool bInit = false;
    {
      std::lock_guard<std::mutex> guard(mutex);
      // The handles are taken and zeroed under the lock, so a second call, or one from another
      // thread, finds nothing left to close. This makes repeated calls from device loss and the
      // destructors harmless.
      nDevice = nSdlDevice;
      bInit = bSdlInit;
      nSdlDevice = 0;
      bSdlInit = false;
      if (eSink == ESink::kSdl) {
        eSink = ESink::kNull;
        deviceName.clear();
        // The clock was not kept while SDL pulled the audio. Without a restart, the first catch-up
        // would count from a stale nLastMs and throw voices far ahead.
        StartClock();
      }
    }
    if (nDevice != 0) {
      SDL_CloseAudioDevice(nDevice);
    }
    if (bInit) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  void StartClock() {
    nLastMs = timeGetTime();
    nElapsedMs = 0;
    nFramesMixed = 0;
  }

  static void SdlCallback(void* pUser, Uint8* pStream, int nLen) {
    CQelSoundCore* pCore = static_cast<CQelSoundCore*>(pUser);
    std::lock_guard<std::mutex> guard(pCore->mutex);
    // Four bytes make one output frame: two channels of 16 bits.
    size_t nFrames = static_cast<size_t>(nLen) / 4;
    pCore->sdlOut.resize(nFrames * 2);
    pCore->MixLocked(pCore->sdlOut.data(), nFrames);
    SDL_memcpy(pStream, pCore->sdlOut.data(), nFrames * 4);
  }

  // Brings the clock-driven sinks up to the clock's now, and notices a lost SDL device. Returns
  // true when the SDL device was found stopped (the caller closes it outside the lock).
  bool CatchUpLocked() {
    if (eSink == ESink::kSdl) {
      return SDL_GetAudioDeviceStatus(nSdlDevice) == SDL_AUDIO_STOPPED;
    }
    uint32_t nNow = timeGetTime();
    // The unsigned 32-bit difference stays right when the millisecond clock wraps: from 0xFFFFFFFE
    // to 3 is 5 ms. The sum is kept in 64 bits so that it does not wrap itself.
    nElapsedMs += static_cast<uint32_t>(nNow - nLastMs);
    nLastMs = nNow;
    // Frames due are worked out from the total time, not per call, so rounding never adds up. At
    // 44100 Hz, 1 ms is due 44 frames, and ten such steps give 441, where adding 44 each time
    // would give 440.
    uint64_t nDue = nElapsedMs * nRate / 1000;
    if (nDue <= nFramesMixed) {
      return false;
    }
    uint64_t nCount = nDue - nFramesMixed;
    nFramesMixed = nDue;
    if (eSink == ESink::kCapture && pCapture) {
      size_t nOld = pCapture->samples.size();
      // Two samples per frame, left then right. The mix is appended, so the capture holds one
      // unbroken recording.
      pCapture->samples.resize(nOld + nCount * 2);
      MixLocked(pCapture->samples.data() + nOld, static_cast<size_t>(nCount));
    } else {
      AdvanceLocked(nCount);
    }
    return false;
  }

  // Source frames to advance per output frame, in 32.32 fixed point. A 22050 Hz voice on a 44100
  // Hz output steps by 0x80000000, half a frame, so each source frame spans two output frames.
  uint64_t StepFor(DWORD nFrequency) const { return (static_cast<uint64_t>(nFrequency) << 32) / nRate; }

  template <typename V>
  static float SampleAt(const V& v, DWORD nFrame, int nChannel) {
    const BYTE* pData = v.pData->data();
    // A mono voice gives its single channel for both sides.
    int nCh = v.format.nChannels == 2 ? nChannel : 0;
    if (v.format.wBitsPerSample == 8) {
      // 8-bit PCM is unsigned around 128, so it is centred and scaled to the 16-bit range: 0
      // becomes -32768, 128 becomes 0 and 255 becomes 32512.
      return (static_cast<int>(pData[nFrame * v.format.nBlockAlign + nCh]) - 128) * 256.0f;
    }
    const BYTE* p = pData + static_cast<size_t>(nFrame) * v.format.nBlockAlign + nCh * 2;
    // 16-bit samples are joined low byte first, whatever the byte order of the host.
    return static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8)));
  }

  // Adds one voice's frames into the float mix; the gains ramp toward the targets. Returns false
  // when a voice that does not loop ran out of samples.
  template <typename V>
  static bool MixVoice(V& v, float* pMix, size_t nFrames, uint64_t nStep, float fTargetL, float fTargetR) {
    if (v.nFrames == 0) {
      return false;
    }
    const uint64_t nEnd = static_cast<uint64_t>(v.nFrames) << 32;
    for (size_t i = 0; i < nFrames; ++i) {
      // The end is tested before a frame is read, not after the step. A voice that uses its last
      // sample on the block's last frame thus still counts as playing until the next mix.
      if (v.nPos >= nEnd) {
        if (!v.bLooping) {
          return false;
        }
        // The remainder keeps the overshoot, fraction included, so a loop keeps its pitch and
        // timing across the seam.
        v.nPos %= nEnd;
      }
      DWORD nFrame = static_cast<DWORD>(v.nPos >> 32);
      // The neighbour for interpolation wraps to the first frame in a loop; otherwise the last
      // frame is its own neighbour, so nothing past the data is read.
      DWORD nNext = nFrame + 1 < v.nFrames ? nFrame + 1 : (v.bLooping ? 0 : nFrame);
      float fFrac = static_cast<float>(v.nPos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
      float fLeft = SampleAt(v, nFrame, 0);
      float fRight = SampleAt(v, nFrame, 1);
      fLeft += (SampleAt(v, nNext, 0) - fLeft) * fFrac;
      fRight += (SampleAt(v, nNext, 1) - fRight) * fFrac;
      v.fGainL = MoveToward(v.fGainL, fTargetL);
      v.fGainR = MoveToward(v.fGainR, fTargetR);
      pMix[i * 2] += fLeft * v.fGainL;
      pMix[i * 2 + 1] += fRight * v.fGainR;
      v.nPos += nStep;
    }
    return true;
  }

  // Pan only lowers the far side: a positive pan weakens the left, a negative one the right. With
  // volume 0 and pan 2000 the result is left 0.1, right 1.0.
  static void TargetGains(const Voice& v, float* pLeft, float* pRight) {
    float fGain = GainFromHundredthsDb(v.nVolume);
    *pLeft = fGain * (v.nPan > 0 ? GainFromHundredthsDb(-v.nPan) : 1.0f);
    *pRight = fGain * (v.nPan < 0 ? GainFromHundredthsDb(v.nPan) : 1.0f);
  }

  void MixLocked(int16_t* pOut, size_t nFrames) {
    scratch.assign(nFrames * 2, 0.0f);
    for (Voice& v : voices) {
      if (!v.bUsed || !v.bPlaying || v.bPrimary) {
        continue;
      }
      float fTargetL, fTargetR;
      TargetGains(v, &fTargetL, &fTargetR);
      if (!MixVoice(v, scratch.data(), nFrames, StepFor(v.nFrequency), fTargetL, fTargetR)) {
        v.bPlaying = false;
        // Marks the voice as played to the end, which is what Play checks to start again from the
        // beginning.
        v.nPos = static_cast<uint64_t>(v.nFrames) << 32;
        v.fGainL = 0.0f;  // the next play ramps up again
        v.fGainR = 0.0f;
      }
    }
    for (size_t i = 0; i < tails.size();) {
      Tail& t = tails[i];
      // Frames until the louder side reaches zero, with one extra for the fraction that the cast
      // drops: gain 1.0 gives 65, gain 0.5 gives 33. A shorter block leaves the rest of the fade
      // for the next one.
      size_t nLeft = static_cast<size_t>(std::max(t.fGainL, t.fGainR) / kRampStep + 1);
      bool bAlive = MixVoice(t, scratch.data(), std::min(nFrames, nLeft), StepFor(t.nFrequency), 0.0f, 0.0f);
      if (!bAlive || (t.fGainL <= 0.0f && t.fGainR <= 0.0f)) {
        // The index stays put after an erase, since the next tail has moved into this slot.
        tails.erase(tails.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    // Voices are summed as floats and limited only here, so loud voices that cancel each other out
    // are not clipped on the way.
    for (size_t i = 0; i < nFrames * 2; ++i) {
      float f = std::nearbyint(scratch[i]);
      pOut[i] = static_cast<int16_t>(std::clamp(f, -32768.0f, 32767.0f));
    }
  }

  // The null sink: voices move on as if mixed, without touching samples.
  void AdvanceLocked(uint64_t nFrames) {
    // There is no output to click, so fades are dropped at once, and gains below jump straight to
    // their targets.
    tails.clear();
    for (Voice& v : voices) {
      if (!v.bUsed || !v.bPlaying || v.bPrimary) {
        continue;
      }
      const uint64_t nEnd = static_cast<uint64_t>(v.nFrames) << 32;
      uint64_t nStep = StepFor(v.nFrequency);
      // Saturate rather than overflow on long silent stretches.
      uint64_t nMove = nFrames > (UINT64_MAX / 2) / std::max<uint64_t>(nStep, 1) ? UINT64_MAX / 2 : nFrames * nStep;
      if (nEnd == 0) {
        v.bPlaying = false;
      } else if (v.bLooping) {
        // Both terms are reduced first, so the sum stays under twice nEnd and cannot overflow.
        v.nPos = (v.nPos % nEnd + nMove % nEnd) % nEnd;
      } else if (nMove >= nEnd - std::min(v.nPos, nEnd)) {
        v.bPlaying = false;
        v.nPos = nEnd;
      } else {
        v.nPos += nMove;
      }
      v.fGainL = 0.0f;
      v.fGainR = 0.0f;
      TargetGains(v, &v.fGainL, &v.fGainR);
    }
  }

  // Reuses the first free slot before growing the table, so the returned index may have belonged
  // to a destroyed buffer. The caller must hold the lock.
  int NewVoice() {
    for (size_t i = 0; i < voices.size(); ++i) {
      if (!voices[i].bUsed) {
        voices[i] = Voice();
        voices[i].bUsed = true;
        return static_cast<int>(i);
      }
    }
    voices.emplace_back();
    voices.back().bUsed = true;
    return static_cast<int>(voices.size() - 1);
  }

  // The fade is handed to a tail, so the voice itself is stopped at once and can be restarted or
  // freed straight away. Its position is kept, and a later Play resumes from there.
  void StopLocked(Voice& v) {
    if (v.bPlaying && (v.fGainL > 0.0f || v.fGainR > 0.0f) && eSink != ESink::kNull) {
      tails.push_back(Tail{v.pData, v.format, v.nFrames, v.bLooping, v.nPos, v.nFrequency, v.fGainL, v.fGainR});
    }
    v.bPlaying = false;
    v.fGainL = 0.0f;
    v.fGainR = 0.0f;
  }
};

// Runs one buffer or device call: mixes what is due first, and moves to the null sink when the
// SDL device has gone away.
class CQelSoundCall {
 public:
  // The lock is held for the object's lifetime, so each call must create one before it touches a
  // voice. It is released around CloseSdl, which takes the same non-recursive mutex; voices are
  // therefore looked up only after this constructor is done.
  explicit CQelSoundCall(CQelSoundCore* pCore) : m_pCore(pCore), m_lock(pCore->mutex) {
    if (m_pCore->CatchUpLocked()) {
      m_lock.unlock();
      m_pCore->CloseSdl();
      m_lock.lock();
    }
  }
  CQelSoundCore::Voice* VoiceAt(int nVoice) {
    if (nVoice < 0 || static_cast<size_t>(nVoice) >= m_pCore->voices.size() || !m_pCore->voices[nVoice].bUsed) {
      return nullptr;
    }
    return &m_pCore->voices[nVoice];
  }

 private:
  CQelSoundCore* m_pCore;
  std::unique_lock<std::mutex> m_lock;
};

// ---- buffers ----

CQelDirectSoundBuffer::CQelDirectSoundBuffer(std::shared_ptr<CQelSoundCore> pCore, int nVoice)
    : m_pCore(std::move(pCore)), m_nVoice(nVoice) {}

CQelDirectSoundBuffer::~CQelDirectSoundBuffer() {
  CQelSoundCall call(m_pCore.get());
  if (CQelSoundCore::Voice* v = call.VoiceAt(m_nVoice)) {
    // Stopping must come before the slot is cleared, because the tail copies the voice's data
    // pointer, position and gains.
    m_pCore->StopLocked(*v);
    *v = CQelSoundCore::Voice();
  }
}

HRESULT CQelDirectSoundBuffer::GetCaps(DSBCAPS* pCaps) {
  CQelSoundCall call(m_pCore.get());
  CQelSoundCore::Voice* v = call.VoiceAt(m_nVoice);
  if (!v || !pCaps) {
    return DSERR_INVALIDPARAM;
  }
  pCaps->dwFlags = v->nCaps;
  pCaps->dwBufferBytes = v->pData ? static_cast<DWORD>(v->pData->size()) : 0;
  return DS_OK;
}

HRESULT CQelDirectSoundBuffer::GetFormat(WAVEFORMATEX* pFormat) {
  CQelSoundCall call(m_pCore.get());
  CQelSoundCore::Voice* v = call.VoiceAt(m_nVoice);
  if (!v || !pFormat) {
    return DSERR_INVALIDPARAM;
  }
  *pFormat = v->format;
  return DS_OK;
}

// Applies to primary buffers only and just stores the format for GetFormat to return. MixLocked
// skips primary voices and keeps mixing at the sink's own rate.
HRESULT CQelDirectSoundBuffer::SetFormat(const WAVEFORMATEX* pFormat) {
  CQelSoundCall call(m_pCore.get());
  CQelSoundCore::Voice* v = call.VoiceAt(m_nVoice);
  if (!v || !pFormat) {
    return DSERR_INVALIDPARAM;
  }
  if (!v->bPrimary) {
    return DSERR_INVALIDCALL;
  }
  if (m_pCore->nCoopLevel < DSSCL_PRIORITY) {
    return DSERR_PRIOLEVELNEEDED;
  }
  if (pFormat->wFormatTag != WAVE_FORMAT_PCM || pFormat->nChannels == 0 || pFormat->nSamplesPerSec == 0) {
    return DSERR_BADFORMAT;
  }
  v->format = *pFormat;
  v->format.cbSize = 0;
  return DS_OK;
}

namespace {

// Reads or writes one of a voice's controls, which the buffer must have been made with.
template <typename T>
HRESULT GetControl(CQelSoundCore* pCore, int nVoice, DWORD nCap, T CQelSoundCore::Voice::*pField, T* pOut) {
  CQelSoundCall call(pCore);
  CQelSoundCore::Voice* v = call.VoiceAt(nVoice);
  if (!v || !pOut) {
    return DSERR_INVALIDPARAM;
  }
  if (!(v->nCaps & nCap)) {
    return DSERR_CONTROLUNAVAIL;
  }
  *pOut = v->*pField;
  return DS_OK;
}

HRESULT SetControl(CQelSoundCore* pCore, int nVoice, DWORD nCap, LONG CQelSoundCore::Voice::*pField, LONG nValue,
                   LONG nMin, LONG nMax) {
  CQelSoundCall call(pCore);
  CQelSoundCore::Voice* v = call.VoiceAt(nVoice);
  if (!v || nValue < nMin || nValue > nMax) {
    return DSERR_INVALIDPARAM;
  }
  if (!(v->nCaps & nCap)) {
    return DSERR_CONTROLUNAVAIL;
  }
  // Only the target changes. The next mixed frames ramp toward it, while those already due were
  // mixed with the old value when the call began.
  v->*pField = nValue;
  return DS_OK;
}

}  // namespace

HRESULT CQelDirectSoundBuffer::GetVolume(LONG* pVolume) {
  return GetControl(m_pCore.get(), m_nVoice, DSBCAPS_CTRLVOLUME, &CQelSoundCore::Voice::nVolume, pVolume);
}

HRESULT CQelDirectSoundBuffer::SetVolume(LONG nVolume) {
  return SetControl(m_pCore.get(), m_nVoice, DSBCAPS_CTRLVOLUME, &CQelSoundCore::Voice::nVolume, nVolume,
                    DSBVOLUME_MIN, DSBVOLUME_MAX);
}

HRESULT CQelDirectSoundBuffer::GetPan(LONG* pPan) {
  return GetControl(m_pCore.get(), m_nVoice, DSBCAPS_CTRLPAN, &CQelSoundCore::Voice::nPan, pPan);
}

HRESULT CQelDirectSoundBuffer::SetPan(LONG nPan) {
  return SetControl(m_pCore.get(), m_nVoice, DSBCAPS_CTRLPAN, &CQelSoundCore::Voice::nPan, nPan, DSBPAN_LEFT,
                    DSBPAN_RIGHT);
}

HRESULT CQelDirectSoundBuffer::GetFrequency(DWORD* pFrequency) {
  return GetControl(m_pCore.get(), m_nVoice, DSBCAPS_CTRLFREQUENCY, &CQelSoundCore::Voice::nFrequency, pFrequency);
}

HRESULT CQelDirectSoundBuffer::SetFrequency(DWORD nFrequency) {
  CQelSoundCall call(m_pCore.get());
  CQelSoundCore::Voice* v = call.VoiceAt(m_nVoice);
  if (!v || (nFrequency != DSBFREQUENCY_ORIGINAL && (nFrequency < DSBFREQUENCY_MIN || nFrequency > DSBFREQUENCY_MAX))) {
    return DSERR_INVALIDPARAM;
  }
  if (!(v->nCaps & DSBCAPS_CTRLFREQUENCY) || v->bPrimary) {
    return DSERR_CONTROLUNAVAIL;
  }
  // DSBFREQUENCY_ORIGINAL is resolved here, so GetFrequency returns the actual rate and the mixer
  // never meets the special value.
  v->nFrequency = nFrequency == DSBFREQUENCY_ORIGINAL ? v->format.nSamplesPerSec : nFrequency;
  return DS_OK;
}

HRESULT CQelDirectSoundBuffer::Lock(DWORD nOffset, DWORD nBytes, void** ppPart1, DWORD* pBytes1, void** ppPart2,
                                    DWORD* pBytes2, DWORD nFlags) {
  CQelSoundCall call(m_pCore.get());
  CQelSoundCore::Voice* v = call.VoiceAt(m_nVoice);
  if (!v || !ppPart1 || !pBytes1) {
    return DSERR_INVALIDPARAM;
  }
  if (v->bPrimary || !v->pData) {
    return DSERR_PRIOLEVELNEEDED;
  }
  DWORD nSize = static_cast<DWORD>(v->pData->size());
  if (nFlags & DSBLOCK_ENTIREBUFFER) {
    nOffset = 0;
    nBytes = nSize;
  }
  // Subtracting instead of adding avoids overflow for large values. A range that runs past the end
  // is refused, not wrapped: in 1000 bytes, offset 900 with 200 bytes fails. The second part is
  // therefore always empty.
  if (nOffset > nSize || nBytes > nSize - nOffset) {
    return DSERR_INVALIDPARAM;
  }
  *ppPart1 = v->pData->data() + nOffset;
  *pBytes1 = nBytes;
  if (ppPart2) {
    *ppPart2 = nullptr;
  }
  if (pBytes2) {
    *pBytes2 = 0;
  }
  return DS_OK;
}

// Lock hands out pointers straight into the sample data, which duplicates share, so there is
// nothing to copy back.
HRESULT CQelDirectSoundBuffer::Unlock(void*, DWORD, void*, DWORD) { return DS_OK; }

HRESULT CQelDirectSoundBuffer::Play(DWORD, DWORD, DWORD nFlags) {
  CQelSoundCall call(m_pCore.get());
  CQelSoundCore::Voice* v = call.VoiceAt(m_nVoice);
  if (!v) {
    return DSERR_INVALIDPARAM;
  }
  // Set even when the voice is already playing: a second Play changes the looping and leaves the
  // position alone.
  v->bLooping = (nFlags & DSBPLAY_LOOPING) != 0;
  if (v->bPrimary) {
    v->bPlaying = true;
    return DS_OK;
  }
  // A voice that played to its end starts again from the beginning, as a static buffer does.
  if (!v->bPlaying && v->nPos >= static_cast<uint64_t>(v->nFrames) << 32) {
    v->nPos = 0;
  }
  v->bPlaying = v->nFrames > 0;
  return DS_OK;
}

HRESULT CQelDirectSoundBuffer::Stop() {
  CQelSoundCall call(m_pCore.get());
  CQelSoundCore::Voice* v = call.VoiceAt(m_nVoice);
  if (!v) {
    return DSERR_INVALIDPARAM;
  }
  m_pCore->StopLocked(*v);
  return DS_OK;
}

HRESULT CQelDirectSoundBuffer::SetCurrentPosition(DWORD nBytes) {
  CQelSoundCall call(m_pCore.get());
  CQelSoundCore::Voice* v = call.VoiceAt(m_nVoice);
  if (!v) {
    return DSERR_INVALIDPARAM;
  }
  if (v->bPrimary) {
    return DSERR_INVALIDCALL;
  }
  // Rounds down to a whole frame: byte 10 with 4-byte frames is frame 2. The position just past
  // the last frame is accepted, and a Play from there starts at the beginning.
  DWORD nFrame = v->format.nBlockAlign ? nBytes / v->format.nBlockAlign : 0;
  if (nFrame > v->nFrames) {
    return DSERR_INVALIDPARAM;
  }
  v->nPos = static_cast<uint64_t>(nFrame) << 32;
  return DS_OK;
}

HRESULT CQelDirectSoundBuffer::GetStatus(DWORD* pStatus) {
  CQelSoundCall call(m_pCore.get());
  CQelSoundCore::Voice* v = call.VoiceAt(m_nVoice);
  if (!v || !pStatus) {
    return DSERR_INVALIDPARAM;
  }
  *pStatus = 0;
  if (v->bPlaying) {
    *pStatus = DSBSTATUS_PLAYING | (v->bLooping ? DSBSTATUS_LOOPING : 0);
  }
  return DS_OK;
}

HRESULT CQelDirectSoundBuffer::Restore() { return DS_OK; }

// ---- device ----

CQelDirectSound::CQelDirectSound(std::shared_ptr<CQelSoundCore> pCore) : m_pCore(std::move(pCore)) {}

// Buffers may outlive the device, as they share the core. They then carry on with the null sink.
CQelDirectSound::~CQelDirectSound() { m_pCore->CloseSdl(); }

HRESULT CQelDirectSound::Create(std::unique_ptr<CQelDirectSound>* ppDevice) {
  if (!ppDevice) {
    return DSERR_INVALIDPARAM;
  }
  auto pCore = std::make_shared<CQelSoundCore>();
  // Not under the core's lock: SDL's audio thread takes SDL's device lock and then ours, so we
  // never call into SDL while holding ours. Nothing else sees the core yet.
  pCore->OpenSink();
  ppDevice->reset(new CQelDirectSound(std::move(pCore)));
  return DS_OK;
}

HRESULT CQelDirectSound::SetCooperativeLevel(HWND, DWORD nLevel) {
  if (nLevel < DSSCL_NORMAL || nLevel > 3) {
    return DSERR_INVALIDPARAM;
  }
  CQelSoundCall call(m_pCore.get());
  m_pCore->nCoopLevel = nLevel;
  return DS_OK;
}

HRESULT CQelDirectSound::CreateSoundBuffer(const DSBUFFERDESC* pDesc, std::unique_ptr<CQelDirectSoundBuffer>* ppBuffer) {
  if (!pDesc || !ppBuffer) {
    return DSERR_INVALIDPARAM;
  }
  CQelSoundCall call(m_pCore.get());
  if (pDesc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    // A primary buffer takes neither a format nor a size from the caller; it gets a 16-bit stereo
    // default and no sample data.
    if (pDesc->lpwfxFormat || pDesc->dwBufferBytes != 0) {
      return DSERR_INVALIDPARAM;
    }
    int nVoice = m_pCore->NewVoice();
    CQelSoundCore::Voice& v = m_pCore->voices[nVoice];
    v.bPrimary = true;
    v.nCaps = pDesc->dwFlags;
    v.format = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, kOutputRate, kOutputRate * 4, 4, 16, 0};
    v.nFrequency = kOutputRate;
    ppBuffer->reset(new CQelDirectSoundBuffer(m_pCore, nVoice));
    return DS_OK;
  }
  const WAVEFORMATEX* f = pDesc->lpwfxFormat;
  if (!f || pDesc->dwBufferBytes == 0 || pDesc->dwBufferBytes > kMaxBufferBytes) {
    return DSERR_INVALIDPARAM;
  }
  if (f->wFormatTag != WAVE_FORMAT_PCM || (f->nChannels != 1 && f->nChannels != 2) ||
      (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) || f->nSamplesPerSec < DSBFREQUENCY_MIN ||
      f->nSamplesPerSec > DSBFREQUENCY_MAX || f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) {
    return DSERR_BADFORMAT;
  }
  std::shared_ptr<std::vector<BYTE>> pData;
  try {
    // Fills the buffer with silence, which is 0x80 for unsigned 8-bit samples and 0 for 16-bit
    // ones. Allocating before NewVoice means a failure leaves no slot taken.
    pData = std::make_shared<std::vector<BYTE>>(pDesc->dwBufferBytes, f->wBitsPerSample == 8 ? 0x80 : 0);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  int nVoice = m_pCore->NewVoice();
  CQelSoundCore::Voice& v = m_pCore->voices[nVoice];
  v.pData = std::move(pData);
  v.format = *f;
  v.format.cbSize = 0;
  v.nCaps = pDesc->dwFlags | DSBCAPS_LOCSOFTWARE;
  // Leftover bytes that do not fill a frame are never played. A buffer smaller than one frame has
  // no frames, and Play leaves it stopped.
  v.nFrames = pDesc->dwBufferBytes / f->nBlockAlign;
  v.nFrequency = f->nSamplesPerSec;
  ppBuffer->reset(new CQelDirectSoundBuffer(m_pCore, nVoice));
  return DS_OK;
}

HRESULT CQelDirectSound::DuplicateSoundBuffer(CQelDirectSoundBuffer* pOriginal,
                                              std::unique_ptr<CQelDirectSoundBuffer>* ppDuplicate) {
  // A voice index means something only within its own core, so a buffer from another device is
  // refused.
  if (!pOriginal || !ppDuplicate || pOriginal->m_pCore != m_pCore) {
    return DSERR_INVALIDPARAM;
  }
  CQelSoundCall call(m_pCore.get());
  CQelSoundCore::Voice* pSource = call.VoiceAt(pOriginal->m_nVoice);
  if (!pSource || pSource->bPrimary) {
    return DSERR_INVALIDCALL;
  }
  CQelSoundCore::Voice copy = *pSource;
  int nVoice = m_pCore->NewVoice();  // may move the voice table
  CQelSoundCore::Voice& v = m_pCore->voices[nVoice];
  // Samples are shared, so writing through either buffer changes both. Playing state, position and
  // ramp gains are not taken over: the duplicate starts stopped, at the beginning.
  v.pData = copy.pData;
  v.format = copy.format;
  v.nCaps = copy.nCaps;
  v.nFrames = copy.nFrames;
  v.nVolume = copy.nVolume;
  v.nPan = copy.nPan;
  v.nFrequency = copy.nFrequency;
  ppDuplicate->reset(new CQelDirectSoundBuffer(m_pCore, nVoice));
  return DS_OK;
}

// Taking the call first notices a lost device, which clears the name, so a name that no longer
// applies is not returned.
std::string CQelDirectSound::GetDeviceName() {
  CQelSoundCall call(m_pCore.get());
  return m_pCore->deviceName;
}

bool CQelDirectSound::IsSilent() {
  CQelSoundCall call(m_pCore.get());
  return m_pCore->eSink == CQelSoundCore::ESink::kNull;
}

void CQelDirectSound::OnDeviceLost() { m_pCore->CloseSdl(); }

// ---- capture ----

CQelSoundCapture::CQelSoundCapture(DWORD nRate) : m_nRate(nRate), m_pSink(std::make_shared<Sink>(nRate)) {
  std::lock_guard<std::mutex> guard(g_captureMutex);
  // Devices that already exist keep the sink they opened with. If captures overlap, new devices
  // bind to the latest.
  g_pCaptureSink = m_pSink;
}

CQelSoundCapture::~CQelSoundCapture() {
  std::lock_guard<std::mutex> guard(g_captureMutex);
  // A newer capture may have replaced this one, and its registration must stay.
  if (g_pCaptureSink == m_pSink) {
    g_pCaptureSink.reset();
  }
}

const std::vector<int16_t>& CQelSoundCapture::Samples() {
  if (std::shared_ptr<CQelSoundCore> pCore = m_pSink->pCore.lock()) {
    // Created only for its constructor, which mixes the frames due up to now. If the device is
    // gone, what was recorded before is returned.
    CQelSoundCall call(pCore.get());
  }
  // This is the live vector, not a copy: later calls on the device or its buffers can extend it
  // and move its storage.
  return m_pSink->samples;
}

void CQelSoundCapture::Clear() {
  // Mixes what is due first, so that sound from before the clear is dropped with the rest instead
  // of turning up in the next recording.
  Samples();
  m_pSink->samples.clear();
}
