// A named, sparse array of images indexed by frame number, loaded from one archive directory
// whose item names carry the frame numbers.
#pragma once

#include <string>
#include <vector>

#include "engine/kiv/KivObj.h"

class CImage;
class CRezDir;
class CRezItm;
class CRezMgr;

class CImageSet : public CKivObj {
 public:
  // Frame numbers run from 0 to this; an item whose number is larger is refused.
  static constexpr int kMaxFrame = 99999;

  explicit CImageSet(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  ~CImageSet() override { Free(); }
  int GetType() const override { return KIVTYPE_IMAGESET; }
  void Free() override;

  // The set keeps the name whole: the manager's map and its deletions key on exactly this text.
  virtual void SetName(const char* sName);
  virtual int LoadDir(CRezDir* pDir);
  virtual CImage* CreateFrameBlank(int nWidth, int nHeight, int nFrame, int nFlag);
  virtual CImage* CreateFrameFromMemory(const BYTE* pData, DWORD nSize, int nFrame, int nLoaderType);
  virtual CImage* CreateFrameFromFile(const char* sPath, int nFrame, int nFlag);
  virtual CImage* CreateFrameFromRezItem(CRezItm* pItem, int nFrame, int nFlag);
  virtual CImage* CreateFrameFromMemoryEx(const BYTE* pData, DWORD nSize, int nLoaderType, int nFrame, int nFlag);
  virtual CImage* GetFrameOrLoad(int nFrame, CRezMgr* pRezMgr, const char* sDirPath);
  virtual int RestoreDir(CRezDir* pDir);
  virtual int RestoreFrameFromFile(const char*, int nFrame) { return GetImage(nFrame) ? 1 : 0; }
  virtual int RestoreFrameFromRezItem(CRezItm*, int nFrame) { return GetImage(nFrame) ? 1 : 0; }
  virtual int ReloadDir(CRezDir* pDir);
  virtual int ReloadFrameFromFile(const char* sPath, int nFrame);
  virtual int ReloadFrameFromRezItem(CRezItm* pItem, int nFrame);

  CImage* GetImage(int nFrame) const;
  const char* GetName() const { return m_sName.c_str(); }
  int GetFrameCount() const;
  bool HasFrames() const { return GetFrameCount() > 0; }

  // The number formed by the first run of digits in the name (0 without digits); -1 when it is
  // above kMaxFrame.
  static int FrameNumberOfName(const char* sName);
  static bool IsPictureType(DWORD nType);
  static bool IsLoadLaterName(const char* sName);

  std::vector<CImage*> m_Frames;
  std::string m_sName;
  int m_nLowest = 99999;
  int m_nHighest = 0;
  int m_bDeferred = 0;

 private:
  template <class Load>
  CImage* CreateFrame(int nFrame, Load load);
  int RestoreOrReload(CRezDir* pDir, bool bReload);
};
