// The DirectSound manager: the device, the primary buffer, every sound buffer made from WAVE or
// PCM data, and the timed effects (volume fades) run once per frame.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "libs/DSndMgr/DirectSoundBuffer.h"
#include "platform/QelDirectSound.h"

class CDirectSoundMgr {
 public:
  // A timed effect on one buffer; Tick returns whether it goes on, Finish runs once at its end.
  class CBaseEffect {
   public:
    CBaseEffect(int nKind, CDirectSoundBufferBase* pBuffer) : m_nKind(nKind), m_pBuffer(pBuffer) {}
    virtual ~CBaseEffect() = default;
    virtual bool Tick(DWORD nTime) = 0;
    virtual void Finish() = 0;
    int GetKind() const { return m_nKind; }
    CDirectSoundBufferBase* GetBuffer() const { return m_pBuffer; }

   protected:
    int m_nKind;
    CDirectSoundBufferBase* m_pBuffer;
  };

  class CVolumeEffect : public CBaseEffect {
   public:
    static constexpr int kKind = 1;
    CVolumeEffect(CDirectSoundBufferBase* pBuffer, bool bStopAtEnd, int nTarget, int nStart, DWORD nDuration,
                  DWORD nStartTime);
    bool Tick(DWORD nTime) override;
    void Finish() override;

   private:
    bool m_bStopAtEnd;
    int m_nTarget;
    int m_nStart;
    DWORD m_nDuration;
    DWORD m_nStartTime;
  };

  CDirectSoundMgr();
  virtual ~CDirectSoundMgr();
  CDirectSoundMgr(const CDirectSoundMgr&) = delete;
  CDirectSoundMgr& operator=(const CDirectSoundMgr&) = delete;

  BOOL Init(HWND hWnd, DWORD nCoopLevel, DWORD nPrimaryFlags);
  virtual void Term();
  bool IsStarted() const { return m_bStarted; }

  // nSize bounds the parsing: nothing past data + nSize is read.
  CDirectSoundBuffer* CreateBufferFromWav(const void* pData, DWORD nSize, DWORD nCaps, BOOL bReduce);
  CDirectSoundBuffer* CreateBufferFromPcm(const WAVEFORMATEX* pFormat, const void* pData, DWORD nSize, DWORD nCaps,
                                          BOOL bReduce);
  // Ends the effects on the buffer and its instances, then deletes it.
  void ReleaseBuffer(CDirectSoundBuffer* pBuffer);
  bool HasBuffers() const { return !m_Buffers.empty(); }

  BOOL SetPrimaryFormat(const WAVEFORMATEX* pFormat);
  BOOL PlayPrimary();

  // Ticks every effect once; -1 reads the multimedia clock.
  void UpdateEffects(DWORD nTime = static_cast<DWORD>(-1));
  void AddEffect(std::unique_ptr<CBaseEffect> pEffect);
  void RemoveEffects(CDirectSoundBufferBase* pBuffer, int nKind);
  size_t GetEffectCount() const { return m_Effects.size(); }

  // The name of the output device, or null when there is none.
  const char* GetDeviceName();

  void SetReduceTo8Bit(bool bReduce) { m_bReduceTo8Bit = bReduce; }
  void SetFreqControlDisabled(bool bDisabled) { m_bFreqControlDisabled = bDisabled; }
  bool IsFreqControlDisabled() const { return m_bFreqControlDisabled; }
  void SetRestoreHook(DirectSoundRestoreHook pHook) { m_pRestoreHook = pHook; }
  DirectSoundRestoreHook GetRestoreHook() const { return m_pRestoreHook; }
  CQelDirectSound* GetDirectSound() const { return m_pDirectSound.get(); }

  // Percent (0..100) to hundredths of a decibel through the volume table; pan percent
  // (-100..100) the same way; and back.
  LONG VolumeToDb(int nPercent) const;
  LONG PanToDb(int nPercent) const;
  static int DbToPercent(LONG nHundredths);
  // Base frequency changed by a percentage, kept within 101..99999 Hz.
  static DWORD ChangedFrequency(DWORD nBase, int nPercent);

 protected:
  CDirectSoundBuffer* CreateBuffer(const WAVEFORMATEX* pFormat, DWORD nSize, DWORD nCaps);
  bool FillBuffer(CDirectSoundBuffer* pBuffer, const BYTE* pData, DWORD nSize, bool bReduce);
  CDirectSoundBuffer* MakeBuffer(const WAVEFORMATEX* pFormat, const BYTE* pFmtChunk, DWORD nFmtBytes,
                                 const BYTE* pData, DWORD nSize, DWORD nCaps, BOOL bReduce, const char* pWhere);
  bool EnsurePrimary();

  std::list<std::unique_ptr<CDirectSoundBuffer>> m_Buffers;
  std::list<std::unique_ptr<CBaseEffect>> m_Effects;
  std::unique_ptr<CQelDirectSound> m_pDirectSound;
  bool m_bStarted = false;
  DWORD m_nLastEffectTime = 0;
  bool m_bEffectsUpdated = false;
  DirectSoundRestoreHook m_pRestoreHook = nullptr;
  std::unique_ptr<CQelDirectSoundBuffer> m_pPrimary;
  DWORD m_nCoopLevel = 0;
  DWORD m_nPrimaryFlags = 0;
  bool m_bReduceTo8Bit = false;
  std::string m_DeviceName;
  bool m_bDeviceNameRead = false;
  bool m_bFreqControlDisabled = false;
  LONG m_VolumeTable[101];
};

// The kind the engine creates: adds stream buffers, which this program never makes.
class CDirectSoundMgrStreamRez : public CDirectSoundMgr {
 public:
  ~CDirectSoundMgrStreamRez() override;
  // Closes the stream buffers, then terminates the manager.
  void CloseStreams();
  void Term() override;

 private:
  std::list<std::unique_ptr<CDirectSoundBufferBase>> m_StreamBuffers;
};

// Reports a failed device call; silent unless one of the output switches is on.
struct CDirectSoundErrorOutput {
  bool bDebugOutput = false;
  bool bMessageBox = false;
  bool bBeep = false;
};
extern CDirectSoundErrorOutput g_DirectSoundErrorOutput;
void ReportDirectSoundError(const char* pFile, int nLine, HRESULT nCode);
// The constant name and message for a result code ("DSERR_BUFFERLOST", "No message").
void DirectSoundErrorText(HRESULT nCode, const char** pName, const char** pMessage);

#define DSNDMGR_FILE ".\\libs\\DSndMgr\\DSNDMGR"
#define DSNDMGR_REPORT(code) ReportDirectSoundError(DSNDMGR_FILE, __LINE__, (code))
