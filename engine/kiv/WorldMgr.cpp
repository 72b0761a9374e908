/*
 * Loads a world from memory, a file or a resource item and scrolls its planes together. The
 * loading routes all end in LoadFromMemory, which clears the old world, runs Load and clears again
 * if that fails. Load checks the header, unpacks the body if needed, then builds planes, trops and
 * objects in that order and applies the starting scroll. The manager owns its planes and trops,
 * while the current plane is a borrowed pointer to the first main one and leads the scrolling of
 * the others.
 */
#include "engine/kiv/WorldMgr.h"

#include <zlib.h>

#include <algorithm>

#include "engine/kiv/Plane.h"
#include "platform/QelDiskName.h"
#include "engine/core/QelLog.h"
#include "engine/rez/RezMgr.h"
#include "engine/kiv/Trop.h"
#include "engine/kiv/WorldData.h"

namespace {

// Header fields of a world file.
constexpr size_t kOffFlags = 8, kOffName = 16, kOffScrollX = 720, kOffScrollY = 724, kOffPlaneCount = 732,
                 kOffPlanes = 736, kOffTrops = 740, kOffBodySize = 744, kOffValue = 748;
constexpr size_t kMaxName = 63;
// Trop block: the count at byte 8, records from byte 32; no record is shorter than this.
constexpr size_t kTropCount = 8, kTropRecords = 32, kMinTropRecord = 16;
// Deflate never packs more than about 1032 bytes into one: a larger stated size cannot be right.
constexpr uint64_t kMaxInflateRatio = 1032;

const CWorldMgr::CGridSize kDefaultGrids[3] = {
    {500, 250, 1600, 1200},
    {1000, 1000, 2560, 1920},
    {250, 125, 768, 576},
};

// Returns false so that a caller can log the reason and leave in one statement.
bool Refuse(const char* sWhy) {
  g_Log.Printf("CWorldMgr::LoadFromMemory failed because %s\n", sWhy);
  return false;
}

}  // namespace

CWorldMgr::CWorldMgr(CKiv* pOwner) : CKivObj(pOwner, 0) { std::copy(kDefaultGrids, kDefaultGrids + 3, m_Grids); }

CWorldMgr::~CWorldMgr() { Clear(); }

// The view rectangle and the grid sizes are left alone, so a view set before a load survives the
// clearing that the load begins with.
void CWorldMgr::Clear() {
  m_pCurrentPlane = nullptr;
  m_nCurrentPlane = -1;
  for (CPlane* p : m_Planes) delete p;
  m_Planes.clear();
  for (CBaseTrop* p : m_Trops) delete p;
  m_Trops.clear();
  m_Header.clear();
  m_sName.clear();
  m_nValue = 0;
}

bool CWorldMgr::Create(int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return false;
  Clear();
  m_ViewRect = RECT{0, 0, nWidth - 1, nHeight - 1};
  std::copy(kDefaultGrids, kDefaultGrids + 3, m_Grids);
  return true;
}

void CWorldMgr::SetViewRect(const RECT& View) {
  m_ViewRect = View;
  for (CPlane* p : m_Planes) p->SetView(View);
}

bool CWorldMgr::CreateFromMemory(const BYTE* pData, size_t nSize, const RECT& View) {
  // Stored before loading, so the new view is already in place while the planes are being created.
  SetViewRect(View);
  if (LoadFromMemory(pData, nSize)) return true;
  Free();
  return false;
}

bool CWorldMgr::CreateFromRezItem(CRezItm* pItem, const RECT& View) {
  SetViewRect(View);
  if (LoadFromRezItem(pItem)) return true;
  Free();
  return false;
}

bool CWorldMgr::CreateFromFile(const char* sPath, const RECT& View) {
  SetViewRect(View);
  if (LoadFromFile(sPath)) return true;
  Free();
  return false;
}

