/*
 * Turns encoded pictures into textures. The load manager picks a loader by type; the loader gets
 * the bytes, decodes them into a kit image and copies its pixels into a locked texture. File loads
 * read everything into memory and then go through the virtual memory functions, so a format loader
 * overrides only those. The manager owns its loaders from Init to Term, and a creator in the
 * process-wide table must be registered before Init to take part. Failed LoadTexture calls log a
 * reason and return null.
 */
#include "render/QelD3DLoadMgr.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "render/QelD3DMgr.h"
#include "engine/core/QelLog.h"
#include "engine/core/QelUtil.h"
#include "engine/rez/RezMgr.h"
#include "platform/QelDiskName.h"

namespace {

// Loaders registered from above the renderer, by type.
CQelD3DLoadMgr::LoaderCreator s_pfnCreators[QEL_LOADER_TYPE_QVM + 1] = {};

}  // namespace

// Both pointers are borrowed, so the managers must outlive the loader's use of them. A second call
// is refused until Term clears the flag.
bool CQelD3DLoaderBase::Init(CQelD3DMgr* pD3DMgr, CQelD3DLoadMgr* pLoadMgr) {
  if (m_bInitialised || !pD3DMgr || !pLoadMgr) return false;
  m_pD3DMgr = pD3DMgr;
  m_pLoadMgr = pLoadMgr;
  m_bInitialised = true;
  return true;
}

bool CQelD3DLoaderBase::ReadWholeFile(const char* sFileName, BYTE** ppBuffer, DWORD* pSize) {
  *ppBuffer = nullptr;
  *pSize = 0;
  std::vector<unsigned char> data;
  if (!sFileName || !QelReadWholeFile(sFileName, data, 0x7FFFFFFF) || data.empty()) return false;
  // The caller frees with delete[], and a vector cannot give its storage away, hence the copy.
  // With nothrow, running out of memory here becomes a plain false.
  BYTE* pBuf = new (std::nothrow) BYTE[data.size()];
  if (!pBuf) return false;
  std::memcpy(pBuf, data.data(), data.size());
  *ppBuffer = pBuf;
  *pSize = DWORD(data.size());
  return true;
}

// Decoding is left to the virtual LoadImageFromMemory. The buffer is freed straight afterwards, so
// an override must not keep pData.
bool CQelD3DLoaderBase::LoadImageFromFile(CQelKitImage** ppImage, const char* sFileName) {
  BYTE* pData = nullptr;
  DWORD nSize = 0;
  if (!ReadWholeFile(sFileName, &pData, &nSize)) return false;
  const bool bOk = LoadImageFromMemory(ppImage, pData, nSize);
  delete[] pData;
  return bOk;
}

// The base class knows no format; a loader that can decode overrides this.
bool CQelD3DLoaderBase::LoadImageFromMemory(CQelKitImage**, const BYTE*, DWORD) { return false; }

// Like LoadImageFromFile, the buffer lives only for the call to the virtual memory function.
bool CQelD3DLoaderBase::LoadTextureFromFile(CQelD3DTexture** ppTex, const char* sFileName, DWORD nUsage,
                                            D3DFORMAT nFormat, D3DPOOL nPool) {
  BYTE* pData = nullptr;
  DWORD nSize = 0;
  if (!ReadWholeFile(sFileName, &pData, &nSize)) return false;
  const bool bOk = LoadTextureFromMemory(ppTex, pData, nSize, nUsage, nFormat, nPool);
  delete[] pData;
  return bOk;
}

bool CQelD3DLoaderBase::LoadTextureFromMemory(CQelD3DTexture**, const BYTE*, DWORD, DWORD, D3DFORMAT, D3DPOOL) {
  return false;
}

