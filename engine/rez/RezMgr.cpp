/*
 * Builds one directory tree in memory from packed archives, memory images, resources and folders,
 * and finds and reads the items in it. An open registers its source in m_Files and fills the tree
 * through ReadDirTree or ScanFolder, both of which add items through MergeItem. The primary open
 * creates the root; additional ones merge into it, with bOverwrite deciding between items of the
 * same name and type. An item stores its source and position and reads its bytes only on request,
 * so sources and tree live together until Close. Item records come from a free list and are
 * reused.
 */
#include "engine/rez/RezMgr.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/QelDiskName.h"
#include "platform/QelFileInfo.h"
#include "platform/QelResource.h"
#include "engine/rez/RezFile.h"
#include "engine/core/QelLog.h"

namespace {

const size_t kMaxComponent = 1023;  // a path component is cut here
const size_t kMaxItemPath = 1023;   // an item path this long or longer finds nothing
const size_t kMaxScanPath = 259;    // the longest folder or file path a folder scan builds

// ASCII only and independent of the locale; other bytes pass through unchanged.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

// The length serves as hash, so spellings that differ only in case share a bucket, as the
// case-blind comparison in the lookups requires. A hash over the characters would have to fold
// case first.
DWORD TextHash(const char* pText) { return static_cast<DWORD>(std::strlen(pText)); }

// Built from single bytes, so p needs no alignment and the host's byte order doesn't matter: 01 02
// 00 00 gives 513.
DWORD ReadLe32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// The index of the first NUL in [from, end), or end when there is none.
size_t FindNul(const BYTE* p, size_t from, size_t end) {
  while (from < end && p[from] != 0) ++from;
  // A start at end returns end at once; ReadDirTree counts on this when a name's NUL is the last
  // byte of a block.
  return from;
}

}  // namespace

bool RezNameEqual(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // If one text ends first, its NUL differs from the other's character, so neither is read past
    // its end.
    if (UpperAscii(*a) != UpperAscii(*b)) return false;
    if (*a == 0) return true;
  }
}

// ---------------------------------------------------------------------------------------------
// CRezItm

DWORD CRezItm::GetType() const { return m_pType ? m_pType->GetType() : 0; }

// Reads the whole item once and keeps it; later calls return the same pointer. The item owns the
// data until Unload or FreeItem, and an empty item gives null.
BYTE* CRezItm::Load() {
  if (m_pData) return m_pData;
  if (m_nSize == 0 || !m_pFile) return nullptr;
  int64_t length = m_pFile->GetLength();
  // Checked before the allocation, so a wrong size in a directory can't ask for gigabytes. Files
  // of a folder report length -1 and skip this check.
  if (length >= 0 && static_cast<int64_t>(m_nPos) + m_nSize > length) {
    g_Log.Printf("CRezItm::Load - item %s (%u bytes at %u) lies outside %s\n", m_sName.c_str(), m_nSize,
           m_nPos, m_pFile->GetDisplayName().c_str());
    return nullptr;
  }
  BYTE* data = new (std::nothrow) BYTE[m_nSize];
  if (!data) return nullptr;
  DWORD got = 0;
  while (got < m_nSize) {
    DWORD n = m_pFile->Read(m_nPos, got, m_nSize - got, data + got);
    if (n == 0) break;
    got += n;
  }
  if (got < m_nSize) {
    g_Log.Printf("CRezItm::Load - short read of item %s from %s\n", m_sName.c_str(),
           m_pFile->GetDisplayName().c_str());
    delete[] data;
    return nullptr;
  }
  // Set only after a complete read, so m_pData never points to partial data.
  m_pData = data;
  return m_pData;
}

BOOL CRezItm::Unload() {
  delete[] m_pData;
  m_pData = nullptr;
  return TRUE;
}

// Takes any position; Read is what turns down one that is negative or at or past the end.
BOOL CRezItm::Seek(LONG nPos) {
  m_nCursor = nPos;
  return TRUE;
}

