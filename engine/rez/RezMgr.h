// The archive manager: opens a primary archive (a packed file, a memory image, an embedded blob
// or a folder read like an archive) and merges further archives into the same tree, so later
// archives add items and replace same-named ones. Archives are only read.
//
// Paths: a character belongs to a name when it is 0x20-0x2E, a digit or an ASCII letter; any
// other character separates components, so "\", "/", ":" and "_" all split a path
// ("GAME_IMAGES" is GAME\IMAGES). Names compare ignoring ASCII case.
//
// Enumeration follows the hashes: buckets from 0 up, each from its head, new entries at the
// head; text keys hash by their length, type codes by their value. The order is therefore fixed
// by name lengths and insertion order, not alphabetical, and the loaders that walk directories
// rely on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/BaseList.h"
#include "engine/core/QelLog.h"
#include "platform/QelTypes.h"

class CBaseRezFile;
class CRezDir;
class CRezItm;
class CRezMgr;
class CRezType;

class CRezDirHash : public CBaseHashItem {
 public:
  CRezDir* m_pDir = nullptr;
};

class CRezTypeHash : public CBaseHashItem {
 public:
  CRezType* m_pType = nullptr;
};

class CRezItmHashByName : public CBaseHashItem {
 public:
  CRezItm* m_pItm = nullptr;
};

class CRezItm {
 public:
  const char* GetName() const { return m_sName.c_str(); }
  DWORD GetType() const;
  DWORD GetSize() const { return m_nSize; }
  DWORD GetTime() const { return m_nTime; }
  DWORD GetPos() const { return m_nPos; }
  CRezDir* GetDir() const { return m_pDir; }
  CRezType* GetTypeNode() const { return m_pType; }
  CBaseRezFile* GetFile() const { return m_pFile; }
  bool IsLoaded() const { return m_pData != nullptr; }

  // The whole data, read once and kept until Unload or until the manager closes; null for an
  // empty item or when the data cannot be read.
  BYTE* Load();
  BOOL Unload();
  // Sets the read cursor. A negative cursor makes Read return 0.
  BOOL Seek(LONG nPos);
  // Reads up to nCount bytes at the cursor (first set to nPos unless nPos is -1); the number of
  // bytes read, 0 at or past the end or on a failed read (the cursor then stays).
  DWORD Read(void* pBuf, DWORD nCount, LONG nPos = -1);

 private:
  friend class CRezMgr;
  friend class CRezDir;
  friend class CRezType;

  std::string m_sName;
  CRezType* m_pType = nullptr;
  DWORD m_nTime = 0;
  DWORD m_nSize = 0;
  CRezDir* m_pDir = nullptr;
  DWORD m_nPos = 0;
  int64_t m_nCursor = 0;
  CBaseRezFile* m_pFile = nullptr;
  BYTE* m_pData = nullptr;
  CRezItmHashByName m_Hash;
  CRezItm* m_pNextFree = nullptr;
};

class CRezType {
 public:
  static const unsigned kItemBuckets = 19;

  CRezType(CRezDir* pDir, DWORD nType);
  DWORD GetType() const { return m_nType; }
  CRezDir* GetDir() const { return m_pDir; }
  CRezItm* FindItem(const char* pName) const;
  const CBaseHash& GetItemHash() const { return m_Items; }

 private:
  friend class CRezMgr;
  friend class CRezDir;
  DWORD m_nType;
  CRezDir* m_pDir;
  CBaseHash m_Items{kItemBuckets};
  CRezTypeHash m_Hash;
};

class CRezDir {
 public:
  CRezDir(CRezMgr* pMgr, CRezDir* pParent, const std::string& name, DWORD nPos, DWORD nSize,
          DWORD nTime, unsigned nDirBuckets, unsigned nTypeBuckets);
  ~CRezDir();
  CRezDir(const CRezDir&) = delete;
  CRezDir& operator=(const CRezDir&) = delete;

