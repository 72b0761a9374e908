// Sound buffers of the DirectSound manager. A CDirectSoundBuffer is one sound (the parent); it
// plays through instances: itself first, then duplicates that share its samples, so a sound can
// overlap itself. Volumes and pans are given in percent and kept in hundredths of a decibel.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "platform/QelDirectSound.h"

class CDirectSoundMgr;
class CDirectSoundBufferBase;

// Asked when the device reports a buffer lost; true to try the play once more.
typedef BOOL (*DirectSoundRestoreHook)(CDirectSoundBufferBase* pBuffer, void* pUser);

class CDirectSoundBufferBase {
 public:
  CDirectSoundBufferBase(CDirectSoundMgr* pMgr, std::unique_ptr<CQelDirectSoundBuffer> pBuffer);
  virtual ~CDirectSoundBufferBase();
  CDirectSoundBufferBase(const CDirectSoundBufferBase&) = delete;
  CDirectSoundBufferBase& operator=(const CDirectSoundBufferBase&) = delete;

  // Sets volume, pan, frequency change and loop flag and plays; true when all succeeded.
  BOOL Play(int nVolume, int nPan, int nFrequencyPercent, BOOL bLoop);
  // Stops and rewinds to the start.
  BOOL Stop();
  BOOL IsPlaying();
  BOOL SetVolume(int nPercent);
  BOOL SetVolumeDb(LONG nHundredths);
  int GetVolumePercent() const;
  BOOL SetPan(int nPercent);
  BOOL SetPanDb(LONG nHundredths);
  BOOL ChangeFrequency(int nPercent);
  BOOL SetLoop(BOOL bLoop);
  BOOL GetFormat(WAVEFORMATEX* pFormat);
  // Fades to the target percent over the duration on the multimedia clock (0 ms: at once).
  BOOL FadeVolume(int nTargetPercent, DWORD nDurationMs, BOOL bStopAtEnd);

  CDirectSoundMgr* GetMgr() const { return m_pMgr; }
  CQelDirectSoundBuffer* GetDSBuffer() const { return m_pBuffer.get(); }
  LONG GetVolumeDb() const { return m_nVolume; }
  LONG GetPanDb() const { return m_nPan; }
  DWORD GetFrequency() const { return m_nFrequency; }
  DWORD GetBaseFrequency() const { return m_nBaseFrequency; }
  DWORD GetSize() const { return m_nSize; }
  DWORD GetCaps() const { return m_nCaps; }

 protected:
  // Plays with the loop flag; a lost buffer is restored through the hook and played once more.
  BOOL PlayRaw();
  void ReadSettings();

  std::unique_ptr<CQelDirectSoundBuffer> m_pBuffer;
  CDirectSoundMgr* m_pMgr;
  DWORD m_nPlayFlags = 0;
  DWORD m_nBaseFrequency = 0;
  LONG m_nPan = 0;
  LONG m_nVolume = 0;
  DWORD m_nFrequency = 0;
  DWORD m_nSize = 0;
  DirectSoundRestoreHook m_pRestoreHook = nullptr;
  void* m_pRestoreUser = nullptr;
  DWORD m_nCaps = 0;

  friend class CDirectSoundBuffer;
};

class CDirectSoundBuffer;

class CDirectSoundBufferInst : public CDirectSoundBufferBase {
 public:
  CDirectSoundBufferInst(CDirectSoundMgr* pMgr, std::unique_ptr<CQelDirectSoundBuffer> pBuffer,
                         CDirectSoundBuffer* pParent);
  CDirectSoundBuffer* GetParent() const { return m_pParent; }
  bool IsReusable() const { return m_bReusable; }

 protected:
  bool m_bReusable = true;
  CDirectSoundBuffer* m_pParent;  // itself for a parent
};

class CDirectSoundBuffer : public CDirectSoundBufferInst {
 public:
  CDirectSoundBuffer(CDirectSoundMgr* pMgr, std::unique_ptr<CQelDirectSoundBuffer> pBuffer, DWORD nBaseFrequency);
  ~CDirectSoundBuffer() override;

  // Plays a free instance (a new duplicate when all are busy); true when all settings and the
  // play succeeded.
  BOOL PlayInstance(int nVolume, int nPan, int nFrequencyPercent, BOOL bLoop);
  BOOL StopInstances();
  // The instances in their list order: the parent and its duplicates.
  const std::list<CDirectSoundBufferInst*>& GetInstances() const { return m_Instances; }

 private:
  std::list<CDirectSoundBufferInst*> m_Instances;
  std::vector<std::unique_ptr<CDirectSoundBufferInst>> m_Duplicates;
};
