/*
 * Collects typed keys and posts the command of a word once the collected text equals it. Init
 * binds the window and fills the word list; OnKey then extends the text, which a long pause, a key
 * outside the accepted range or a match empties. Save and Load carry only the mark that a counting
 * code was used.
 */
#include "game/sim/CheatMgr.h"

#include <cstring>

#include "game/shell/GameHelpers.h"
#include "game/sim/SaveCursor.h"
#include "platform/QelClock.h"

CCheatMgr g_CheatMgr;

namespace {

struct SBuiltIn {
  const char* pWord;
  int nCommand;
  int nFlags;
};

const SBuiltIn kBuiltIn[] = {
    {"QZMARVE", 40001, CCheatMgr::kFlagNotCheating},     {"TOBLENK", 40001, CCheatMgr::kFlagNotCheating},
    {"WUDRAX", 44094, CCheatMgr::kFlagNotCheating},      {"KELVORANTIB", 42041, CCheatMgr::kFlagNotCheating},
    {"FRISKAL", 42041, CCheatMgr::kFlagNotCheating},     {"ZONDREMICA", 42039, 0},
    {"MOSKAVERT", 44056, 0},                             {"GRENDAXOL", 45287, 0},
    {"VARSIBLOUNT", 44204, 0},                           {"DUNKRELO", 45245, 0},
    {"PLORVIN", 44060, 0},                               {"KWE72", 44061, 0},
    {"BRASOK", 42042, 0},
};

}  // namespace

bool CCheatMgr::Init(HWND hWnd) {
  // Reset has to come first, since it clears both the window and the list.
  Reset();
  m_hWnd = hWnd;
  AddBuiltInCodes();
  return true;
}

void CCheatMgr::Reset() {
  m_hWnd = nullptr;
  std::memset(m_aCodes, 0, sizeof m_aCodes);
  ClearKeys();
  m_nLastKey = 0;
  m_bCheatUsed = false;
  m_nCodes = 0;
}

void CCheatMgr::ClearKeys() {
  std::memset(m_szKeys, 0, sizeof m_szKeys);
  m_nKeys = 0;
}

void CCheatMgr::AddBuiltInCodes() {
  for (const SBuiltIn& code : kBuiltIn) AddCode(code.pWord, code.nCommand, code.nFlags);
}

void CCheatMgr::AddCode(const char* pWord, int nCommand, int nFlags) {
  // Words beyond the 32nd are dropped without notice.
  if (m_nCodes >= kMaxCodes || !pWord) return;
  SCode& code = m_aCodes[m_nCodes++];
  SafeStrNCpy(code.szWord, pWord, sizeof code.szWord);
  code.nCommand = nCommand;
  code.nFlags = nFlags;
}

const CCheatMgr::SCode* CCheatMgr::FindCode(const char* pText) const {
  if (!pText) return nullptr;
  for (int i = 0; i < m_nCodes; ++i)
    if (std::strcmp(m_aCodes[i].szWord, pText) == 0) return &m_aCodes[i];
  return nullptr;
}

void CCheatMgr::OnKey(int nKey) {
  // Digits, letters and the codes between them; anything else starts over.
  if (nKey < 48 || nKey > 90) {
    ClearKeys();
    return;
  }
  const DWORD nNow = GetTickCount();
  // The unsigned difference stays right when the tick count wraps. At 200 keys one more still
  // fits: it goes to index 200 and the terminator to 201, the last of the 202 bytes.
  if (nNow - m_nLastKey > kKeyGapMs || m_nKeys > kMaxKeys) ClearKeys();
  m_szKeys[m_nKeys++] = char(nKey);
  m_szKeys[m_nKeys] = 0;
  m_nLastKey = nNow;
  if (m_nKeys < kMinKeys) return;
  // The whole text must match, so a stray key before a word blocks it until the text is emptied.
  const SCode* pCode = FindCode(m_szKeys);
  if (!pCode || pCode->nCommand <= 0) return;
  if (m_hWnd) PostMessageA(m_hWnd, WM_COMMAND, WPARAM(pCode->nCommand), 0);
  if (!(pCode->nFlags & kFlagNotCheating)) m_bCheatUsed = true;
  ClearKeys();
}

bool CCheatMgr::Save(CSaveWriter& out) const { return out.PutInt(m_bCheatUsed ? 1 : 0); }

bool CCheatMgr::Load(CSaveReader& in) {
  const int32_t n = in.GetInt();
  // A failed read leaves the mark as it was.
  if (!in.IsOk()) return false;
  m_bCheatUsed = n != 0;
  return true;
}
