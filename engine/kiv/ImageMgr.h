// All image sets by name; loads archive directory trees as families of sets.
#pragma once

#include <map>
#include <string>

#include "engine/kiv/KivObj.h"

class CImage;
class CImageSet;
class CRezDir;
class CRezItm;
class CRezMgr;

// Sets and images handed out are borrowed: they live until their set is deleted here, and callers
// must not free them.
class CImageMgr : public CKivObj {
 public:
  explicit CImageMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  // In a destructor virtual calls stop at this class, so a derived DeleteAll would not run.
  ~CImageMgr() override { Free(); }
  int GetType() const override { return KIVTYPE_IMAGEMGR; }
  void Free() override { DeleteAll(); }

  // The creating methods return null when the frame number is out of range or already taken, or
  // when the source does not load. Forms taking a set name make the set on demand; the InSet forms
  // refuse a null set.
  virtual CImage* CreateFrameBlank(int nWidth, int nHeight, const char* sSet, int nFrame, int nFlag);
  virtual CImage* CreateFrameBlankInSet(int nWidth, int nHeight, CImageSet* pSet, int nFrame, int nFlag);
  virtual CImage* CreateFrameFromMemoryInSet(const BYTE* pData, DWORD nSize, CImageSet* pSet, int nFrame,
                                             int nLoaderType);
  virtual CImage* CreateFrameFromMemory(const BYTE* pData, DWORD nSize, const char* sSet, int nFrame,
                                        int nLoaderType);
  virtual CImage* CreateFrameFromRezItemInSet(CRezItm* pItem, CImageSet* pSet, int nFrame, int nFlag);
  virtual CImage* CreateFrameFromRezItem(CRezItm* pItem, const char* sSet, int nFrame, int nFlag);
  virtual CImage* CreateFrameFromFileInSet(const char* sPath, CImageSet* pSet, int nFrame, int nFlag);
  virtual CImage* CreateFrameFromFile(const char* sPath, const char* sSet, int nFrame, int nFlag);
  virtual CImage* CreateFrameFromMemoryEx(const BYTE* pData, DWORD nSize, int nLoaderType, const char* sSet,
                                          int nFrame, int nFlag);
  virtual int LoadDirByName(CRezMgr* pRezMgr, const char* sDirName);
  // Returns the number of sets kept, nested ones included.
  virtual int LoadDirTree(CRezDir* pDir, const char* sPrefix, const char* sSeparator);
  virtual int LoadSet(CRezDir* pDir, const char* sSet);
  // Returns a frame already present without touching the archive, and otherwise loads it from the
  // given directory.
  virtual CImage* GetFrame(const char* sSet, int nFrame, CRezMgr* pRezMgr, const char* sDirPath);
  // Restore and reload return the number of sets handled, or -1 at the first failure. Prefix and
  // separator must match those used for loading, or the names will not be found.
  virtual int RestoreDirTree(CRezDir* pDir, const char* sPrefix, const char* sSeparator);
  virtual int ReloadDirTree(CRezDir* pDir, const char* sPrefix, const char* sSeparator);
  virtual void Delete(CImageSet* pSet);
  virtual void DeleteByName(const char* sName);
  virtual void DeleteAll();

  CImageSet* GetImageSet(const char* sName) const;
  CImage* GetImage(const char* sName, int nFrame) const;
  int DeleteByPrefix(const char* sPrefix, const char* sSeparator);
  size_t GetSetCount() const { return m_Sets.size(); }
  const std::map<std::string, CImageSet*>& GetSets() const { return m_Sets; }

 private:
  CImageSet* FindOrCreate(const char* sName);
  // Returns a count of sets, or -1, which only modes 1 and 2 produce.
  int WalkTree(CRezDir* pDir, const std::string& sPrefix, const char* sSeparator, int nMode);

  std::map<std::string, CImageSet*> m_Sets;
};