DWORD CRezItm::Read(void* pBuf, DWORD nCount, LONG nPos) {
  // -1 continues at the cursor. Another position moves the cursor even if nothing can be read
  // there.
  if (nPos != -1) {
    // A negative position would start the copy before the data.
    if (nPos < 0) return 0;
    m_nCursor = nPos;
  }
  if (!pBuf || m_nCursor < 0 || m_nCursor >= static_cast<int64_t>(m_nSize)) return 0;
  // A 10-byte item with the cursor at 8 gives 2 bytes for a request of 5; the cursor then stands
  // at 10 and the next read returns 0.
  DWORD left = m_nSize - static_cast<DWORD>(m_nCursor);
  DWORD n = nCount < left ? nCount : left;
  if (n == 0) return 0;
  if (m_pData) {
    std::memcpy(pBuf, m_pData + m_nCursor, n);
  } else {
    if (!m_pFile) return 0;
    DWORD got = 0;
    while (got < n) {
      DWORD part = m_pFile->Read(m_nPos, static_cast<DWORD>(m_nCursor) + got, n - got,
                                 static_cast<BYTE*>(pBuf) + got);
      // A failure part way returns 0 and leaves the cursor where it was, though pBuf may already
      // be partly written.
      if (part == 0) return 0;
      got += part;
    }
  }
  m_nCursor += n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// CRezType

CRezType::CRezType(CRezDir* pDir, DWORD nType) : m_nType(nType), m_pDir(pDir) {
  // The way back from the hash node to its object; lookups and iteration get nodes from the table
  // and follow this pointer.
  m_Hash.m_pType = this;
}

CRezItm* CRezType::FindItem(const char* pName) const {
  if (!pName) return nullptr;
  // One bucket is enough because MergeItem inserts with the same TextHash; the two must stay in
  // step.
  const CBaseList& bucket = m_Items.GetBucket(m_Items.BucketOf(TextHash(pName)));
  for (CBaseListItem* node = bucket.GetFirst(); node; node = node->GetNext()) {
    CRezItm* itm = static_cast<CRezItmHashByName*>(node)->m_pItm;
    if (RezNameEqual(itm->GetName(), pName)) return itm;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// CRezDir

CRezDir::CRezDir(CRezMgr* pMgr, CRezDir* pParent, const std::string& name, DWORD nPos,
                 DWORD nSize, DWORD nTime, unsigned nDirBuckets, unsigned nTypeBuckets)
    : m_pMgr(pMgr),
      m_pParent(pParent),
      m_sName(name),
      m_nPos(nPos),
      m_nSize(nSize),
      m_nTime(nTime),
      m_SubDirs(nDirBuckets),
      m_Types(nTypeBuckets) {
  m_Hash.m_pDir = this;
}

// Frees no subdirectories, types or items itself: CRezMgr::DeleteDir empties a directory before
// deleting it.
CRezDir::~CRezDir() = default;

CRezDir* CRezDir::GetSubDir(const char* pName) const {
  if (!pName) return nullptr;
  const CBaseList& bucket = m_SubDirs.GetBucket(m_SubDirs.BucketOf(TextHash(pName)));
  for (CBaseListItem* node = bucket.GetFirst(); node; node = node->GetNext()) {
    CRezDir* dir = static_cast<CRezDirHash*>(node)->m_pDir;
    if (RezNameEqual(dir->GetDirName(), pName)) return dir;
  }
  return nullptr;
}

CRezType* CRezDir::FindType(DWORD nType) const {
  const CBaseList& bucket = m_Types.GetBucket(m_Types.BucketOf(nType));
  for (CBaseListItem* node = bucket.GetFirst(); node; node = node->GetNext()) {
    CRezType* type = static_cast<CRezTypeHash*>(node)->m_pType;
    if (type->GetType() == nType) return type;
  }
  return nullptr;
}

CRezItm* CRezDir::FindItem(const char* pName, DWORD nType) const {
  CRezType* type = FindType(nType);
  return type ? type->FindItem(pName) : nullptr;
}

CRezDir* CRezDir::GetDir(const char* pPath) {
  if (!pPath) return nullptr;
  const char* p = pPath;
  // One leading separator is skipped if more text follows. A lone "/" stays, gives an empty
  // component and so null: this call never returns the directory it starts from.
  if (p[0] && p[1] && !CRezMgr::IsNameChar(p[0])) ++p;
  CRezDir* dir = this;
  char comp[kMaxComponent + 1];
  for (;;) {
    size_t n = 0;
    while (*p && CRezMgr::IsNameChar(*p) && n < kMaxComponent) comp[n++] = *p++;
    comp[n] = 0;
    if (n == 0) return nullptr;
    dir = dir->GetSubDir(comp);
    if (!dir) return nullptr;
    while (*p && !CRezMgr::IsNameChar(*p)) ++p;
    // Trailing and repeated separators don't matter: "A//B/" finds the same directory as "A/B".
    if (!*p) return dir;
  }
}

CRezItm* CRezDir::GetRezItem(const char* pPath, DWORD nType) {
  if (!pPath) return nullptr;
  size_t len = std::strlen(pPath);
  if (len >= kMaxItemPath) return nullptr;
  const char* p = pPath;
  if (len > 1 && !CRezMgr::IsNameChar(p[0])) {
    ++p;
    --len;
  }
  // Finds the last separator: in "DATA/MAPS/L1" it is at 9, so the name is "L1" and the directory
  // path "DATA/MAPS".
  long last = -1;
  for (size_t i = 0; i < len; ++i)
    if (!CRezMgr::IsNameChar(p[i])) last = static_cast<long>(i);
  const char* name = p + last + 1;
  // A separator at position 1 or earlier: the item is in this directory itself (a one-letter
  // first directory is not used).
  if (last <= 1) return FindItem(name, nType);
  std::string dirPath(p, static_cast<size_t>(last));
  CRezDir* dir = GetDir(dirPath.c_str());
  return dir ? dir->FindItem(name, nType) : nullptr;
}

CRezItm* CRezDir::GetRezItemByFileName(const char* pPath) {
  if (!pPath) return nullptr;
  std::string path(pPath);
  size_t compStart = 0;
  for (size_t i = 0; i < path.size(); ++i)
    if (!CRezMgr::IsNameChar(path[i])) compStart = i + 1;
  size_t dot = path.rfind('.');
  DWORD type = 0;
  // A dot counts only in the last component. "INFO/GAME.QVF" has its dot at 9, past the
  // component's start at 5, and becomes "INFO/GAME" with type QVF; "A.B/NAME" keeps its whole path
  // and gets type 0.
  if (dot != std::string::npos && dot >= compStart) {
    type = CRezMgr::StringToType(Upper(path.substr(dot + 1)).c_str());
    path.resize(dot);
  }
  return GetRezItem(path.c_str(), type);
}

CRezDir* CRezDir::GetFirstSubDir() const {
  CBaseHashItem* node = m_SubDirs.GetFirst();
  return node ? static_cast<CRezDirHash*>(node)->m_pDir : nullptr;
}

// Steps on from the hash node inside pPrev, so pPrev must still be in the table. A loop that
// removes entries has to start again from the first, as DeleteDir does.
CRezDir* CRezDir::GetNextSubDir(const CRezDir* pPrev) const {
  if (!pPrev) return nullptr;
  CBaseHashItem* node = m_SubDirs.GetNext(&pPrev->m_Hash);
  return node ? static_cast<CRezDirHash*>(node)->m_pDir : nullptr;
}

CRezType* CRezDir::GetFirstType() const {
  CBaseHashItem* node = m_Types.GetFirst();
  return node ? static_cast<CRezTypeHash*>(node)->m_pType : nullptr;
}

CRezType* CRezDir::GetNextType(const CRezType* pPrev) const {
  if (!pPrev) return nullptr;
  CBaseHashItem* node = m_Types.GetNext(&pPrev->m_Hash);
  return node ? static_cast<CRezTypeHash*>(node)->m_pType : nullptr;
}

CRezItm* CRezDir::GetFirstItem(const CRezType* pType) const {
  if (!pType) return nullptr;
  CBaseHashItem* node = pType->m_Items.GetFirst();
  return node ? static_cast<CRezItmHashByName*>(node)->m_pItm : nullptr;
}

// Stays within the type of pPrev and returns null after its last item; going through a whole
// directory takes an outer loop over the types.
CRezItm* CRezDir::GetNextItem(const CRezItm* pPrev) const {
  if (!pPrev || !pPrev->m_pType) return nullptr;
  CBaseHashItem* node = pPrev->m_pType->m_Items.GetNext(&pPrev->m_Hash);
  return node ? static_cast<CRezItmHashByName*>(node)->m_pItm : nullptr;
}

// ---------------------------------------------------------------------------------------------
// CRezMgr

CRezMgr::CRezMgr() = default;

CRezMgr::~CRezMgr() { Close(); }

// Characters outside these ranges separate path components. The first range ends at '.', so a dot
// belongs to a name while '/', the next code, splits.
bool CRezMgr::IsNameChar(char c) {
  return (c >= 0x20 && c <= 0x2E) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

// Packs up to four characters, the first one highest: "QVF" becomes 0x515646. Further characters
// are ignored, and an empty text gives 0.
DWORD CRezMgr::StringToType(const char* pText) {
  if (!pText) return 0;
  DWORD code = 0;
  for (int i = 0; i < 4 && pText[i]; ++i) code = (code << 8) | static_cast<BYTE>(pText[i]);
  return code;
}

// The reverse of StringToType. Zero bytes are left out, so 0x515646 gives "QVF" again; pBuf needs
// room for five characters.
char* CRezMgr::TypeToString(DWORD nType, char* pBuf) {
  if (!pBuf) return pBuf;
  int n = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((nType >> shift) & 0xFF);
    if (c) pBuf[n++] = c;
  }
  pBuf[n] = 0;
  return pBuf;
}

// The list takes ownership; Close deletes the file.
void CRezMgr::AddFile(CBaseRezFile* pFile, bool bPrimary) {
  m_Files.AddTail(pFile);
  if (bPrimary) m_pPrimary = pFile;
}

BOOL CRezMgr::Open(const char* pPath, BOOL bReadOnly, BOOL bCreate) {
  // One primary archive at a time: a second Open fails until Close.
  if (!pPath || !bReadOnly || IsOpen()) return FALSE;
  if (bCreate) {
    // A new archive needs write access, which read-only mode never grants.
    return FALSE;
  }
  if (QelIsDirectory(pPath)) {
    if (!OpenFolder(pPath, true, false)) return FALSE;
  } else {
    std::unique_ptr<CRezFile> file(new CRezFile);
    if (!file->Open(pPath, TRUE, FALSE)) {
      g_Log.Printf("CRezMgr::Open - can't open %s\n", pPath);
      return FALSE;
    }
    // CRezFile::Open doesn't set the display name, which the messages about this archive print.
    file->SetDisplayName(pPath);
    if (!OpenArchive(std::move(file), true, false)) return FALSE;
  }
  m_sPath = pPath;
  return TRUE;
}

BOOL CRezMgr::OpenAdditional(const char* pPath, BOOL bOverwrite) {
  // An additional archive merges into the existing root, so a primary must be open first.
  if (!pPath || !m_bReadOnly || !IsOpen()) return FALSE;
  if (QelIsDirectory(pPath)) return OpenFolder(pPath, false, bOverwrite != 0);
  std::unique_ptr<CRezFile> file(new CRezFile);
  if (!file->Open(pPath, TRUE, FALSE)) {
    g_Log.Printf("CRezMgr::OpenAdditional - can't open %s\n", pPath);
    return FALSE;
  }
  file->SetDisplayName(pPath);
  return OpenArchive(std::move(file), false, bOverwrite != 0);
}

BOOL CRezMgr::OpenFromMemory(const void* pImage, size_t nSize) {
  return !IsOpen() && OpenMemory(pImage, nSize, true, false, "memory archive");
}

BOOL CRezMgr::OpenAdditionalFromMemory(const void* pImage, size_t nSize, BOOL bOverwrite) {
  return m_bReadOnly && IsOpen() &&
         OpenMemory(pImage, nSize, false, bOverwrite != 0, "memory archive");
}

BOOL CRezMgr::OpenFromResource(HINSTANCE hInst, const char* pName, const char* pType) {
  const void* data = nullptr;
  size_t size = 0;
  // IsOpen is tested here because OpenMemory itself doesn't check it and would replace the root.
  if (IsOpen() || !FindBlob(hInst, pName, pType, data, size)) return FALSE;
  return OpenMemory(data, size, true, false, std::string("resource ") + pName);
}

BOOL CRezMgr::OpenAdditionalFromResource(HINSTANCE hInst, const char* pName, BOOL bOverwrite,
                                         const char* pType) {
  const void* data = nullptr;
  size_t size = 0;
  if (!m_bReadOnly || !IsOpen() || !FindBlob(hInst, pName, pType, data, size)) return FALSE;
  return OpenMemory(data, size, false, bOverwrite != 0, std::string("resource ") + pName);
}

bool CRezMgr::FindBlob(HINSTANCE hInst, const char* pName, const char* pType, const void*& data,
                       size_t& size) {
  // A missing or empty resource is refused.
  return pName && QelFindResource(hInst, pName, pType ? pType : "REZFILE", &data, &size) &&
         size > 0;
}

BOOL CRezMgr::OpenMemory(const void* pImage, size_t nSize, bool bPrimary, bool bOverwrite,
                         const std::string& name) {
  if (!pImage) return FALSE;
  std::unique_ptr<CRezFileMemory> file(new CRezFileMemory);
  // Only the pointer is kept, so the caller's image must outlive this manager's use of it, up to
  // Close.
  file->SetMemory(pImage, nSize);
  file->SetDisplayName(name);
  return OpenArchive(std::move(file), bPrimary, bOverwrite);
}

// Closes and deletes the sources, then the tree. Items still hold pointers to deleted files at
// that moment, which works because FreeItem only clears them. The result is that of closing the
// primary file.
BOOL CRezMgr::Close() {
  BOOL result = TRUE;
  // The primary file is first in the list.
  while (CBaseListItem* node = m_Files.GetFirst()) {
    CBaseRezFile* file = static_cast<CBaseRezFile*>(node);
    m_Files.Remove(file);
    BOOL closed = file->Close();
    if (file == m_pPrimary) result = closed;
    delete file;
  }
  m_pPrimary = nullptr;
  if (m_pRoot) DeleteDir(m_pRoot);
  m_pRoot = nullptr;
  m_sPath.clear();
  m_sTitle.clear();
  m_sProblem.clear();
  // Opening a folder sets no header, so the values of the previous archive would otherwise live
  // on.
  m_Header = Header();
  return result;
}

// Logs each problem but keeps only the first in m_sProblem until Close. Text beyond 1023
// characters is cut.
void CRezMgr::NoteProblem(const char* pFormat, ...) {
  char text[1024];
  va_list args;
  va_start(args, pFormat);
  std::vsnprintf(text, sizeof text, pFormat, args);
  va_end(args);
  // Printed through "%s" because the finished text may hold percent signs from file or item names.
  g_Log.Printf("%s", text);
  if (m_sProblem.empty()) {
    m_sProblem = text;
    while (!m_sProblem.empty() && m_sProblem.back() == '\n') m_sProblem.pop_back();
  }
}

bool CRezMgr::ReadHeader(CBaseRezFile* pFile, Header& header) {
  BYTE raw[kHeaderSize];
  DWORD got = 0;
  while (got < kHeaderSize) {
    DWORD n = pFile->Read(0, got, kHeaderSize - got, raw + got);
    if (n == 0) break;
    got += n;
  }
  // Three marker bytes at 0, 63 and 126 and the number 1 at 127 must all match before another
  // field is believed.
  if (got < kHeaderSize || raw[0] != 0x0D || raw[63] != 0x0A || raw[126] != 0x1A ||
      ReadLe32(raw + 127) != 1) {
    g_Log.Printf("CRezMgr - %s is not an archive (bad header)\n", pFile->GetDisplayName().c_str());
    return false;
  }
  // The title field has a fixed width of 60 bytes; it ends at the first NUL, if there is one, and
  // loses its trailing spaces.
  std::string title(reinterpret_cast<const char*>(raw + 64), 60);
  size_t nul = title.find('\0');
  if (nul != std::string::npos) title.resize(nul);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  header.title = title;
  header.nRootPos = ReadLe32(raw + 131);
  header.nRootSize = ReadLe32(raw + 135);
  header.nRootTime = ReadLe32(raw + 139);
  header.nWritePos = ReadLe32(raw + 143);
  header.nTime = ReadLe32(raw + 147);
  // The four values lie at 151, 155, 159 and 163, right before the flag byte at 167.
  for (int i = 0; i < 4; ++i) header.nMax[i] = ReadLe32(raw + 151 + 4 * i);
  header.nFlags = raw[167];
  return true;
}

BOOL CRezMgr::OpenArchive(std::unique_ptr<CBaseRezFile> file, bool bPrimary, bool bOverwrite) {
  Header header;
  // An additional archive's header is checked as well: a file that is not an archive would
  // otherwise be parsed as directory blocks.
  if (!ReadHeader(file.get(), header)) return FALSE;
  // From here m_Files owns the file. Items created below point to it, so it must stay even if the
  // directory is read only in part.
  CBaseRezFile* pFile = file.release();
  AddFile(pFile, bPrimary);
  // Every directory block of a well-formed archive is read once, so together they never exceed
  // the archive's length; the budget stops blocks that list each other over and over.
  int64_t budget = pFile->GetLength();
  // The positions of the blocks on the way from the root to the one being read; ReadDirTree uses
  // it for its depth limit and to notice cycles.
  std::vector<DWORD> blocks;
  if (bPrimary) {
    m_Header = header;
    m_sTitle = header.title;
    m_pRoot = new CRezDir(this, nullptr, "", header.nRootPos, header.nRootSize, header.nRootTime,
                          kDirBuckets, kTypeBuckets);
    // Passing false for overwriting means that the first of two equal entries within the primary
    // archive stays. A damaged directory doesn't fail the open: what could be read remains usable.
    if (!ReadDirTree(m_pRoot, pFile, header.nRootPos, header.nRootSize, false, blocks, budget))
      g_Log.Printf("CRezMgr::Open - the directory of %s could not be read whole\n",
             pFile->GetDisplayName().c_str());
    return TRUE;
  }
  // The header keeps the larger value of the two archives in each slot.
  for (int i = 0; i < 4; ++i)
    if (header.nMax[i] > m_Header.nMax[i]) m_Header.nMax[i] = header.nMax[i];
  if (!ReadDirTree(m_pRoot, pFile, header.nRootPos, header.nRootSize, bOverwrite, blocks, budget))
    g_Log.Printf("CRezMgr::OpenAdditional - the directory of %s could not be read whole\n",
           pFile->GetDisplayName().c_str());
  return TRUE;
}

CRezDir* CRezMgr::AddSubDir(CRezDir* pParent, const std::string& name, DWORD nPos, DWORD nSize,
                            DWORD nTime) {
  CRezDir* dir = new CRezDir(this, pParent, name, nPos, nSize, nTime, kDirBuckets, kTypeBuckets);
  // Must use the same hash as GetSubDir, or the new directory could not be found.
  pParent->m_SubDirs.Insert(&dir->m_Hash, TextHash(dir->GetDirName()));
  return dir;
}

CRezType* CRezMgr::GetOrAddType(CRezDir* pDir, DWORD nType) {
  if (CRezType* type = pDir->FindType(nType)) return type;
  CRezType* type = new CRezType(pDir, nType);
  pDir->m_Types.Insert(&type->m_Hash, nType);
  return type;
}

void CRezMgr::MergeItem(CRezType* pType, const std::string& name, DWORD nTime, DWORD nSize,
                        DWORD nPos, CBaseRezFile* pFile, bool bOverwrite) {
  // Without bOverwrite the item already there wins. With it, the old record goes to the top of the
  // free list and AllocItem takes that same record right back, so a CRezItm pointer held from
  // before now shows the new item, and data loaded earlier is gone.
  if (CRezItm* old = pType->FindItem(name.c_str())) {
    if (!bOverwrite) return;
    pType->m_Items.Remove(&old->m_Hash);
    FreeItem(old);
  }
  CRezItm* itm = AllocItem();
  itm->m_sName = name;
  itm->m_pType = pType;
  itm->m_nTime = nTime;
  itm->m_nSize = nSize;
  itm->m_pDir = pType->GetDir();
  itm->m_nPos = nPos;
  itm->m_nCursor = 0;
  itm->m_pFile = pFile;
  itm->m_pData = nullptr;
  pType->m_Items.Insert(&itm->m_Hash, TextHash(itm->GetName()));
}

// Works in two passes: first it merges the records of one block into pDir, then it descends into
// the subdirectories that block listed. False means something was missing or damaged; entries
// merged until then stay in the tree.
bool CRezMgr::ReadDirTree(CRezDir* pDir, CBaseRezFile* pFile, DWORD nPos, DWORD nSize,
                          bool bOverwrite, std::vector<DWORD>& blocks, int64_t& nBudget) {
  // An empty directory has no block to read.
  if (nSize == 0) return true;
  const char* fileName = pFile->GetDisplayName().c_str();
  // Limits the recursion, and with it the stack used, whatever the archive contains.
  if (blocks.size() >= static_cast<size_t>(kMaxDirDepth)) {
    NoteProblem("CRezMgr - directories of %s nest deeper than %i\n", fileName, kMaxDirDepth);
    return false;
  }
  // Such a block is still read (the budget below ends the repetition), but it is a fault.
  if (std::find(blocks.begin(), blocks.end(), nPos) != blocks.end())
    NoteProblem("CRezMgr - the directory block at %u of %s lists a directory that holds it\n", nPos,
                fileName);
  if (nBudget >= 0) {
    // The budget is shared by the whole archive and checked before the allocation: with a length
    // of 1000, a block of 600 leaves 400, and a following one of 500 is refused. A negative budget
    // means the length is unknown and nothing is limited.
    if (static_cast<int64_t>(nSize) > nBudget) {
      NoteProblem("CRezMgr - directory block at %u (%u bytes) lies outside %s\n", nPos, nSize,
                  fileName);
      return false;
    }
    nBudget -= nSize;
  }

  // Position 0 marks a subdirectory as not listed by this block. pDir may hold subdirectories from
  // earlier archives whose positions belong to other files; without this reset the second pass
  // would read them from pFile.
  for (CRezDir* sub = pDir->GetFirstSubDir(); sub; sub = pDir->GetNextSubDir(sub)) sub->m_nPos = 0;

  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[nSize]);
  if (!block) return false;
  DWORD got = 0;
  while (got < nSize) {
    DWORD n = pFile->Read(nPos, got, nSize - got, block.get() + got);
    if (n == 0) break;
    got += n;
  }
  if (got < nSize) {
    NoteProblem("CRezMgr - can't read the directory block at %u (%u bytes) of %s\n", nPos, nSize,
                fileName);
    return false;
  }

  bool ok = true;
  const BYTE* p = block.get();
  size_t off = 0;
  const size_t end = nSize;
  while (off < end) {
    // Damage ends the parsing, since the start of the next record is unknown. The records before
    // it are kept and their subdirectories are still read.
    if (end - off < 4) {
      ok = false;
      break;
    }
    DWORD kind = ReadLe32(p + off);
    if (kind == 1) {
      // Four 4-byte fields plus at least the name's NUL.
      if (end - off < 17) {
        ok = false;
        break;
      }
      size_t nameAt = off + 16;
      size_t nul = FindNul(p, nameAt, end);
      if (nul == end) {
        ok = false;
        break;
      }
      std::string name(reinterpret_cast<const char*>(p + nameAt), nul - nameAt);
      DWORD subPos = ReadLe32(p + off + 4), subSize = ReadLe32(p + off + 8),
            subTime = ReadLe32(p + off + 12);
      // A directory known from an earlier archive is reused, so both contents merge; its new
      // position also makes the second pass visit it.
      if (CRezDir* sub = pDir->GetSubDir(name.c_str())) {
        sub->m_nPos = subPos;
        sub->m_nSize = subSize;
        sub->m_nTime = subTime;
      } else {
        AddSubDir(pDir, name, subPos, subSize, subTime);
      }
      // Records follow each other without padding: for "MAPS" in a record at 0, the name starts at
      // 16, its NUL is at 20 and the next record at 21.
      off = nul + 1;
    } else {
      // A kind other than 1 is read as an item: 28 fixed bytes plus the NULs of two texts.
      if (end - off < 30) {
        ok = false;
        break;
      }
      size_t nameAt = off + 28;
      size_t nameNul = FindNul(p, nameAt, end);
      if (nameNul == end) {
        ok = false;
        break;
      }
      size_t descNul = FindNul(p, nameNul + 1, end);
      if (descNul == end) {
        ok = false;
        break;
      }
      // Computed in 64 bits: a count of 0x40000000 would wrap to 0 in 32 bits and pass the check
      // below. The bytes themselves are only skipped.
      uint64_t keyBytes = 4ull * ReadLe32(p + off + 24);
      if (keyBytes > end - (descNul + 1)) {
        ok = false;
        break;
      }
      std::string name(reinterpret_cast<const char*>(p + nameAt), nameNul - nameAt);
      const DWORD itemPos = ReadLe32(p + off + 4), itemSize = ReadLe32(p + off + 8);
      // This is only noted; the item is still listed, and its Load will return null.
      if (pFile->GetLength() >= 0 && static_cast<int64_t>(itemPos) + itemSize > pFile->GetLength())
        NoteProblem("CRezMgr - item %s (%u bytes at %u) lies outside %s\n", name.c_str(), itemSize,
                    itemPos, fileName);
      CRezType* type = GetOrAddType(pDir, ReadLe32(p + off + 20));
      MergeItem(type, name, ReadLe32(p + off + 12), ReadLe32(p + off + 8), ReadLe32(p + off + 4),
                pFile, bOverwrite);
      off = descNul + 1 + static_cast<size_t>(keyBytes);
    }
  }
  if (!ok)
    NoteProblem("CRezMgr - damaged directory record at %u in the block at %u of %s\n",
                static_cast<unsigned>(off), nPos, fileName);

  // The position is on the list only while the subdirectories are read, so a block reached again
  // from a sibling isn't reported as a cycle.
  blocks.push_back(nPos);
  for (CRezDir* sub = pDir->GetFirstSubDir(); sub; sub = pDir->GetNextSubDir(sub)) {
    // A failing subdirectory clears ok, but its siblings are still read.
    if (sub->m_nPos != 0 &&
        !ReadDirTree(sub, pFile, sub->m_nPos, sub->m_nSize, bOverwrite, blocks, nBudget))
      ok = false;
  }
  blocks.pop_back();
  return ok;
}

BOOL CRezMgr::OpenFolder(const char* pPath, bool bPrimary, bool bOverwrite) {
  std::string path(pPath);
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  if (path.size() > kMaxScanPath) {
    g_Log.Printf("CRezMgr - folder path too long: %s\n", pPath);
    return FALSE;
  }
  CRezFileDirectoryEmulation* folder = new CRezFileDirectoryEmulation;
  folder->Open(path.c_str(), TRUE, FALSE);
  // Registered before the scan because the folder object owns the files that the scan adds.
  AddFile(folder, bPrimary);
  if (bPrimary) {
    m_pRoot = new CRezDir(this, nullptr, "", 0, 0, 0, kDirBuckets, kTypeBuckets);
    m_sTitle.clear();
  }
  std::vector<std::pair<uint64_t, uint64_t>> ancestors;
  // The outcome of the scan is not passed on: skipped entries are noted as problems and the open
  // still succeeds.
  ScanFolder(m_pRoot, folder, path, bOverwrite, ancestors);
  return TRUE;
}

bool CRezMgr::ScanFolder(CRezDir* pDir, CRezFileDirectoryEmulation* pFolder,
                         const std::string& path, bool bOverwrite,
                         std::vector<std::pair<uint64_t, uint64_t>>& ancestors) {
  if (ancestors.size() >= static_cast<size_t>(kMaxDirDepth)) {
    NoteProblem("CRezMgr - folders below %s nest deeper than %i\n", path.c_str(), kMaxDirDepth);
    return false;
  }
  std::pair<uint64_t, uint64_t> self(0, 0);
  QelGetFileId(path.c_str(), &self.first, &self.second);
  // Holds the identities of the folders from the top down to this one. Comparing identities
  // instead of paths also catches links, which reach the same folder under another path.
  ancestors.push_back(self);
  bool ok = true;
  for (const std::string& entry : QelListDirectory(path.c_str(), true)) {
    // A trailing slash in the listing marks a folder.
    bool isFolder = !entry.empty() && entry.back() == '/';
    std::string name = isFolder ? entry.substr(0, entry.size() - 1) : entry;
    std::string full = path + "/" + name;
    if (full.size() > kMaxScanPath) {
      NoteProblem("CRezMgr - path too long, skipped: %s\n", full.c_str());
      ok = false;
      continue;
    }
    if (isFolder) {
      // A link back to a folder being scanned would repeat it without end.
      std::pair<uint64_t, uint64_t> id(0, 0);
      if (QelGetFileId(full.c_str(), &id.first, &id.second) &&
          std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end()) {
        NoteProblem("CRezMgr - %s leads back to a folder that holds it, skipped\n", full.c_str());
        ok = false;
        continue;
      }
      std::string dirName = Upper(name);
      // Looked up in upper case, so folders whose names differ only in ASCII case end up in one
      // directory.
      CRezDir* sub = pDir->GetSubDir(dirName.c_str());
      if (!sub) sub = AddSubDir(pDir, dirName, 0, 0, 0);
      if (!ScanFolder(sub, pFolder, full, bOverwrite, ancestors)) ok = false;
      continue;
    }
    uint64_t size = 0;
    uint32_t time = 0;
    if (!QelGetFileInfo(full.c_str(), &size, &time)) continue;
    // Item sizes are DWORDs; a larger size would be cut by the cast below.
    if (size > 0xFFFFFFFFull) {
      NoteProblem("CRezMgr - file too large for an archive item, skipped: %s\n", full.c_str());
      ok = false;
      continue;
    }
    // The last dot splits the name: "a.b.txt" becomes item "A.B" of type TXT. Without a dot the
    // type is 0.
    size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    CRezType* type = GetOrAddType(pDir, StringToType(Upper(ext).c_str()));
    std::string itemName = Upper(base);
    // Tested before the call below, whose AddFile argument would otherwise create a file object
    // that no item uses.
    if (type->FindItem(itemName.c_str()) && !bOverwrite) continue;
    // The position is 0 because the item is the entire file.
    MergeItem(type, itemName, time, static_cast<DWORD>(size), 0, pFolder->AddFile(full),
              bOverwrite);
  }
  ancestors.pop_back();
  return ok;
}

// Hands out a record from the free list, adding a block when it is empty. Records never move, so
// pointers to items and to their hash nodes stay valid as further blocks are added.
CRezItm* CRezMgr::AllocItem() {
  if (!m_pFreeItems) {
    std::unique_ptr<CRezItm[]> block(new CRezItm[kItemsPerBlock]);
    for (unsigned i = 0; i < kItemsPerBlock; ++i) {
      // Set once per record; FreeItem leaves it alone, so a reused record still finds itself from
      // its node.
      block[i].m_Hash.m_pItm = &block[i];
      block[i].m_pNextFree = m_pFreeItems;
      m_pFreeItems = &block[i];
    }
    m_ItemBlocks.push_back(std::move(block));
  }
  CRezItm* itm = m_pFreeItems;
  m_pFreeItems = itm->m_pNextFree;
  itm->m_pNextFree = nullptr;
  return itm;
}

// The caller must have taken the item out of its type's table first; the hash node is not touched
// here. The memory stays in its block for later items, even across Close.
void CRezMgr::FreeItem(CRezItm* pItm) {
  // A replaced item's data would otherwise stay allocated with nothing pointing at it.
  pItm->Unload();
  pItm->m_sName.clear();
  pItm->m_pType = nullptr;
  pItm->m_pDir = nullptr;
  pItm->m_pFile = nullptr;
  pItm->m_nSize = pItm->m_nPos = pItm->m_nTime = 0;
  pItm->m_nCursor = 0;
  pItm->m_pNextFree = m_pFreeItems;
  m_pFreeItems = pItm;
}

void CRezMgr::DeleteDir(CRezDir* pDir) {
  // Fetches the first entry anew each time, as the one just removed can't lead to the next.
  // Subdirectories go first, then the items of each type, then the type itself.
  while (CRezDir* sub = pDir->GetFirstSubDir()) {
    pDir->m_SubDirs.Remove(&sub->m_Hash);
    DeleteDir(sub);
  }
  while (CRezType* type = pDir->GetFirstType()) {
    while (CRezItm* itm = pDir->GetFirstItem(type)) {
      type->m_Items.Remove(&itm->m_Hash);
      FreeItem(itm);
    }
    pDir->m_Types.Remove(&type->m_Hash);
    delete type;
  }
  delete pDir;
}
