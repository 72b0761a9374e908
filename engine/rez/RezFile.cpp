/*
 * Supplies bytes at a given position from a packed file, a memory image or the loose files of a
 * folder. A folder keeps its files in an open and a closed list: a read opens its file on demand,
 * which may first close another, and the file moves between the lists as its handle comes and
 * goes. Reads may return fewer bytes than asked for, so callers loop until they have enough or get
 * 0.
 */
#include "engine/rez/RezFile.h"

#include <cstring>

#include "platform/QelDiskName.h"

// ---------------------------------------------------------------------------------------------
// CRezFile

CRezFile::~CRezFile() { Close(); }

BOOL CRezFile::Open(const char* pPath, BOOL bReadOnly, BOOL bCreate) {
  if (!pPath) return FALSE;
  // The archive is only ever read; writing modes are refused in read-only mode.
  if (bCreate || !bReadOnly) return FALSE;
  // Comes after the mode checks, so a refused mode leaves an already open archive alone.
  Close();
  m_pFile = QelFopen(pPath, "rb");
  if (!m_pFile) return FALSE;
  m_sPath = pPath;
  m_nCurPos = -1;
  m_nLength = -1;
  // Measuring leaves the stream at its end; m_nCurPos stays -1, which makes the first Read seek.
  if (std::fseek(m_pFile, 0, SEEK_END) == 0) {
    long end = std::ftell(m_pFile);
    if (end >= 0) m_nLength = end;
  }
  if (m_nLength < 0) {
    Close();
    return FALSE;
  }
  return TRUE;
}

BOOL CRezFile::Close() {
  BOOL ok = TRUE;
  if (m_pFile) ok = std::fclose(m_pFile) == 0;
  m_pFile = nullptr;
  m_sPath.clear();
  m_nCurPos = -1;
  m_nLength = -1;
  return ok;
}

DWORD CRezFile::Read(DWORD nPos, DWORD nOffset, DWORD nCount, void* pBuf) {
  if (!m_pFile || !pBuf || nCount == 0) return 0;
  // Summed in 64 bits, since two DWORDs could wrap around to a low position.
  int64_t where = static_cast<int64_t>(nPos) + nOffset;
  if (where >= m_nLength) return 0;
  if (where != m_nCurPos) {
    if (std::fseek(m_pFile, static_cast<long>(where), SEEK_SET) != 0) {
      m_nCurPos = -1;
      return 0;
    }
    m_nCurPos = where;
  }
  size_t got = std::fread(pBuf, 1, nCount, m_pFile);
  // After a failed read the stream position is unknown, so the next Read must seek again.
  if (got == 0) {
    m_nCurPos = -1;
    return 0;
  }
  m_nCurPos += static_cast<int64_t>(got);
  return static_cast<DWORD>(got);
}

// ---------------------------------------------------------------------------------------------
// CRezFileMemory

void CRezFileMemory::SetMemory(const void* pImage, size_t nSize) {
  // The image is borrowed, not copied: it must stay allocated until Close or the next SetMemory.
  m_pImage = static_cast<const BYTE*>(pImage);
  m_nSize = pImage ? nSize : 0;
}

BOOL CRezFileMemory::Close() {
  m_pImage = nullptr;
  m_nSize = 0;
  return TRUE;
}

DWORD CRezFileMemory::Read(DWORD nPos, DWORD nOffset, DWORD nCount, void* pBuf) {
  if (!m_pImage || !pBuf) return 0;
  uint64_t where = static_cast<uint64_t>(nPos) + nOffset;
  if (where >= m_nSize) return 0;
  uint64_t left = m_nSize - where;
  // With 100 bytes in the image and a start at 90, a request for 20 is cut to the 10 left.
  DWORD n = nCount < left ? nCount : static_cast<DWORD>(left);
  std::memcpy(pBuf, m_pImage + where, n);
  return n;
}

// ---------------------------------------------------------------------------------------------
// CRezFileSingleFile

CRezFileSingleFile::CRezFileSingleFile(CRezFileDirectoryEmulation* pOwner, const std::string& path)
    : m_pOwner(pOwner), m_sPath(path) {
  m_sDisplayName = path;
}

CRezFileSingleFile::~CRezFileSingleFile() {
  if (m_pFile) std::fclose(m_pFile);
}

bool CRezFileSingleFile::OpenFile() {
  if (m_pFile) return true;
  // Room is made before the open, but the list changes only after it succeeds, so a file that
  // can't be opened stays in the closed list.
  m_pOwner->OnOpening();
  m_pFile = QelFopen(m_sPath.c_str(), "rb");
  if (!m_pFile) return false;
  m_pOwner->MoveToOpen(this);
  return true;
}

void CRezFileSingleFile::CloseFile() {
  if (!m_pFile) return;
  std::fclose(m_pFile);
  m_pFile = nullptr;
  m_pOwner->MoveToClosed(this);
}

DWORD CRezFileSingleFile::Read(DWORD nPos, DWORD nOffset, DWORD nCount, void* pBuf) {
  if (!pBuf || nCount == 0 || !OpenFile()) return 0;
  uint64_t where = static_cast<uint64_t>(nPos) + nOffset;
  if (std::fseek(m_pFile, static_cast<long>(where), SEEK_SET) != 0) return 0;
  return static_cast<DWORD>(std::fread(pBuf, 1, nCount, m_pFile));
}

// ---------------------------------------------------------------------------------------------
// CRezFileDirectoryEmulation

CRezFileDirectoryEmulation::~CRezFileDirectoryEmulation() {
  // Close moves the open files to the closed list, so the loop below finds all of them there.
  Close();
  while (CBaseListItem* item = m_ClosedFiles.GetFirst()) {
    m_ClosedFiles.Remove(item);
    delete static_cast<CRezFileSingleFile*>(item);
  }
}

BOOL CRezFileDirectoryEmulation::Open(const char* pPath, BOOL bReadOnly, BOOL bCreate) {
  m_bReadOnly = bReadOnly;
  m_bCreate = bCreate;
  if (pPath) m_sDisplayName = pPath;
  return TRUE;
}

BOOL CRezFileDirectoryEmulation::Close() {
  // CloseFile takes the file off this list, which is what ends the loop.
  while (CBaseListItem* item = m_OpenFiles.GetFirst())
    static_cast<CRezFileSingleFile*>(item)->CloseFile();
  return TRUE;
}

CRezFileSingleFile* CRezFileDirectoryEmulation::AddFile(const std::string& path) {
  CRezFileSingleFile* file = new CRezFileSingleFile(this, path);
  m_ClosedFiles.AddTail(file);
  return file;
}

void CRezFileDirectoryEmulation::OnOpening() {
  // With four open, the first is closed and three remain, leaving room for the new one. The order
  // is that of opening; reading a file again doesn't move it back.
  while (m_OpenFiles.GetCount() > kMaxOpenBeyondNew)
    static_cast<CRezFileSingleFile*>(m_OpenFiles.GetFirst())->CloseFile();
}

void CRezFileDirectoryEmulation::MoveToOpen(CRezFileSingleFile* pFile) {
  m_ClosedFiles.Remove(pFile);
  m_OpenFiles.AddTail(pFile);
}

void CRezFileDirectoryEmulation::MoveToClosed(CRezFileSingleFile* pFile) {
  m_OpenFiles.Remove(pFile);
  m_ClosedFiles.AddTail(pFile);
}