bool CWorldMgr::LoadFromRezItem(CRezItm* pItem) {
  Clear();
  if (!pItem) return false;
  const bool bWasLoaded = pItem->IsLoaded();
  const BYTE* pData = pItem->Load();
  if (!pData) {
    g_Log.Printf("CWorldMgr::LoadFromRezItem failed because item %s cannot be read\n", pItem->GetName());
    return false;
  }
  const bool bOk = LoadFromMemory(pData, pItem->GetSize());
  // Unloads only what this call loaded, and only after parsing, which reads straight from the
  // item's bytes. An item that was loaded beforehand stays loaded for its other users.
  if (!bWasLoaded) pItem->Unload();
  return bOk;
}

bool CWorldMgr::LoadFromFile(const char* sPath) {
  Clear();
  std::vector<unsigned char> data;
  if (!sPath || !QelReadWholeFile(sPath, data, size_t(kMaxData) + kHeaderKept)) {
    g_Log.Printf("CWorldMgr::LoadFromFile failed because %s cannot be read\n", sPath ? sPath : "(null)");
    return false;
  }
  return LoadFromMemory(data.data(), data.size());
}

bool CWorldMgr::LoadFromMemory(const BYTE* pData, size_t nSize) {
  Clear();
  if (Load(pData, nSize)) return true;
  // Load can stop halfway with some planes and trops already in the lists; this deletes them.
  Clear();
  return false;
}

// Expects an emptied manager, as it appends to the lists. Sizes and counts are checked before
// anything is allocated from them.
bool CWorldMgr::Load(const BYTE* pData, size_t nSize) {
  const CWorldData file(pData, nSize);
  uint32_t nHeader = 0, nFlags = 0, nBody = 0;
  if (!file.U32(0, &nHeader)) return Refuse("the data is shorter than a header size");
  if (nHeader > kHeaderKept) return Refuse("the header size is 1525 or more");
  if (nHeader < kHeaderFields) return Refuse("the header is shorter than its fields");
  if (nSize < nHeader) return Refuse("the data ends inside the header");
  file.U32(kOffFlags, &nFlags);
  file.U32(kOffBodySize, &nBody);
  if (nBody > kMaxData) return Refuse("the body is larger than a world may be");

  // The kept copy has a fixed length, with zeros filling what a short file does not supply.
  m_Header.assign(pData, pData + std::min<size_t>(nSize, kHeaderKept));
  m_Header.resize(kHeaderKept, 0);

  std::vector<BYTE> inflated;
  CWorldData data = file;
  if (nFlags & kFlagCompressed) {
    const size_t nPacked = nSize - nHeader;
    // Checked before the buffer is sized from the stated number: 100 packed bytes allow a body of
    // at most 100 * 1032 + 64 = 103264 bytes.
    if (uint64_t(nBody) > uint64_t(nPacked) * kMaxInflateRatio + 64)
      return Refuse("the stated body size cannot be unpacked from the data");
    // Room past the stated size, so that a body that unpacks larger is noticed.
    inflated.resize(size_t(nHeader) + nBody + 64);
    // The header goes in front of the unpacked body because offsets count from the start of the
    // file; packed and plain worlds can then be read the same way below.
    std::copy(pData, pData + nHeader, inflated.begin());
    // On entry this is the room available, on return the bytes written. A body up to 64 bytes too
    // long unpacks and is caught by the size comparison; a longer one makes uncompress itself
    // fail.
    uLongf nOut = uLongf(nBody) + 64;
    const int rc = uncompress(inflated.data() + nHeader, &nOut, pData + nHeader, uLong(nPacked));
    if (rc != Z_OK) return Refuse("the body does not unpack");
    if (nOut != nBody) return Refuse("the body unpacks to a size other than stated");
    // Leaves the 64 spare bytes out of the view, so no field can be read from them.
    data = CWorldData(inflated.data(), size_t(nHeader) + nBody);
  } else if (nSize - nHeader < nBody) {
    return Refuse("the data ends inside the body");
  }

  m_sName = data.Text(kOffName, kMaxName);
  m_nFlags = nFlags;
  data.I32(kOffValue, &m_nValue);

  uint32_t nPlanes = 0, nFirst = 0;
  data.U32(kOffPlaneCount, &nPlanes);
  data.U32(kOffPlanes, &nFirst);
  if (nPlanes > kMaxPlanes) return Refuse("it has more planes than a world may have");
  // Multiplied in 64 bits so that the product cannot wrap before it is compared.
  if (nPlanes && !data.Has(nFirst, uint64_t(nPlanes) * CPlane::kRecordSize))
    return Refuse("the plane records do not fit in the data");
  size_t nCellsLeft = kMaxTileCells;
  int nObjectsLeft = kMaxObjects;
  for (uint32_t i = 0; i < nPlanes; ++i) {
    CPlane* pPlane = new CPlane(m_pOwner);
    // Listed before Create runs, so that a plane that fails is still deleted by Clear.
    m_Planes.push_back(pPlane);
    if (!pPlane->Create(this, data, size_t(nFirst) + size_t(i) * CPlane::kRecordSize, nCellsLeft))
      return Refuse("a plane is broken");
    // The cell limit is shared by the whole world: each plane is offered only what the earlier
    // ones left.
    nCellsLeft -= pPlane->m_TileMap.size();
    // The first main plane wins; later ones are ordinary planes to this manager.
    if (pPlane->IsMain() && !m_pCurrentPlane) {
      m_pCurrentPlane = pPlane;
      m_nCurrentPlane = int(i);
    }
  }

  uint32_t nTrops = 0;
  data.U32(kOffTrops, &nTrops);
  // Offset 0 means that the world has no trops, which is not an error.
  if (nTrops && !LoadTrops(data, nTrops)) return Refuse("a trop is broken");

  // The objects come last, once nothing can fail: a refused world leaves no sprites behind.
  for (CPlane* pPlane : m_Planes) nObjectsLeft -= pPlane->LoadObjects(data, nObjectsLeft);

  int x = 0, y = 0;
  data.I32(kOffScrollX, &x);
  data.I32(kOffScrollY, &y);
  // Runs after the planes exist, since scrolling acts on the current plane and the list.
  ScrollTo(float(x), float(y));
  return true;
}