// With *ppTex null a new texture is made; otherwise the caller's object is created anew in place.
// On failure *ppTex keeps its value and a texture made here is deleted. The image itself may be
// changed, as a lower or other depth is converted to 24 bits in place.
bool CQelD3DLoaderBase::CreateTextureFromImage(CQelKitImage* pImage, CQelD3DTexture** ppTex, DWORD nUsage,
                                               D3DFORMAT nFormat, D3DPOOL nPool) {
  if (!m_bInitialised || !ppTex || !pImage || !pImage->IsValid()) return false;
  // The copy loop steps three bytes per pixel, so other depths have to be converted first.
  if (pImage->GetBpp() != 24 && !pImage->IncreaseBpp(24)) return false;
  const bool bAlpha = pImage->AlphaIsValid();
  const int nWidth = int(pImage->GetWidth()), nHeight = int(pImage->GetHeight());
  // A texture made here is the caller's only once everything worked.
  std::unique_ptr<CQelD3DTexture> pNew;
  CQelD3DTexture* pTex = *ppTex;
  if (!pTex) {
    pNew.reset(new CQelD3DTexture(m_pD3DMgr));
    pTex = pNew.get();
  }
  if (!pTex->Create(nWidth, nHeight, bAlpha, nUsage, nFormat, nPool)) return false;
  D3DSURFACE_DESC Desc;
  D3DLOCKED_RECT Lock;
  // The surface may come out larger than the picture, but a smaller one is refused because the
  // loops below write nWidth pixels in nHeight rows.
  if (!pTex->GetSurfaceDesc(&Desc) || int(Desc.Width) < nWidth || int(Desc.Height) < nHeight ||
      !pTex->LockRect(&Lock, nullptr, 0))
    return false;
  const int nRealW = int(Desc.Width), nRealH = int(Desc.Height);
  BYTE* pBits = static_cast<BYTE*>(Lock.pBits);
  for (int y = 0; y < nRealH; ++y) {
    // Pitch is the distance between rows in bytes and can exceed the width times 4, so rows are
    // found through it and not by counting pixels.
    DWORD* pRow = reinterpret_cast<DWORD*>(pBits + ptrdiff_t(y) * Lock.Pitch);
    // Rows below the picture are padding; zeroing them keeps leftover memory out of the texture.
    if (y >= nHeight) {
      std::memset(pRow, 0, size_t(nRealW) * 4);
      continue;
    }
    // Texture row 0 is the picture's top row: kit row height - 1.
    const DWORD nKitRow = DWORD(nHeight - 1 - y);
    // For a height of 4, y = 0 reads kit row 3 and y = 3 reads kit row 0.
    const BYTE* pSrc = pImage->GetRow(nKitRow);
    const BYTE* pAlpha = bAlpha ? pImage->AlphaGetRow(nKitRow) : nullptr;
    for (int x = 0; x < nWidth; ++x, pSrc += 3) {
      const DWORD nA = pAlpha ? pAlpha[x] : 0xFF;
      // Packs alpha in the top byte, then the third, second and first source bytes: 10 20 30 (hex)
      // with alpha FF gives 0xFF302010. Without an alpha plane pixels are opaque.
      pRow[x] = nA << 24 | DWORD(pSrc[2]) << 16 | DWORD(pSrc[1]) << 8 | pSrc[0];
    }
    for (int x = nWidth; x < nRealW; ++x) pRow[x] = 0;
  }
  pTex->UnlockRect();
  pTex->SetHasAlpha(bAlpha);
  *ppTex = pTex;
  // Ownership has passed to the caller, so the guard must let go or it would delete the texture.
  // It holds nothing when the caller's own texture was reused.
  pNew.release();
  return true;
}

// The image is handed over even when decoding fails, so the caller has to delete *ppImage after a
// false result too. A pointer already there is overwritten.
bool CQelD3DLoaderKit::LoadImageFromMemory(CQelKitImage** ppImage, const BYTE* pData, DWORD nSize) {
  if (!ppImage) return false;
  *ppImage = new CQelKitImage(pData, nSize, GetKitFormat());
  return (*ppImage)->IsValid();
}

// The image is a local, needed only until its pixels are copied into the texture.
bool CQelD3DLoaderKit::LoadTextureFromMemory(CQelD3DTexture** ppTex, const BYTE* pData, DWORD nSize,
                                             DWORD nUsage, D3DFORMAT nFormat, D3DPOOL nPool) {
  CQelKitImage Image(pData, nSize, GetKitFormat());
  return Image.IsValid() && CreateTextureFromImage(&Image, ppTex, nUsage, nFormat, nPool);
}

// A constructor cannot return Init's result; IsInitialised() tells whether it worked.
CQelD3DLoadMgr::CQelD3DLoadMgr(CQelD3DMgr* pD3DMgr) { Init(pD3DMgr); }

// An Init that failed after making loaders has already called Term itself.
CQelD3DLoadMgr::~CQelD3DLoadMgr() {
  if (m_bInitialised) Term();
}

