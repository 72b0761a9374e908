/*
 * Shows a number as a row of digit sprites that are children of one parent sprite. The Init
 * methods store the value and call InitBody, which registers the logics, creates the parent, makes
 * a fixed number of hidden children and lays them out. From then on each run of the parent's logic
 * calls UpdateDigits, which formats ShownValue as text and gives every shown character a child, a
 * frame and a position. Changes to value, position or flags therefore appear at the next logic
 * run. Money amounts are converted with the settings in g_SpriteNumCurrency.
 */
#include "engine/kiv/SpriteNum.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/core/QelLog.h"
#include "engine/core/QelUtil.h"

// Multiplier and divisor are read whenever a money value is shown, but the symbol's side is fixed
// per number in InitBody.
CSpriteNumCurrency g_SpriteNumCurrency;

namespace {

// Digits have nothing to do by themselves, but CreateChild needs a named prototype for them.
int DigitLogic(CDynamic*) { return 1; }

// The decimal value with "," between groups of three digits; values below 1000 (all negative
// ones among them) plain.
std::string GroupThousands(int64_t n) {
  // Room for the longest result: 19 digits, 6 commas and the terminator make 26.
  char buf[40];
  FormatGroupedDecimal(n, ",", 999, buf, sizeof buf);
  return buf;
}

int64_t Saturate(__int128 v) {
  if (v > INT64_MAX) return INT64_MAX;
  if (v < INT64_MIN) return INT64_MIN;
  return int64_t(v);
}

// In 128 bits, saturated: a 64-bit amount times the multiplier may not fit in 64.
int64_t ToMoney(int64_t n) {
  const int64_t nDivisor = g_SpriteNumCurrency.nDivisor >= 1 ? g_SpriteNumCurrency.nDivisor : 1;
  // The division truncates towards zero: 5 with multiplier 3 and divisor 2 gives 7, and -5 gives
  // -7.
  return Saturate(__int128(n) * g_SpriteNumCurrency.nMultiplier / nDivisor);
}

}  // namespace

void CSpriteNumBase::Free() {
  DeleteChildren();
  CSprite::Free();
  m_nWidth = m_nSpacing = 0;
  m_nNumFlags = 0;
  m_nCommaFrame = 11;
  m_nSFrame = 10;
  m_nPFrame = 12;
}

// On false the object may be partly built, with some children made and the sprite already added to
// the manager; the Create functions below delete it.
bool CSpriteNumBase::InitBody(int nId, const char* sSet, int x, int y, int nDepth, int nWidth, int nSpacing,
                              DWORD nFlags, const char* sParentLogic, KivLogicFn pParent, const char* sDigitLogic) {
  if (!sSet || !m_pOwner || !m_pOwner->m_pLogicMgr || !m_pOwner->m_pImageMgr || !m_pOwner->m_pDynamicMgr)
    return false;
  m_nWidth = nWidth;
  m_nSpacing = nSpacing;
  m_nNumFlags = nFlags;
  if (nFlags & NUMFLAG_MONEY) m_nNumFlags |= g_SpriteNumCurrency.bSymbolAtEnd ? NUMFLAG_S_AFTER : NUMFLAG_P_BEFORE;
  // Registered whenever they are missing, so numbers work again after the engine restarts.
  CLogicMgr* pLogics = m_pOwner->m_pLogicMgr;
  if (!pLogics->GetLogic(sParentLogic)) pLogics->Create(pParent, sParentLogic, 0);
  if (!pLogics->GetLogic(sDigitLogic)) pLogics->Create(DigitLogic, sDigitLogic, 0);

  CImageSet* pSet = m_pOwner->m_pImageMgr->GetImageSet(sSet);
  if (!pSet) return false;
  SetImageSet(pSet, pSet->m_nLowest);
  const CLogic* pProto = pLogics->GetLogic(sParentLogic);
  if (!pProto || !Create(x, y, nDepth, pProto)) return false;
  m_nId = nId;
  m_pOwner->m_pDynamicMgr->Add(this);
  for (int i = 0; i < kDigits; ++i) {
    CSprite* pChild = CreateChild(kDigitId, x, y, nDepth, sDigitLogic, 0);
    if (!pChild) return false;
    // Digits stay hidden until UpdateDigits gives them a character.
    pChild->m_nDrawFlags |= VISFLAG_HIDDEN;
  }
  // Lays the number out now, so it does not depend on a first run of the parent's logic.
  UpdateDigits();
  return true;
}