bool CWorldMgr::LoadTrops(const CWorldData& data, uint32_t nOffset) {
  uint32_t nCount = 0;
  if (!data.U32(uint64_t(nOffset) + kTropCount, &nCount)) return false;
  size_t nAt = size_t(nOffset) + kTropRecords;
  // Bounds the loop before any trop is made: a count of 10 needs at least 160 bytes after the
  // block's header.
  if (nCount && !data.Has(nAt, uint64_t(nCount) * kMinTropRecord)) return false;
  for (uint32_t i = 0; i < nCount; ++i) {
    CBaseTrop* pTrop = CBaseTrop::CreateOfKind(CBaseTrop::KindAt(data, nAt));
    if (!pTrop) return false;
    // Listed before Init, so a broken trop is freed with the rest.
    m_Trops.push_back(pTrop);
    if (!pTrop->Init(data, nAt)) return false;
    // Must follow Init, because a mask's length depends on the cells it read: 64 x 32 cells
    // advance by 16 + 2048 = 2064 bytes.
    nAt += pTrop->RecordSize();
  }
  return true;
}

void CWorldMgr::ScrollTo(float x, float y) {
  // The current plane moves first because the others are given the position it then holds, not the
  // one asked for. With no current plane, each takes x, y directly.
  if (m_pCurrentPlane) m_pCurrentPlane->SetScroll(x, y);
  for (CPlane* p : m_Planes) {
    if (p == m_pCurrentPlane) continue;
    if (m_pCurrentPlane)
      p->SetScroll(float(m_pCurrentPlane->m_nScrollX), float(m_pCurrentPlane->m_nScrollY));
    else
      p->SetScroll(x, y);
  }
}

// Without a current plane the coordinates stay as they were passed in.
void CWorldMgr::MapToView(int& x, int& y) const {
  if (m_pCurrentPlane) m_pCurrentPlane->WorldToScreen(x, y);
}