bool CQelD3DLoadMgr::Init(CQelD3DMgr* pD3DMgr) {
  if (m_bInitialised || !pD3DMgr) return false;
  m_pD3DMgr = pD3DMgr;
  m_pLoaders[QEL_LOADER_TYPE_PNG] = new CQelD3DLoaderPNG;
  m_pLoaders[QEL_LOADER_TYPE_JPG] = new CQelD3DLoaderJPG;
  m_pLoaders[QEL_LOADER_TYPE_JP2] = new CQelD3DLoaderJP2;
  LoaderCreator pfnScript = s_pfnCreators[QEL_LOADER_TYPE_QVM];
  m_pLoaders[QEL_LOADER_TYPE_QVM] = pfnScript ? pfnScript() : nullptr;
  m_pBaseLoader = new CQelD3DLoaderBase;
  // No creator simply leaves the slot empty, but a creator that returns null fails the whole Init.
  if (pfnScript && !m_pLoaders[QEL_LOADER_TYPE_QVM]) {
    Term();
    return false;
  }
  // Slot 0 is never filled, since type 0 means "take it from the name". Slot 4 may be null and is
  // then passed over. If one loader refuses, Term deletes them all.
  for (CQelD3DLoaderBase* p : {m_pLoaders[1], m_pLoaders[2], m_pLoaders[3], m_pLoaders[4], m_pBaseLoader}) {
    if (p && !p->Init(pD3DMgr, this)) {
      Term();
      return false;
    }
  }
  m_bInitialised = true;
  return true;
}

// Deleting null does nothing, so this also cleans up a half-finished Init. Clearing the slots
// makes a repeated call harmless and allows a new Init.
void CQelD3DLoadMgr::Term() {
  for (CQelD3DLoaderBase*& p : m_pLoaders) {
    delete p;
    p = nullptr;
  }
  delete m_pBaseLoader;
  m_pBaseLoader = nullptr;
  m_bInitialised = false;
}

// Returns 0 for a null, short or unmatched name. "a.png" has 5 characters, so the tail starts at
// index 1 and matches type 1.
int CQelD3DLoadMgr::GetTypeOfName(const char* sName) const {
  static const char* const kExtensions[5] = {"", ".png", ".jpg", ".jp2", ".qvm"};
  if (!sName) return 0;
  const size_t nLen = std::strlen(sName);
  if (nLen <= 3) return 0;
  // Only the last four characters count, so ".jpeg" is not a JPEG name.
  const char* sTail = sName + (nLen >= 4 ? nLen - 4 : 0);
  for (int nType = 1; nType <= 4; ++nType) {
    // The table stands in where no loader exists: a ".qvm" name still gives type 4, and the load
    // then fails for want of a loader and not for an unknown type.
    const char* sExt = m_pLoaders[nType] ? m_pLoaders[nType]->GetExtension() : kExtensions[nType];
    if (CompareTrimmed(sTail, sExt, true) == 0) return nType;
  }
  return 0;
}

CQelD3DLoaderBase* CQelD3DLoadMgr::GetLoader(int nType) const {
  return nType >= 1 && nType <= 4 ? m_pLoaders[nType] : nullptr;
}

bool CQelD3DLoadMgr::SetLoaderCreator(int nType, LoaderCreator pfnCreate) {
  if (nType != QEL_LOADER_TYPE_QVM) return false;
  // Passing null removes the registration, and later Inits leave the slot empty.
  s_pfnCreators[nType] = pfnCreate;
  return true;
}

namespace {

const char kLoadFailed[] = "load failed (file doesn't exist or read error occured)";

// Logs one failure of a load form ("for file", "for RezItem", "from data") and gives no texture.
CQelD3DTexture* LoadFailure(const char* sForm, const char* sName, const char* sReason) {
  // Without a name its leading space is dropped too, giving "from data failed because".
  g_Log.PrintfKeepLast("CQelD3DLoadMgr::LoadTexture %s%s%s failed because %s!\n", sForm, sName ? " " : "",
                       sName ? sName : "", sReason);
  return nullptr;
}

}  // namespace

// The Direct3D manager is asked at each load because its state can change after Init here.
bool CQelD3DLoadMgr::IsReady() const { return m_bInitialised && m_pD3DMgr && m_pD3DMgr->IsInitialised(); }

