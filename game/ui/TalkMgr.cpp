/*
 * Keeps the loaded talk files in fixed slots and finds talks by file name and id, ignoring case.
 * The functions that return a next line also advance the found talk's cursor, so everyone who asks
 * for the same talk shares its progress. Save writes that progress without the texts, and Load
 * applies it to the files then in the slots, so the right level file has to be loaded first. Talk
 * and line pointers lead into the slots and go stale when their file is reloaded or released.
 */
#include "game/ui/TalkMgr.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/shell/GameHelpers.h"
#include "game/sim/PersonType.h"
#include "game/sim/SaveCursor.h"
#include "game/ui/TextCut.h"
#include "platform/QelPrivateProfile.h"

// Construction allocates the slots; no file is read before LoadAll.
CTalkMgr g_TalkMgr;

namespace {

struct SRegisteredFile {
  const char* pName;
  const char* pPath;
};

// The names are the keys used by the lookups. The "Level" entry fills that slot at start-up, until
// ReloadLevelTalks puts the current level's file there.
const SRegisteredFile kFiles[] = {
    {"Customer", "Talks\\Customers.qvf"},
    {"CustomerBoy", "Talks\\CustomersBoy.qvf"},
    {"CustomerGirl", "Talks\\CustomersGirl.qvf"},
    {"CustomerMan", "Talks\\CustomersMan.qvf"},
    {"CustomerWoman", "Talks\\CustomersWoman.qvf"},
    {"Employee", "Talks\\Employees.qvf"},
    {"Host", "Talks\\Host.qvf"},
    {"Level", "Talks\\Tracks\\Track2\\Levels\\Level01.qvf"},
    {"Default", "Talks\\Default.qvf"},
};

// Must equal the number of values Save writes per talk, or Load loses its place in the record.
constexpr int kTalkStateInts = 7;

}  // namespace

CTalkMgr::CTalkMgr() : m_pFiles(new CTalkFile[kMaxFiles]), m_nFileCount(0) {}
CTalkMgr::~CTalkMgr() = default;

// Files loaded before a failure stay in their slots.
bool CTalkMgr::LoadAll() {
  ReleaseAll();
  for (const SRegisteredFile& f : kFiles)
    if (!AddFile(f.pName, f.pPath)) return false;
  return true;
}

bool CTalkMgr::AddFile(const char* pName, const char* pPath) {
  if (m_nFileCount >= kMaxFiles) return false;
  if (!m_pFiles[m_nFileCount].LoadFromFile(pName, pPath)) {
    m_pFiles[m_nFileCount].Release();
    return false;
  }
  // Counted after a successful load, so a failed file's slot is free for the next one.
  ++m_nFileCount;
  return true;
}

CTalkFile* CTalkMgr::FindFile(const char* pName) {
  if (!pName) return nullptr;
  for (int i = 0; i < m_nFileCount; ++i)
    if (EqualsIgnoringCase(m_pFiles[i].GetName(), pName)) return &m_pFiles[i];
  return nullptr;
}

CTalk* CTalkMgr::FindTalk(const char* pFile, const char* pId) {
  CTalkFile* p = FindFile(pFile);
  return p ? p->FindTalk(pId) : nullptr;
}

const CTalkLine* CTalkMgr::NextLineOf(const char* pFile, const char* pId) {
  CTalk* p = FindTalk(pFile, pId);
  return p ? p->NextLine() : nullptr;
}

CTalk* CTalkMgr::FindLevelTalk(const char* pId) {
  CTalk* p = FindTalk(kLevelFile, pId);
  return p ? p : FindTalk(kDefaultFile, pId);
}

// The choice between the two files depends on whether the talk exists: a level talk that has run
// out of lines gives null and does not fall back to "Default".
const CTalkLine* CTalkMgr::NextLevelLine(const char* pId) {
  CTalk* p = FindLevelTalk(pId);
  return p ? p->NextLine() : nullptr;
}

CTalk* CTalkMgr::FindCustomerTalk(const char* pId, const CPersonType* pType) {
  if (pType) {
    const char* pGroup = pType->IsChild() ? (pType->IsFemale() ? "CustomerGirl" : "CustomerBoy")
                                          : (pType->IsFemale() ? "CustomerWoman" : "CustomerMan");
    // The fallback works talk by talk, so a group file needs to hold just the talks that differ
    // from "Customer".
    if (CTalk* p = FindTalk(pGroup, pId)) return p;
  }
  return FindTalk("Customer", pId);
}

const CTalkLine* CTalkMgr::NextCustomerLine(const char* pId, const CPersonType* pType) {
  CTalk* p = FindCustomerTalk(pId, pType);
  return p ? p->NextLine() : nullptr;
}

bool CTalkMgr::ReloadLevelTalks(int nTrack, int nLevel) {
  char sPath[128];
  // Track 2, level 1 gives Talks\Tracks\Track2\Levels\Level01.qvf.
  std::snprintf(sPath, sizeof sPath, kLevelPathFormat, nTrack, nLevel);
  CTalkFile* pFile = FindFile(kLevelFile);
  if (!pFile) {
    if (m_nFileCount >= kMaxFiles) return false;
    pFile = &m_pFiles[m_nFileCount++];
  }
  // Noted before loading, so HoldsLevelTalks is true even for a level whose file is missing.
  m_nLevelTrack = nTrack;
  m_nLevelNumber = nLevel;
  if (pFile->LoadFromFile(kLevelFile, sPath)) return true;
  // The level keeps an empty "Level" file: every talk comes from "Default".
  pFile->Release();
  // Release wiped the name. Without it FindFile would miss this slot, and the next reload would
  // take up another one.
  pFile->SetName(kLevelFile);
  DebugLog("CTalkMgr::ReloadLevelTalks() - %s is missing; the level's talks come from the default file\n", sPath);
  return false;
}

