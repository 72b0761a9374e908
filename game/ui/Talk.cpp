/*
 * Reads one talk from an info section, fixes the order of its lines and hands them out one by one.
 * The lines stay in file order in m_aLines; m_anOrder maps each place in the spoken order to a
 * line, and m_nCursor counts places, not line indexes. Read clears the talk, adds the lines, takes
 * the keys and shuffles last, because the order depends on the final line count. Seed and line
 * count together are enough to rebuild the order.
 */
#include "game/ui/Talk.h"

#include <cstdio>
#include <cstring>

#include "engine/core/QelInfo.h"
#include "game/shell/GameHelpers.h"
#include "game/ui/TextCut.h"

namespace {

// The same mood and side words the talk files use.
int MoodOf(const char* p) {
  // The position in this list is the TALKMOOD_ value, so both must keep the same order.
  static const char* const kMoods[] = {"normal", "looking", "happy", "concerned"};
  for (int i = 0; i < 4; ++i)
    if (EqualsIgnoringCase(p, kMoods[i])) return i;
  return -1;
}

}  // namespace

// nCount must not exceed CTalk::kMaxLines, the size of the table of used values, and pOrder needs
// room for nCount entries.
void TalkShuffleOrder(int nSeed, int nCount, uint8_t* pOrder) {
  // File order is written first, so the early return below leaves a valid order.
  for (int i = 0; i < nCount; ++i) pOrder[i] = uint8_t(i);
  if (nSeed <= 0 || nCount < 2) return;
  uint32_t s = uint32_t(nSeed);
  auto next = [&s] {
    // Saved games keep the seed and not the order, so changing these constants would reorder the
    // talks of existing saves. Seed 1 draws 41, 18467, 6334; for three lines the starts are 2, 2,
    // 1, the second finds 2 taken and moves on to 0, and the order becomes 2, 0, 1.
    s = s * 214013u + 2531011u;
    return int((s >> 16) & 0x7FFF);
  };
  bool abUsed[CTalk::kMaxLines] = {};
  for (int j = 0; j < nCount; ++j) {
    // A bag over 0..n-1: a random start, then the first value not drawn yet from there.
    const int nStart = next() % nCount;
    for (int i = 0; i < nCount; ++i) {
      const int k = (nStart + i) % nCount;
      if (!abUsed[k]) {
        abUsed[k] = true;
        pOrder[j] = uint8_t(k);
        break;
      }
    }
  }
}

void CTalk::Clear() {
  std::memset(m_szId, 0, sizeof m_szId);
  std::memset(m_aLines, 0, sizeof m_aLines);
  m_nLineCount = 0;
  m_nCursor = 0;
  m_nLoop = 1;
  m_nMood = TALKMOOD_NORMAL;
  m_nSide = TALKSIDE_RIGHT;
  m_nSeed = 0;
  m_nRed = 1;
  for (int i = 0; i < kMaxLines; ++i) m_anOrder[i] = uint8_t(i);
}

// The new line takes the place equal to its own index, so a talk that is not shuffled is said in
// the order of adding.
bool CTalk::AddLine(const char* pText, int nAdjX, int nAdjY) {
  if (!pText || m_nLineCount >= kMaxLines) return false;
  CTalkLine& line = m_aLines[m_nLineCount];
  // The limit passed is 512 with the terminator, not the full 514 of szText, which gives the
  // 511-character cut.
  CopyCutText(line.szText, CTalkLine::kMaxLength + 1, pText);
  line.nFontAdjX = nAdjX;
  line.nFontAdjY = nAdjY;
  m_anOrder[m_nLineCount] = uint8_t(m_nLineCount);
  ++m_nLineCount;
  return true;
}