CQelD3DTexture* CQelD3DLoadMgr::LoadTexture(const char* sFileName, int nType, DWORD nUsage, D3DFORMAT nFormat,
                                            D3DPOOL nPool) {
  const char* sForm = "for file";
  if (!sFileName) return LoadFailure(sForm, nullptr, "sFileName is NULL");
  if (!IsReady()) return LoadFailure(sForm, sFileName, "D3DMgr not initialized");
  // The name is consulted only for type 0; an explicit type wins over the extension.
  if (nType == 0 && (nType = GetTypeOfName(sFileName)) == 0) return LoadFailure(sForm, sFileName, "type was unknown");
  CQelD3DLoaderBase* pLoader = GetLoader(nType);
  if (!pLoader) return LoadFailure(sForm, sFileName, "loader was not found");
  CQelD3DTexture* pTex = nullptr;
  if (!pLoader->LoadTextureFromFile(&pTex, sFileName, nUsage, nFormat, nPool))
    return LoadFailure(sForm, sFileName, kLoadFailed);
  // A loader that reports success but sets no texture is still logged as a failure.
  return pTex ? pTex : LoadFailure(sForm, sFileName, "pTex is NULL");
}

CQelD3DTexture* CQelD3DLoadMgr::LoadTexture(CRezItm* pItem, int nType, DWORD nUsage, D3DFORMAT nFormat,
                                            D3DPOOL nPool) {
  const char* sForm = "for RezItem";
  if (!pItem) return LoadFailure(sForm, nullptr, "pQelRezItem is NULL");
  const char* sName = pItem->GetName();
  if (!IsReady()) return LoadFailure(sForm, sName, "D3DMgr not initialized");
  if (nType == 0) {
    // A dot in front of the item's type text makes a short name such as ".png", which
    // GetTypeOfName can match like a file's ending.
    char sType[8] = ".";
    CRezMgr::TypeToString(pItem->GetType(), sType + 1);
    nType = GetTypeOfName(sType);
  }
  if (nType == 0) return LoadFailure(sForm, sName, "type was unknown");
  if (pItem->GetSize() == 0) return LoadFailure(sForm, sName, "data size was 0");
  // Data someone else loaded stays loaded; data loaded here is released again, also on failure.
  const bool bWasLoaded = pItem->IsLoaded();
  const BYTE* pData = pItem->Load();
  // The destructor runs on every return below, after the loader has finished with pData. It relies
  // on bWasLoaded having been read before Load().
  struct Release {
    CRezItm* p;
    bool bKeep;
    ~Release() {
      if (!bKeep) p->Unload();
    }
  } ReleaseData{pItem, bWasLoaded};
  if (!pData) return LoadFailure(sForm, sName, "data is NULL");
  CQelD3DLoaderBase* pLoader = GetLoader(nType);
  if (!pLoader) return LoadFailure(sForm, sName, "loader was not found");
  CQelD3DTexture* pTex = nullptr;
  if (!pLoader->LoadTextureFromMemory(&pTex, pData, pItem->GetSize(), nUsage, nFormat, nPool))
    return LoadFailure(sForm, sName, kLoadFailed);
  return pTex ? pTex : LoadFailure(sForm, sName, "pTex is NULL");
}

// A bare block has no name to take a type from, so type 0 is refused. The data stays the caller's.
CQelD3DTexture* CQelD3DLoadMgr::LoadTexture(const BYTE* pData, DWORD nDataSize, int nType, DWORD nUsage,
                                            D3DFORMAT nFormat, D3DPOOL nPool) {
  const char* sForm = "from data";
  if (!IsReady()) return LoadFailure(sForm, nullptr, "D3DMgr not initialized");
  if (!pData) return LoadFailure(sForm, nullptr, "pData is NULL");
  if (nDataSize == 0) return LoadFailure(sForm, nullptr, "nDataSize is 0");
  if (nType == 0) return LoadFailure(sForm, nullptr, "nType is unknown");
  CQelD3DLoaderBase* pLoader = GetLoader(nType);
  if (!pLoader) return LoadFailure(sForm, nullptr, "loader was not found");
  CQelD3DTexture* pTex = nullptr;
  if (!pLoader->LoadTextureFromMemory(&pTex, pData, nDataSize, nUsage, nFormat, nPool))
    return LoadFailure(sForm, nullptr, kLoadFailed);
  return pTex ? pTex : LoadFailure(sForm, nullptr, "pTex is NULL");
}