void CTalkMgr::DevReloadContractTexts(int nTrack, int nLevel, const char* pSourceFolder) {
  char sRel[128];
  std::snprintf(sRel, sizeof sRel, kLevelPathFormat, nTrack, nLevel);
  // The folder is joined as it stands, so it must end with a separator.
  const std::string sFile = std::string(pSourceFolder ? pSourceFolder : "") + sRel;
  for (const char* pId : {"ContractIntro", "LevelPassed"}) {
    char sText[512];
    GetPrivateProfileStringA(pId, "text1", "Text not found!", sText, sizeof sText, sFile.c_str());
    // Looks in "Level" alone, so a text that comes from "Default" is left unchanged.
    if (CTalk* pTalk = FindTalk(kLevelFile, pId)) pTalk->SetFirstLineText(sText);
  }
}

int CTalkMgr::GetDisplayTime(const CTalkLine* pLine) {
  const int n = pLine ? CountCharacters(pLine->szText) : 0;
  // Below 32 characters, or for a null line, the time is 10000; from there it grows to 25000 at
  // 128, so 80 characters, halfway, give 17500.
  return n < 32 ? 10000 : InterpolateInt(32, 128, 10000, 25000, n);
}

void CTalkMgr::ReleaseAll() {
  for (int i = 0; i < kMaxFiles; ++i) m_pFiles[i].Release();
  m_nFileCount = 0;
  // Track 0 makes HoldsLevelTalks false until a level is loaded again.
  m_nLevelTrack = m_nLevelNumber = 0;
}

bool CTalkMgr::Save(CSaveWriter& out) const {
  out.PutInt(m_nFileCount);
  for (int i = 0; i < m_nFileCount; ++i) {
    CTalkFile& f = m_pFiles[i];
    out.PutText(f.GetName(), CTalkFile::kNameSize);
    out.PutInt(f.GetTalkCount());
    for (int t = 0; t < f.GetTalkCount(); ++t) {
      const CTalk& k = *f.GetTalk(t);
      // Load reads these by position, so the order here and the indexes there must change
      // together.
      for (int n : {k.GetLineCount(), k.m_nCursor, k.m_nLoop, k.m_nMood, k.m_nSide, k.m_nSeed, k.m_nRed}) out.PutInt(n);
    }
  }
  return out.IsOk();
}

// Changes are applied as the record is read, so a failure midway leaves the earlier talks already
// updated. Loaded files that the record does not name keep their state.
bool CTalkMgr::Load(CSaveReader& in) {
  const int nFiles = in.GetInt();
  // The count is checked before it drives the loop, so a damaged record cannot cause a long run of
  // reads.
  if (!in.IsOk() || nFiles < 0 || nFiles > kMaxFiles) {
    DebugLog("CTalkMgr::Load() - a talk record of %i files is refused\n", nFiles);
    in.Fail();
    return false;
  }
  for (int i = 0; i < nFiles; ++i) {
    char szName[CTalkFile::kNameSize];
    in.GetText(szName, sizeof szName, CTalkFile::kNameSize);
    const int nTalks = in.GetInt();
    if (!in.IsOk() || nTalks < 0 || nTalks > CTalkFile::kMaxTalks) {
      DebugLog("CTalkMgr::Load() - a talk file record of %i talks is refused\n", nTalks);
      in.Fail();
      return false;
    }
    CTalkFile* pFile = FindFile(szName);
    for (int t = 0; t < nTalks; ++t) {
      int an[kTalkStateInts];
      // Read even when the file or talk has no match, to keep the reader in step for the next
      // record.
      for (int& n : an) n = in.GetInt();
      CTalk* pTalk = pFile ? pFile->GetTalk(t) : nullptr;
      if (!in.IsOk()) return false;
      if (!pTalk) continue;
      const int nLines = an[0];
      pTalk->m_nLoop = an[2] != 0;
      // A mood outside the known range becomes normal.
      pTalk->m_nMood = an[3] >= TALKMOOD_NORMAL && an[3] <= TALKMOOD_CONCERNED ? an[3] : TALKMOOD_NORMAL;
      pTalk->m_nSide = an[4] == TALKSIDE_LEFT ? TALKSIDE_LEFT : TALKSIDE_RIGHT;
      pTalk->m_nRed = an[6] != 0;
      // The saved seed rebuilds the saved order for the same line count only. If the count
      // differs, the cursor goes back to 0, while loop, mood, side and red flag are still taken
      // from the save.
      if (nLines == pTalk->GetLineCount()) {
        pTalk->Shuffle(an[5] > 0 ? an[5] : 0);
        // A talk that does not loop may have said all its lines (cursor at the end).
        pTalk->m_nCursor = an[1] >= 0 && an[1] <= nLines ? an[1] : 0;
      } else {
        pTalk->m_nCursor = 0;
      }
    }
  }
  return in.IsOk();
}