bool CTalk::Read(const CQelInfoEntry& entry, const char* pSection, const char* pFile, int nSeed) {
  Clear();
  SafeStrNCpy(m_szId, pSection, sizeof m_szId);
  if (std::strlen(pSection) >= sizeof m_szId)
    DebugLog("CTalk::Read() - %s [%s]: the talk's name is cut to %i characters\n", pFile, pSection, kIdSize - 1);
  // Runs one past the limit so that a 65th line is noticed and logged, though not stored.
  for (int i = 1; i <= kMaxLines + 1; ++i) {
    char sKey[32];
    std::snprintf(sKey, sizeof sKey, "text%i", i);
    const char* pText = entry.GetString(sKey, nullptr);
    if (!pText || !*pText) {
      if (pText) DebugLog("CTalk::Read() - %s [%s]: %s is empty; the talk's lines end there\n", pFile, pSection, sKey);
      break;
    }
    if (i > kMaxLines) {
      DebugLog("CTalk::Read() - %s [%s]: more than %i lines; the rest are left out\n", pFile, pSection, kMaxLines);
      break;
    }
    if (std::strlen(pText) > size_t(CTalkLine::kMaxLength))
      DebugLog("CTalk::Read() - %s [%s]: %s is longer than %i characters and is cut\n", pFile, pSection, sKey,
               CTalkLine::kMaxLength);
    std::snprintf(sKey, sizeof sKey, "FontAdj%i", i);
    const int nAdj = entry.GetInt(sKey, 0);
    std::snprintf(sKey, sizeof sKey, "FontAdjX%i", i);
    const int nAdjX = entry.GetInt(sKey, nAdj);
    std::snprintf(sKey, sizeof sKey, "FontAdjY%i", i);
    AddLine(pText, nAdjX, entry.GetInt(sKey, 0));
  }
  if (m_nLineCount == 0) return false;
  if (const char* pMood = entry.GetString("Mood", nullptr)) {
    m_nMood = MoodOf(pMood);
    if (m_nMood < 0) {
      DebugLog("CTalk::Read() - %s [%s]: the mood \"%s\" is not known; normal is used\n", pFile, pSection, pMood);
      m_nMood = TALKMOOD_NORMAL;
    }
  }
  if (const char* pDir = entry.GetString("Dir", nullptr)) {
    m_nSide = EqualsIgnoringCase(pDir, "left") ? TALKSIDE_LEFT : TALKSIDE_RIGHT;
    if (m_nSide == TALKSIDE_RIGHT && !EqualsIgnoringCase(pDir, "right"))
      DebugLog("CTalk::Read() - %s [%s]: the direction \"%s\" is not known; right is used\n", pFile, pSection, pDir);
  }
  const char* pColor = entry.GetString("FontColor", nullptr);
  // Replaces the red flag set by Clear: a talk without "FontColor" is not red.
  m_nRed = pColor && EqualsIgnoringCase(pColor, "red") ? 1 : 0;
  m_nLoop = entry.GetBool("Loop", true) ? 1 : 0;
  // Without "Randomize" the talk is shuffled. When it is off, the seed stays 0 from Clear, so a
  // saved game restores file order too.
  if (entry.GetBool("Randomize", true)) Shuffle(nSeed);
  return true;
}

void CTalk::Shuffle(int nSeed) {
  m_nSeed = m_nLineCount < 2 ? 0 : nSeed;
  TalkShuffleOrder(m_nSeed, m_nLineCount, m_anOrder);
}

// nOrder is a place in the spoken order, not the line's number in the file.
const CTalkLine* CTalk::GetLine(int nOrder) const {
  return nOrder >= 0 && nOrder < m_nLineCount ? &m_aLines[m_anOrder[nOrder]] : nullptr;
}

const CTalkLine* CTalk::NextLine() {
  const CTalkLine* pLine = GetLine(m_nCursor);
  if (!pLine) return nullptr;
  ++m_nCursor;
  // A looping talk of three lines goes 0, 1, 2, 0. Without the loop the cursor stays at 3, and
  // GetLine gives null from then on.
  if (m_nCursor >= m_nLineCount && m_nLoop) m_nCursor = 0;
  return pLine;
}

const CTalkLine* CTalk::GetFirstLine() const { return m_nLineCount ? &m_aLines[m_anOrder[0]] : nullptr; }

// This is the line said first, which after a shuffle need not be "text1".
bool CTalk::SetFirstLineText(const char* pText) {
  if (!m_nLineCount || !pText) return false;
  CopyCutText(m_aLines[m_anOrder[0]].szText, CTalkLine::kMaxLength + 1, pText);
  return true;
}
