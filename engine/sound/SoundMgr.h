// The engine's sound manager: named sounds made from archive items (WAV directly, other types
// through registered decoders), played through the DirectSound manager. Without a sound device
// it runs in sound-off mode and every operation quietly does nothing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libs/DSndMgr/DirectSoundMgr.h"
#include "platform/QelTypes.h"

class CRezDir;
class CRezItm;

// Every play does nothing while this is 0.
extern BOOL g_bKivSoundOn;
// Master volume in percent for ani and positional sounds; 100 once the manager attaches.
extern int g_nKivMasterVolume;

// Decodes one item type to PCM.
class CSoundDecoderBase {
 public:
  CSoundDecoderBase(DWORD nType, const char* pExtension) : m_nType(nType), m_pExtension(pExtension) {}
  virtual ~CSoundDecoderBase() = default;
  // Decodes the whole item into 8- or 16-bit PCM and its format; true on success.
  virtual bool Decode(const BYTE* pData, DWORD nSize, std::vector<BYTE>* pPcm, WAVEFORMATEX* pFormat) = 0;
  DWORD GetType() const { return m_nType; }
  const char* GetExtension() const { return m_pExtension; }

 protected:
  DWORD m_nType;
  const char* m_pExtension;
};

class CSound {
 public:
  CSound(int nId, const std::string& name, CDirectSoundMgr* pMgr) : m_nId(nId), m_sName(name), m_pMgr(pMgr) {}
  ~CSound() { Free(); }
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  bool IsValid() const { return m_pBuffer != nullptr; }
  // Releases the buffer and clears the group bits.
  void Free();
  // Plays a new instance unless the minimum interval since the last play has not passed.
  BOOL Play(int nVolume = 100, int nPan = 0, int nFrequencyPercent = 0, BOOL bLoop = FALSE);
  // Plays panned by x against the reference (0 or less: the view's centre), over the range and
  // half width (0 or less: four times and a third of the view's width).
  BOOL PlayPositional(int nX, int nReference = 0, int nRange = 0, int nHalfWidth = 0);

  int GetId() const { return m_nId; }
  const std::string& GetName() const { return m_sName; }
  CDirectSoundBuffer* GetBuffer() const { return m_pBuffer; }
  void SetBuffer(CDirectSoundBuffer* pBuffer) { m_pBuffer = pBuffer; }
  DWORD GetMinInterval() const { return m_nMinInterval; }
  void SetMinInterval(DWORD nMs) { m_nMinInterval = nMs; }
  DWORD GetGroupBits() const { return m_nGroupBits; }
  void SetGroupBits(DWORD nBits) { m_nGroupBits = nBits; }

 private:
  int m_nId;
  std::string m_sName;
  CDirectSoundMgr* m_pMgr;
  CDirectSoundBuffer* m_pBuffer = nullptr;
  DWORD m_nLastPlay = 0;
  // A sound that never played is not held back, whatever the clock reads.
  bool m_bPlayed = false;
  DWORD m_nMinInterval = 0;
  DWORD m_nGroupBits = 0;
};

class CSoundMgr {
 public:
  static constexpr int kMaxDecoders = 10;
  static constexpr size_t kMaxNameLength = 255;
  static constexpr DWORD kBufferCaps = 0x100EA;

  CSoundMgr() = default;
  ~CSoundMgr();
  CSoundMgr(const CSoundMgr&) = delete;
  CSoundMgr& operator=(const CSoundMgr&) = delete;

  // Takes the DirectSound manager; without a started one, sound-off mode when allowed.
  BOOL Attach(CDirectSoundMgr* pDSMgr, BOOL bAllowSoundOff);
  bool IsValid() const { return m_pDSMgr != nullptr || m_bSoundOff; }
  bool IsSoundOff() const { return m_bSoundOff; }
  // Puts the decoder into the first empty slot; false when all are taken.
  BOOL RegisterDecoder(CSoundDecoderBase* pDecoder);

  CSound* LoadSound(const char* pName, CRezItm* pItem);
  CSound* LoadWavSound(const char* pName, CRezItm* pItem);
  CSound* LoadDecodedSound(const char* pName, CRezItm* pItem, CSoundDecoderBase* pDecoder);
  // Loads a directory tree; sounds are named prefix + separator + path + separator + item.
  int LoadSoundDir(CRezDir* pDir, const char* pPrefix, const char* pSeparator);

  CSound* GetSound(const char* pName);
  // The named sound as a new play instance at the master volume, centred and unlooped; 0 in
  // sound-off mode, for an unknown name, while sound is off or within its repeat interval.
  BOOL PlaySound(const char* pName);
  // The same with the caller's volume (percent), pan (-100..100), frequency change and loop.
  BOOL PlaySoundEx(const char* pName, int nVolume, int nPan, int nFrequencyPercent, BOOL bLoop);
  // Removes the named sound and deletes it (its buffer goes); false when none has the name.
  bool FreeSound(const char* pName);
  CSound* GetFirstSound();
  CSound* GetNextSound(const CSound* pSound);

  BOOL SetPrimaryFormatFromSound(CSound* pSound, BOOL bMonoToStereo, BOOL bStartPlaying);
  BOOL SetPrimaryFormatFromFirstSound(BOOL bMonoToStereo, BOOL bStartPlaying);
  BOOL StopAllExcept(DWORD nGroupMask);
  BOOL SetGroupVolume(DWORD nGroupMask, int nVolume);
  // Deletes every sound whose name is the prefix followed by the separator and more.
  int DeleteByPrefix(const char* pPrefix, const char* pSeparator);
  // Deletes every sound, then lets the DirectSound manager close its streams.
  void Free();

  void SetDefaultMinInterval(DWORD nMs) { m_nDefaultMinInterval = nMs; }
  CDirectSoundMgr* GetDSMgr() const { return m_pDSMgr; }

  // The engine frame clock the repeat interval is measured on (timeGetTime until the engine
  // installs its own), the width of the view page, and the load-progress hook.
  static void SetTimeSource(DWORD (*pNow)());
  static DWORD Now();
  static void SetViewWidth(int nWidth) { s_nViewWidth = nWidth; }
  static int GetViewWidth() { return s_nViewWidth; }
  static void SetLoadProgressHook(void (*pHook)()) { s_pLoadProgress = pHook; }

 private:
  CSound* Enter(const char* pName, std::unique_ptr<CSound> pSound, CDirectSoundBuffer* pBuffer);
  bool Exists(const std::string& name) const { return m_Sounds.count(name) != 0; }
  std::string ChildName(const char* pPrefix, const char* pSeparator, const char* pName) const;

  std::map<std::string, std::unique_ptr<CSound>> m_Sounds;
  CDirectSoundMgr* m_pDSMgr = nullptr;
  bool m_bSoundOff = false;
  DWORD m_nDefaultMinInterval = 0;
  CSoundDecoderBase* m_Decoders[kMaxDecoders] = {};
  int m_nRegistered = 0;

  static DWORD (*s_pNow)();
  static int s_nViewWidth;
  static void (*s_pLoadProgress)();
};
