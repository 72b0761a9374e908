/*
 * Turns the sections of an info file into talks kept in a fixed array, of which the first
 * m_nTalkCount are in use. LoadFromFile reads the file and passes it to LoadFromInfo, which reads
 * each section into a temporary talk and stores a copy. Loading replaces what was held. The
 * pointers given by FindTalk and GetTalk lead into the array, so after a release or a new load
 * they show a cleared or different talk.
 */
#include "game/ui/TalkFile.h"

#include <cstring>

#include "engine/core/QelInfo.h"
#include "engine/core/QelUtil.h"
#include "game/shell/GameHelpers.h"

CTalkFile::CTalkFile() : m_pTalks(new CTalk[kMaxTalks]) {
  m_szName[0] = 0;
  m_nTalkCount = 0;
}

CTalkFile::~CTalkFile() = default;

void CTalkFile::Release() {
  for (int i = 0; i < m_nTalkCount; ++i) m_pTalks[i].Clear();
  m_nTalkCount = 0;
  m_szName[0] = 0;
}

void CTalkFile::SetName(const char* pName) { SafeStrNCpy(m_szName, pName ? pName : "", sizeof m_szName); }

bool CTalkFile::LoadFromFile(const char* pName, const char* pPath) {
  // Released before the file is read, so a failed load leaves an empty file that still bears its
  // name.
  Release();
  SetName(pName);
  CQelInfo info;
  if (!pPath || !LoadInfoFileWithOverride(&info, pPath)) {
    DebugLog("CTalkFile::LoadFromFile() - the talk file %s could not be loaded\n", pPath ? pPath : "(none)");
    return false;
  }
  return LoadFromInfo(pName, info, pPath);
}

// Returns true even when no section turned out to be a talk.
bool CTalkFile::LoadFromInfo(const char* pName, const CQelInfo& info, const char* pPath) {
  Release();
  SetName(pName);
  for (CQelInfoSection* pSection = info.GetFirstSection(); pSection; pSection = pSection->GetNextSection()) {
    const CQelInfoEntry* pEntry = pSection->GetFirstEntry();
    if (!pEntry) continue;
    if (pEntry->GetNextEntry())
      DebugLog("CTalkFile - %s [%s]: the section is given more than once; the first one is used\n", pPath,
               pSection->GetType());
    CTalk talk;
    // The positive seed gives the talk its own order for this run; loading a saved game can
    // replace it.
    if (!talk.Read(*pEntry, pSection->GetType(), pPath, RandomRange(1000, 9999))) {
      DebugLog("CTalkFile - %s [%s]: the section has no text1 and is not a talk\n", pPath, pSection->GetType());
      // A skipped section uses up no index. Saved games match talks by index, so adding or
      // removing a talk in the file shifts those after it.
      continue;
    }
    if (!AddTalk(talk)) {
      DebugLog("CTalkFile - %s [%s]: more than %i talks; the rest are left out\n", pPath, pSection->GetType(),
               kMaxTalks);
      break;
    }
  }
  return true;
}

bool CTalkFile::AddTalk(const CTalk& talk) {
  if (m_nTalkCount >= kMaxTalks) return false;
  m_pTalks[m_nTalkCount++] = talk;
  return true;
}

// Ignores case; of two equal ids the earlier talk is found.
CTalk* CTalkFile::FindTalk(const char* pId) {
  if (!pId) return nullptr;
  for (int i = 0; i < m_nTalkCount; ++i)
    if (EqualsIgnoringCase(m_pTalks[i].GetId(), pId)) return &m_pTalks[i];
  return nullptr;
}

CTalk* CTalkFile::GetTalk(int nIndex) { return nIndex >= 0 && nIndex < m_nTalkCount ? &m_pTalks[nIndex] : nullptr; }