  const char* GetDirName() const { return m_sName.c_str(); }
  CRezDir* GetParentDir() const { return m_pParent; }
  CRezMgr* GetMgr() const { return m_pMgr; }
  DWORD GetTime() const { return m_nTime; }
  DWORD GetBlockPos() const { return m_nPos; }
  DWORD GetBlockSize() const { return m_nSize; }

  // Lookups below this directory (see the path rules above).
  CRezDir* GetDir(const char* pPath);
  CRezItm* GetRezItem(const char* pPath, DWORD nType);
  CRezItm* GetRezItemByFileName(const char* pPath);

  CRezDir* GetSubDir(const char* pName) const;
  CRezType* FindType(DWORD nType) const;
  CRezItm* FindItem(const char* pName, DWORD nType) const;

  // Enumeration in hash order; null at the end.
  CRezDir* GetFirstSubDir() const;
  CRezDir* GetNextSubDir(const CRezDir* pPrev) const;
  CRezType* GetFirstType() const;
  CRezType* GetNextType(const CRezType* pPrev) const;
  CRezItm* GetFirstItem(const CRezType* pType) const;
  CRezItm* GetNextItem(const CRezItm* pPrev) const;

  const CBaseHash& GetSubDirHash() const { return m_SubDirs; }
  const CBaseHash& GetTypeHash() const { return m_Types; }

 private:
  friend class CRezMgr;
  CRezMgr* m_pMgr;
  CRezDir* m_pParent;
  std::string m_sName;
  DWORD m_nPos;
  DWORD m_nSize;
  DWORD m_nTime;
  CBaseHash m_SubDirs;
  CBaseHash m_Types;
  CRezDirHash m_Hash;
};

class CRezMgr {
 public:
  static const unsigned kDirBuckets = 5;
  static const unsigned kTypeBuckets = 9;
  static const unsigned kItemsPerBlock = 100;
  static const unsigned kHeaderSize = 168;
  // Directory nesting read from an archive stops here (a block that lists an ancestor would
  // otherwise recurse without end).
  static const int kMaxDirDepth = 64;

  CRezMgr();
  ~CRezMgr();
  CRezMgr(const CRezMgr&) = delete;
  CRezMgr& operator=(const CRezMgr&) = delete;

  // Opens the primary archive: a packed file, or a folder read as an archive. Only read-only
  // opening is supported; 1 once the header is valid (a directory block that cannot be read
  // leaves that part of the tree empty and is logged).
  BOOL Open(const char* pPath, BOOL bReadOnly = TRUE, BOOL bCreate = FALSE);
  // Merges another archive file or folder into the open tree; with bOverwrite its items replace
  // same-named ones of the same type.
  BOOL OpenAdditional(const char* pPath, BOOL bOverwrite = FALSE);
  // The memory forms read an archive image of nSize bytes, which must outlive the manager's use.
  BOOL OpenFromMemory(const void* pImage, size_t nSize);
  BOOL OpenAdditionalFromMemory(const void* pImage, size_t nSize, BOOL bOverwrite = FALSE);
  // The embedded forms find a blob of the program's resource table (type "REZFILE" by default).
  BOOL OpenFromResource(HINSTANCE hInst, const char* pName, const char* pType = nullptr);
  BOOL OpenAdditionalFromResource(HINSTANCE hInst, const char* pName, BOOL bOverwrite = FALSE,
                                  const char* pType = nullptr);
  BOOL Close();

  bool IsOpen() const { return m_pRoot != nullptr; }
  // The first fault met while reading the archives opened since Open (a directory block that
  // cannot be read, a damaged record, an item outside its file, a folder entry skipped); empty
  // when everything was read whole. Reading goes on past a fault, so a lenient reader can ignore
  // this and a strict one refuse the archive.
  const std::string& GetProblem() const { return m_sProblem; }
  CRezDir* GetRootDir() const { return m_pRoot; }
  const char* GetTitle() const { return m_sTitle.c_str(); }
  const char* GetPath() const { return m_sPath.c_str(); }

