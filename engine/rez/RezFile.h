// The archive file kinds the archive manager reads from: a packed file on disk, an image in
// memory, and a folder read as if it were an archive (each of its files a single-file object).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/BaseList.h"
#include "platform/QelTypes.h"

class CRezFileDirectoryEmulation;

class CBaseRezFile : public CVirtBaseListItem {
 public:
  CBaseRezFile() = default;
  ~CBaseRezFile() override = default;
  CBaseRezFile(const CBaseRezFile&) = delete;
  CBaseRezFile& operator=(const CBaseRezFile&) = delete;

  // Reads nCount bytes at nPos + nOffset into pBuf; the number of bytes read (0 on failure).
  virtual DWORD Read(DWORD nPos, DWORD nOffset, DWORD nCount, void* pBuf) = 0;
  virtual BOOL Open(const char* pPath, BOOL bReadOnly, BOOL bCreate) = 0;
  virtual BOOL Close() = 0;

  // Length of the archive data when it is known, else -1. Directory blocks and item data are
  // checked against it before anything is allocated for them.
  virtual int64_t GetLength() const { return -1; }

  // What log lines call this archive (its path, or the memory image's name).
  const std::string& GetDisplayName() const { return m_sDisplayName; }
  void SetDisplayName(const std::string& name) { m_sDisplayName = name; }

 protected:
  std::string m_sDisplayName;
};

// A packed archive file. Sequential reads skip the seek when the file already stands there.
class CRezFile : public CBaseRezFile {
 public:
  ~CRezFile() override;
  DWORD Read(DWORD nPos, DWORD nOffset, DWORD nCount, void* pBuf) override;
  BOOL Open(const char* pPath, BOOL bReadOnly, BOOL bCreate) override;
  BOOL Close() override;
  int64_t GetLength() const override { return m_nLength; }

 private:
  FILE* m_pFile = nullptr;
  std::string m_sPath;
  int64_t m_nCurPos = -1;  // where the file stands; -1 when unknown
  int64_t m_nLength = -1;
};

// An archive image in memory; reads are bounded by the image's size.
class CRezFileMemory : public CBaseRezFile {
 public:
  DWORD Read(DWORD nPos, DWORD nOffset, DWORD nCount, void* pBuf) override;
  BOOL Open(const char*, BOOL, BOOL) override { return FALSE; }
  BOOL Close() override;
  int64_t GetLength() const override { return m_pImage ? static_cast<int64_t>(m_nSize) : -1; }
  void SetMemory(const void* pImage, size_t nSize);

 private:
  const BYTE* m_pImage = nullptr;
  size_t m_nSize = 0;
};

// One file of a folder archive: opened on demand when read, through its folder's open-file limit.
class CRezFileSingleFile : public CBaseRezFile {
 public:
  CRezFileSingleFile(CRezFileDirectoryEmulation* pOwner, const std::string& path);
  ~CRezFileSingleFile() override;
  DWORD Read(DWORD nPos, DWORD nOffset, DWORD nCount, void* pBuf) override;
  BOOL Open(const char*, BOOL, BOOL) override { return FALSE; }
  BOOL Close() override { return FALSE; }

  bool IsOpen() const { return m_pFile != nullptr; }
  const std::string& GetPath() const { return m_sPath; }
  CRezFileDirectoryEmulation* GetOwner() const { return m_pOwner; }

 private:
  friend class CRezFileDirectoryEmulation;
  bool OpenFile();
  void CloseFile();

  CRezFileDirectoryEmulation* m_pOwner;
  std::string m_sPath;
  FILE* m_pFile = nullptr;
};

// A folder read as an archive. It owns the single-file objects of its items and keeps at most
// four of them open at once: before one more is opened, the one opened longest ago is closed.
class CRezFileDirectoryEmulation : public CBaseRezFile {
 public:
  static const unsigned kMaxOpenBeyondNew = 3;

  ~CRezFileDirectoryEmulation() override;
  DWORD Read(DWORD, DWORD, DWORD, void*) override { return 0; }
  BOOL Open(const char* pPath, BOOL bReadOnly, BOOL bCreate) override;
  BOOL Close() override;

  // A new (closed) single-file object for a file of the folder.
  CRezFileSingleFile* AddFile(const std::string& path);
  unsigned GetOpenCount() const { return m_OpenFiles.GetCount(); }

 private:
  friend class CRezFileSingleFile;
  void OnOpening();                               // makes room under the open-file limit
  void MoveToOpen(CRezFileSingleFile* pFile);     // after a file was opened
  void MoveToClosed(CRezFileSingleFile* pFile);   // after a file was closed

  CVirtBaseList m_OpenFiles;
  CVirtBaseList m_ClosedFiles;
  BOOL m_bReadOnly = TRUE;
  BOOL m_bCreate = FALSE;
};