// Grouping takes precedence over padding. With both symbol flags set, 42 becomes "P42S".
std::string CSpriteNumBase::FormatText() const {
  const int64_t n = ShownValue();
  char buf[kMaxText + 2];
  std::string text;
  if (m_nNumFlags & NUMFLAG_THOUSANDS) {
    text = GroupThousands(n);
  } else if ((m_nNumFlags & NUMFLAG_ZERO_PAD) && m_nWidth >= 1) {
    // The field is kept narrow enough for the text and its "S" and "P" to fit.
    const int nWidth = std::min(m_nWidth, int(kMaxText) - 2);
    // Pads with blanks, not zeros. GlyphFrame gives a blank frame 0, the same as '0', so 42 in a
    // field of 5 is drawn as 00042.
    std::snprintf(buf, sizeof buf, "%*" PRId64, nWidth, n);
    text = buf;
  } else {
    std::snprintf(buf, sizeof buf, "%" PRId64, n);
    text = buf;
  }
  if (m_nNumFlags & NUMFLAG_S_AFTER) text += 'S';
  if (m_nNumFlags & NUMFLAG_P_BEFORE) text = "P" + text;
  return text;
}

int CSpriteNumBase::GlyphFrame(char c) const {
  if (c == ' ') return 0;
  if (c >= '0' && c <= '9') return c - '0';
  if (c == ',') return m_nCommaFrame;
  if (c == 'S') return m_nSFrame;
  if (c == 'P') return m_nPFrame;
  // Other characters, such as the minus sign, have no frame: UpdateDigits gives them no image, and
  // GlyphWidth reserves the width of frame 0.
  return -1;
}

int CSpriteNumBase::GlyphWidth(char c) const {
  const int nFrame = GlyphFrame(c);
  const CImage* pImage = m_pImageSet ? m_pImageSet->GetImage(nFrame < 0 ? 0 : nFrame) : nullptr;
  return (pImage ? pImage->m_nWidth : 0) + m_nSpacing;
}

void CSpriteNumBase::UpdateDigits() {
  // Hiding every child first takes care of those left over when the text has become shorter.
  for (CSprite* p : m_Children) p->m_nDrawFlags |= VISFLAG_HIDDEN;
  const int64_t nValue = ShownValue();
  const std::string sText = FormatText();
  // Logged once per object, since this runs again with each logic run.
  if (sText.size() > size_t(kDigits) && !m_bCutLogged) {
    g_Log.Printf("CSpriteNum::UpdateDigits shows only the first %d characters of %s!\n", kDigits, sText.c_str());
    m_bCutLogged = true;
  }
  if (sText.empty()) return;

  int nTotal = 0;
  if (m_pImageSet && m_pImageSet->GetImage(0))
    for (char c : sText) nTotal += GlyphWidth(c);
  // Child positions are glyph centres. For three glyphs 10 wide at position 100, centring starts
  // at 100 + 5 - 15 = 90 and gives 90, 100 and 110. Right alignment starts at 100 - 30 + 10 = 80,
  // so the last glyph's centre is on 100.
  const int nFirst = GlyphWidth(sText.front());
  int nCentre = m_nPosX;
  if (m_nNumFlags & NUMFLAG_CENTRE) nCentre = m_nPosX + nFirst / 2 - nTotal / 2;
  else if (m_nNumFlags & NUMFLAG_RIGHT) nCentre = m_nPosX - nTotal + GlyphWidth(sText.back());

  bool bSeenDigit = false;
  const size_t nShown = std::min(sText.size(), std::min(m_Children.size(), size_t(kDigits)));
  for (size_t i = 0; i < nShown; ++i) {
    const char c = sText[i];
    // Neighbouring centres are half of each width apart: widths 10 and 6 give 5 + 3 = 8.
    if (i > 0) nCentre += GlyphWidth(sText[i - 1]) / 2 + GlyphWidth(c) / 2;
    CSprite* pChild = m_Children[i];
    pChild->m_nPosX = nCentre;
    pChild->m_nPosY = m_nPosY;
    pChild->m_ClipRect = m_ClipRect;
    const int nFrame = GlyphFrame(c);
    pChild->SetImageSet(m_pImageSet, nFrame);
    if (nFrame < 0) pChild->m_pImage = nullptr;
    bool bHide = (m_nNumFlags & NUMFLAG_HIDE_ALL) != 0;
    if (c == '0' || c == ' ') {
      // Leading zeros and blanks are hidden until a digit from 1 to 9 has been seen. Padded fields
      // keep them, and so does the value 0, whose single digit would otherwise vanish.
      if (!bSeenDigit && !(m_nNumFlags & NUMFLAG_ZERO_PAD) && nValue != 0) bHide = true;
    } else if (c >= '1' && c <= '9') {
      bSeenDigit = true;
    }
    if (bHide) pChild->m_nDrawFlags |= VISFLAG_HIDDEN;
    else pChild->m_nDrawFlags &= ~VISFLAG_HIDDEN;
  }
  // The children are what gets drawn, so a hidden parent has to pass its state on to them.
  if (m_nDrawFlags & VISFLAG_HIDDEN)
    for (CSprite* p : m_Children) p->m_nDrawFlags |= VISFLAG_HIDDEN;
}