  CRezDir* GetDir(const char* pPath) { return m_pRoot ? m_pRoot->GetDir(pPath) : nullptr; }
  CRezItm* GetRezItem(const char* pPath, DWORD nType) {
    return m_pRoot ? m_pRoot->GetRezItem(pPath, nType) : nullptr;
  }
  CRezItm* GetRezItemByFileName(const char* pPath) {
    return m_pRoot ? m_pRoot->GetRezItemByFileName(pPath) : nullptr;
  }

  // "WAV" <-> 0x00574156: the first character is the most significant non-zero byte. A text
  // longer than four characters uses its first four. A null text gives 0.
  static DWORD StringToType(const char* pText);
  // Writes the code's non-zero bytes from the most significant down into pBuf (at least 5
  // bytes), terminated; an empty text for 0. Returns pBuf.
  static char* TypeToString(DWORD nType, char* pBuf);
  static bool IsNameChar(char c);

 private:
  friend class CRezDir;
  friend class CRezItm;

  struct Header {
    std::string title;
    DWORD nRootPos = 0, nRootSize = 0, nRootTime = 0, nWritePos = 0, nTime = 0;
    DWORD nMax[4] = {0, 0, 0, 0};
    BYTE nFlags = 0;
  };

  BOOL OpenArchive(std::unique_ptr<CBaseRezFile> file, bool bPrimary, bool bOverwrite);
  BOOL OpenFolder(const char* pPath, bool bPrimary, bool bOverwrite);
  BOOL OpenMemory(const void* pImage, size_t nSize, bool bPrimary, bool bOverwrite,
                  const std::string& name);
  static bool FindBlob(HINSTANCE hInst, const char* pName, const char* pType, const void*& data,
                       size_t& size);
  bool ReadHeader(CBaseRezFile* pFile, Header& header);
  // blocks: the positions of the directory blocks being read, outermost first.
  bool ReadDirTree(CRezDir* pDir, CBaseRezFile* pFile, DWORD nPos, DWORD nSize, bool bOverwrite,
                   std::vector<DWORD>& blocks, int64_t& nBudget);
  // Logs a fault and keeps it when it is the first.
  void NoteProblem(const char* pFormat, ...) QEL_PRINTF_FORMAT(2, 3);
  // ancestors: the disk identities of the folders being scanned, outermost first.
  bool ScanFolder(CRezDir* pDir, class CRezFileDirectoryEmulation* pFolder,
                  const std::string& path, bool bOverwrite,
                  std::vector<std::pair<uint64_t, uint64_t>>& ancestors);
  CRezDir* AddSubDir(CRezDir* pParent, const std::string& name, DWORD nPos, DWORD nSize,
                     DWORD nTime);
  CRezType* GetOrAddType(CRezDir* pDir, DWORD nType);
  // Adds an item unless one of that name exists; with bOverwrite the old one is replaced.
  void MergeItem(CRezType* pType, const std::string& name, DWORD nTime, DWORD nSize, DWORD nPos,
                 CBaseRezFile* pFile, bool bOverwrite);
  CRezItm* AllocItem();
  void FreeItem(CRezItm* pItm);
  void DeleteDir(CRezDir* pDir);
  void AddFile(CBaseRezFile* pFile, bool bPrimary);

  CRezDir* m_pRoot = nullptr;
  CVirtBaseList m_Files;
  CBaseRezFile* m_pPrimary = nullptr;
  std::string m_sPath;
  std::string m_sTitle;
  std::string m_sProblem;
  Header m_Header;
  BOOL m_bReadOnly = TRUE;
  std::vector<std::unique_ptr<CRezItm[]>> m_ItemBlocks;
  CRezItm* m_pFreeItems = nullptr;
};

// Case-insensitive (ASCII) equality of two names.
bool RezNameEqual(const char* a, const char* b);
