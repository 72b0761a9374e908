// The sound device of the program: a DirectSound-shaped device with a primary buffer and
// secondary buffers of PCM samples, mixed by our own mixer into an SDL2 audio device.
// Duplicates share their parent's samples and play independently. Volume and pan are in
// hundredths of a decibel, frequency in Hz.
//
// Output goes to one of three sinks: the SDL device; a capture sink in memory that mixes on the
// installed clock (tests read the samples, see CQelSoundCapture); or a null sink that advances
// voices on the clock and discards the result. When no SDL device opens, or it goes away, the
// device falls back to the null sink, so the program runs silent and never fails for want of
// sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/QelTypes.h"

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#define WAVE_FORMAT_PCM 1

// Result codes.
#define DS_OK S_OK
#define DSERR_ALLOCATED ((HRESULT)0x8878000AL)
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x8878001EL)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL ((HRESULT)0x88780032L)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED ((HRESULT)0x88780046L)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT ((HRESULT)0x88780064L)
#define DSERR_UNSUPPORTED ((HRESULT)0x80004001L)
#define DSERR_NODRIVER ((HRESULT)0x88780078L)
#define DSERR_BUFFERLOST ((HRESULT)0x88780096L)
#define DSERR_OTHERAPPHASPRIO ((HRESULT)0x887800A0L)
#define DSERR_NOAGGREGATION ((HRESULT)0x80040110L)

// Cooperative levels.
#define DSSCL_NORMAL 1
#define DSSCL_PRIORITY 2

// Buffer capabilities.
#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000

#define DSBPLAY_LOOPING 0x00000001
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_ORIGINAL 0
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 100000

struct DSBUFFERDESC {
  DWORD dwFlags;
  DWORD dwBufferBytes;
  const WAVEFORMATEX* lpwfxFormat;  // null for the primary buffer
};

struct DSBCAPS {
  DWORD dwFlags;
  DWORD dwBufferBytes;
};

class CQelSoundCore;

// A primary or secondary buffer. Secondary buffers hold PCM (8-bit unsigned or 16-bit signed,
// one or two channels); each one is a voice of the mixer.
class CQelDirectSoundBuffer {
 public:
  ~CQelDirectSoundBuffer();
  CQelDirectSoundBuffer(const CQelDirectSoundBuffer&) = delete;
  CQelDirectSoundBuffer& operator=(const CQelDirectSoundBuffer&) = delete;

  HRESULT GetCaps(DSBCAPS* pCaps);
  HRESULT GetFormat(WAVEFORMATEX* pFormat);
  // The primary buffer's format: kept and reported; the mixer's output format does not change.
  HRESULT SetFormat(const WAVEFORMATEX* pFormat);
  HRESULT GetVolume(LONG* pVolume);
  HRESULT SetVolume(LONG nVolume);
  HRESULT GetPan(LONG* pPan);
  HRESULT SetPan(LONG nPan);
  HRESULT GetFrequency(DWORD* pFrequency);
  HRESULT SetFrequency(DWORD nFrequency);
  // The whole sample block is handed out in one region (the second is always empty).
  HRESULT Lock(DWORD nOffset, DWORD nBytes, void** ppPart1, DWORD* pBytes1, void** ppPart2, DWORD* pBytes2,
               DWORD nFlags);
  HRESULT Unlock(void* pPart1, DWORD nBytes1, void* pPart2, DWORD nBytes2);
  // Plays from the current position; DSBPLAY_LOOPING loops.
  HRESULT Play(DWORD nReserved, DWORD nPriority, DWORD nFlags);
  HRESULT Stop();
  HRESULT SetCurrentPosition(DWORD nBytes);
  HRESULT GetStatus(DWORD* pStatus);
  // Buffers are never lost here, so restoring always succeeds.
  HRESULT Restore();

 private:
  friend class CQelDirectSound;
  CQelDirectSoundBuffer(std::shared_ptr<CQelSoundCore> pCore, int nVoice);
  std::shared_ptr<CQelSoundCore> m_pCore;
  int m_nVoice;  // index of the voice in the core; -1 for the primary buffer
};

// The device (DirectSoundCreate and IDirectSound in one).
class CQelDirectSound {
 public:
  // Opens the device: the capture sink while a CQelSoundCapture exists, else the SDL audio
  // device, else the null sink. Never fails for want of a device.
  static HRESULT Create(std::unique_ptr<CQelDirectSound>* ppDevice);
  ~CQelDirectSound();
  CQelDirectSound(const CQelDirectSound&) = delete;
  CQelDirectSound& operator=(const CQelDirectSound&) = delete;

  HRESULT SetCooperativeLevel(HWND hWnd, DWORD nLevel);
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* pDesc, std::unique_ptr<CQelDirectSoundBuffer>* ppBuffer);
  // A new buffer that shares the original's samples, with its own position and settings.
  HRESULT DuplicateSoundBuffer(CQelDirectSoundBuffer* pOriginal, std::unique_ptr<CQelDirectSoundBuffer>* ppDuplicate);

  // The name of the SDL output device in use; empty for the capture and null sinks.
  std::string GetDeviceName();
  // True while the output is the null sink (no device opened, or it went away).
  bool IsSilent();
  // The device went away (SDL reported it removed): mixing moves to the null sink. Also called
  // by the device itself when it finds the SDL device stopped.
  void OnDeviceLost();

 private:
  explicit CQelDirectSound(std::shared_ptr<CQelSoundCore> pCore);
  std::shared_ptr<CQelSoundCore> m_pCore;
};

// Test sink: while one exists, new devices mix into memory. Mixing follows the installed clock
// (timeGetTime): every device call first mixes the frames due since the last one, so the
// captured samples show exactly what played at each clock time.
class CQelSoundCapture {
 public:
  explicit CQelSoundCapture(DWORD nRate = 44100);
  ~CQelSoundCapture();
  CQelSoundCapture(const CQelSoundCapture&) = delete;
  CQelSoundCapture& operator=(const CQelSoundCapture&) = delete;

  // Interleaved stereo 16-bit frames mixed so far (up to the clock's now).
  const std::vector<int16_t>& Samples();
  size_t Frames() { return Samples().size() / 2; }
  void Clear();
  DWORD Rate() const { return m_nRate; }

  struct Sink;

 private:
  DWORD m_nRate;
  std::shared_ptr<Sink> m_pSink;
};