int CSpriteNumBase::ParentLogic(CDynamic* p) {
  auto* pNum = dynamic_cast<CSpriteNumBase*>(p);
  if (!pNum || !pNum->m_pLogic) return 1;
  CLogic& logic = *pNum->m_pLogic;
  // A new logic moves to state 15 and carries on below in the same run. In a state other than
  // these two, the digits are neither updated nor run.
  if (logic.m_nState == LOGICSTATE_NEW) {
    logic.m_nState = 15;
    pNum->m_nNumFlags |= NUMFLAG_STARTED;
  }
  if (logic.m_nState == 15) {
    pNum->UpdateDigits();
    pNum->RunChildLogics();
  }
  return 1;
}

int SpriteNumParentLogic(CDynamic* p) { return CSpriteNumBase::ParentLogic(p); }
int SpriteNum64ParentLogic(CDynamic* p) { return CSpriteNumBase::ParentLogic(p); }

bool CSpriteNum::Init(int nId, int nValue, const char* sSet, int x, int y, int nDepth, int nWidth, int nSpacing,
                      DWORD nFlags) {
  // The value must be stored first, because InitBody already lays out the digits from ShownValue.
  m_nValue = nValue;
  return InitBody(nId, sSet, x, y, nDepth, nWidth, nSpacing, nFlags, "SpriteNumParentLogic", SpriteNumParentLogic,
                  "SpriteNumDigitLogic");
}

int64_t CSpriteNum::ShownValue() const {
  // Money takes precedence over the absolute flag, so a negative amount keeps its sign.
  if (m_nNumFlags & NUMFLAG_MONEY) return ToMoney(m_nValue);
  // In 64 bits, so the smallest value has a positive form too.
  if (m_nNumFlags & NUMFLAG_ABSOLUTE) return m_nValue < 0 ? -int64_t(m_nValue) : m_nValue;
  return m_nValue;
}

bool CSpriteNum64::Init(int nId, int64_t nValue, const char* sSet, int x, int y, int nDepth, int nWidth,
                        int nSpacing, DWORD nFlags) {
  m_nValue = nValue;
  return InitBody(nId, sSet, x, y, nDepth, nWidth, nSpacing, nFlags, "SpriteNum64ParentLogic",
                  SpriteNum64ParentLogic, "SpriteNum64DigitLogic");
}

int64_t CSpriteNum64::ShownValue() const {
  return (m_nNumFlags & NUMFLAG_MONEY) ? ToMoney(m_nValue) : m_nValue;
}

CSpriteNum* CreateSpriteNum(CKiv* pKiv, int nId, int nValue, const char* sSet, int x, int y, int nDepth, int nWidth,
                            int nSpacing, DWORD nFlags) {
  if (!pKiv) return nullptr;
  auto* p = new CSpriteNum(pKiv, nId);
  // Init has added the sprite to the manager when it succeeds, so the returned pointer is not the
  // sole reference to it.
  if (!p->Init(nId, nValue, sSet, x, y, nDepth, nWidth, nSpacing, nFlags)) {
    delete p;
    return nullptr;
  }
  return p;
}

CSpriteNum64* CreateSpriteNum64(CKiv* pKiv, int nId, DWORD nValueLow, LONG nValueHigh, const char* sSet, int x,
                                int y, int nDepth, int nWidth, int nSpacing, DWORD nFlags) {
  if (!pKiv) return nullptr;
  auto* p = new CSpriteNum64(pKiv, nId);
  // The high half goes through uint32_t so that its sign does not spread before the shift. High 1
  // and low 5 give 4294967301; high -1 and low 0xFFFFFFFE give -2.
  const int64_t nValue = int64_t(uint64_t(uint32_t(nValueHigh)) << 32 | nValueLow);
  if (!p->Init(nId, nValue, sSet, x, y, nDepth, nWidth, nSpacing, nFlags)) {
    delete p;
    return nullptr;
  }
  return p;
}
