/*
 * Paints and moves one goal's panel on the play screen. Init gives the panel its number and icon
 * and makes a sprite. Refresh paints the icons, check mark and text into the very image that
 * sprite shows, and Update steps a slide and copies the position to the sprite, so a slide
 * advances only as Update is called. The sprite is held by serial, 0 for none, and looked up again
 * at each use. Save and Load carry the record without the sprite, so CreateSprite must follow a
 * load.
 */
#include "game/sim/GoalDisplay.h"

#include <cstdio>
#include <cstring>

#include "engine/core/QelGeometry.h"
#include "engine/core/QelLocalizedText.h"
#include "engine/core/QelNamedVars.h"
#include "engine/core/QelString.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/sim/PlayValues.h"
#include "game/sim/SaveCursor.h"
#include "platform/QelKeys.h"

namespace {

constexpr const char* kBlanks = "GAME_GOALS_BLANKS";
constexpr const char* kBlanksClean = "GAME_GOALS_BLANKS_CLEAN";
constexpr const char* kCheckmarks = "GAME_GOALS_CHECKMARKS";
constexpr int kTextBufferSize = 80;

CImage* Image(const char* pSet, int nFrame) {
  return g_Kiv.m_pImageMgr && pSet && *pSet ? g_Kiv.m_pImageMgr->GetImage(pSet, nFrame) : nullptr;
}

// The number as the panel shows it: money, or grouped in thousands.
void FormatNumber(char* pBuffer, size_t nSize, int nValue, bool bMoney) {
  if (bMoney) FormatMoney(pBuffer, nSize, nValue);
  else FormatThousands(pBuffer, nSize, nValue, nullptr);
}

// The signed difference keeps the test right when the clock wraps: at clock 0x10 a time of
// 0xFFFFFFF0 gives 32 and counts as reached. It holds while the two are less than 2^31 apart.
bool Reached(DWORD nTime) { return int32_t(g_nGameClock - nTime) >= 0; }

}  // namespace

void CGoalDisplay::Reset() {
  m_nNumber = 0;
  m_nX = m_nY = 0;
  m_nSlideFromX = m_nSlideFromY = m_nSlideToX = m_nSlideToY = 0;
  m_nWidth = 0;
  m_nSlideStart = m_nSlideEnd = 0;
  // Only the serial is forgotten here, so a live sprite must be killed first, as Release and Load
  // do.
  m_nSprite = 0;
  m_nIconFrame = 0;
  m_szIconSet[0] = 0;
  m_nMiniFrame = 0;
  m_szMiniSet[0] = 0;
  m_bMoney = false;
  m_bAppearSoundPlayed = false;
}

void CGoalDisplay::Release() {
  KillSprite();
  Reset();
}

void CGoalDisplay::KillSprite() {
  if (m_nSprite) KillSpriteBySerial(m_nSprite, false);
  m_nSprite = 0;
}

// Release runs before the number is checked, so a refused number such as 5 still leaves the panel
// empty. A sprite that cannot be made does not fail Init.
bool CGoalDisplay::Init(int nNumber, const char* pIconSet, int nIconFrame, bool bMoney) {
  Release();
  if (nNumber < 0 || nNumber >= kPanels) return false;
  m_nNumber = nNumber;
  SafeStrNCpy(m_szIconSet, pIconSet ? pIconSet : "", sizeof m_szIconSet);
  m_nIconFrame = nIconFrame;
  m_bMoney = bMoney;
  m_nX = m_nY = kUnplaced;
  CreateSprite();
  Update();
  return true;
}

void CGoalDisplay::SetMiniIcon(const char* pSet, int nFrame) {
  SafeStrNCpy(m_szMiniSet, pSet ? pSet : "", sizeof m_szMiniSet);
  m_nMiniFrame = nFrame;
}

bool CGoalDisplay::CreateSprite() {
  KillSprite();
  if (!g_Kiv.IsValid() || !g_Kiv.m_pDynamicMgr) return false;
  CSprite* pSprite = CreateLogicSprite(&g_Kiv, kSpriteId, kUnplaced, kUnplaced, kDepth, kLogicName, 0);
  if (!pSprite) return false;
  pSprite->m_nFlags |= DYNFLAG_NO_COLLIDE;
  // Frames count from 1: panel 0 shows frame 1, panel 4 frame 5.
  if (CImageSet* pSet = g_Kiv.m_pImageMgr->GetImageSet(kBlanks)) pSprite->SetImageSet(pSet, m_nNumber + 1);
  m_nSprite = pSprite->m_nSerial;
  return true;
}

bool CGoalDisplay::Refresh(int nValue, int nTarget, bool bMet) {
  const int nFrame = m_nNumber + 1;
  CImage* pPanel = Image(kBlanks, nFrame);
  CImage* pClean = Image(kBlanksClean, nFrame);
  CImage* pIcon = Image(m_szIconSet, m_nIconFrame);
  CImage* pCheck = bMet ? Image(kCheckmarks, 1) : nullptr;
  // The required pictures are tested before anything is drawn, so a missing one leaves the old
  // picture whole. A missing mini icon is no failure: the panel is drawn without it.
  if (!pPanel || !pClean || !pIcon || (bMet && !pCheck)) return false;
  // The clean copy wipes the last text, icons and check mark, which would otherwise show through
  // the new ones.
  if (!CopyImageWhole(pPanel, pClean, true, true)) return false;
  BlitImageAtHotspot(pPanel, pIcon, 26, 30);
  CImage* pMini = HasMiniIcon() ? Image(m_szMiniSet, m_nMiniFrame) : nullptr;
  if (pMini) BlitImageMaskedAtHotspot(pPanel, pMini, 26, 30);
  if (pCheck) BlitImageMaskedAtHotspot(pPanel, pCheck, 48, 19);

  // The value is capped at the target: 620 of 500 shows as 500/500.
  const int nShown = nValue < nTarget ? nValue : nTarget;
  char sValue[32], sTarget[32];
  FormatNumber(sValue, sizeof sValue, nShown, m_bMoney);
  FormatNumber(sTarget, sizeof sTarget, nTarget, m_bMoney);
  char sFormat[kTextBufferSize], sText[kTextBufferSize];
  GetLocalizedText("ZRS_GOAL_DISPLAY_FORMAT", sFormat, sizeof sFormat, "{$val1}/{$val2}");
  CQelNamedVars vars;
  CQelString s1(sValue), s2(sTarget);
  vars.AddString("val1", &s1);
  vars.AddString("val2", &s2);
  if (!FormatLocalizedTextFrom(sFormat, &vars, sText, int32_t(sizeof sText), g_pStringFormatter))
    std::snprintf(sText, sizeof sText, "%s/%s", sValue, sTarget);

  CTextStyle style{};
  SafeStrNCpy(style.sFontName, "Primary", sizeof style.sFontName);
  style.nSizeY = 900;
  // Long numbers get smaller type: 900 becomes 850 when both pass 99999 and 750 when both pass
  // 999999.
  if (nShown > 99999 && nTarget > 99999) style.nSizeY -= 50;
  if (nShown > 999999 && nTarget > 999999) style.nSizeY -= 100;
  style.nColor = 0x202020;
  style.nOpacity = 255;
  style.nFlags = 0x804;
  RECT rect{48, 32, 199, 54};
  // The text moves 8 to the right for the mini icon, the same 8 that part 74 from 66 in the width
  // below: a text 60 wide gives 134 with the icon and 126 without.
  if (pMini) rect.left += 8;
  DrawTextOnImage(pPanel, sText, &rect, &style);
  RECT box{};
  const int nTextWidth = MeasureTextRect(sText, &rect, &style, &box) ? int(box.right - box.left + 1) : 0;
  m_nWidth = nTextWidth + (pMini ? 74 : 66);
  return true;
}

void CGoalDisplay::SlideTo(DWORD nStart, DWORD nEnd, int x, int y) {
  // The slide starts from where the panel stands at this call, even when nStart lies ahead.
  m_nSlideFromX = m_nX;
  m_nSlideFromY = m_nY;
  m_nSlideToX = x;
  m_nSlideToY = y;
  m_nSlideStart = nStart;
  m_nSlideEnd = nEnd;
}

void CGoalDisplay::SetPos(int x, int y) {
  m_nX = x;
  m_nY = y;
}

void CGoalDisplay::Update() {
  if (IsSliding()) {
    // The end is tested first, so a late call lands exactly on the target and not beyond it.
    if (Reached(m_nSlideEnd)) {
      m_nX = m_nSlideToX;
      m_nY = m_nSlideToY;
      m_nSlideStart = m_nSlideEnd = 0;
    } else if (Reached(m_nSlideStart)) {
      // The flag stays set until Reset, so later slides are silent; being saved, it also keeps a
      // load from replaying the sound.
      if (!m_bAppearSoundPlayed) {
        m_bAppearSoundPlayed = true;
        PlayGameGoalsAppear(m_nNumber);
      }
      // The clock is at or past the start and short of the end, so d is above 0. With start 1000,
      // end 1500 and clock 1250, t is 250 of 500.
      const int t = int(g_nGameClock - m_nSlideStart), d = int(m_nSlideEnd - m_nSlideStart);
      m_nX = InterpolateInt(0, d, m_nSlideFromX, m_nSlideToX, t);
      m_nY = InterpolateInt(0, d, m_nSlideFromY, m_nSlideToY, t);
    }
  }
  if (!m_nSprite || !g_Kiv.IsValid()) return;
  if (CSprite* pSprite = g_Kiv.m_pDynamicMgr->GetSpriteBySerial(m_nSprite)) {
    pSprite->m_nPosX = m_nX;
    pSprite->m_nPosY = m_nY;
  }
}

bool CGoalDisplay::HitTest(int x, int y) const {
  // A point must pass this box and then the octagon. For a panel at (200, 100) the box runs from
  // (102, 76) to (147, 120) and the octagon is built around (125, 98).
  RECT box{m_nX - 98, m_nY - 24, m_nX - 53, m_nY + 20};
  if (!PointInRect(x, y, &box)) return false;
  const int cx = m_nX - 75, cy = m_nY - 2;
  return g_Geometry.PointInPolygonV(x, y, 8, cx + 7, cy - 23, cx + 23, cy - 8, cx + 23, cy + 7, cx + 7, cy + 22,
                                    cx - 7, cy + 22, cx - 22, cy + 7, cx - 22, cy - 7, cx - 7, cy - 23);
}

bool CGoalDisplay::Save(CSaveWriter& out) const {
  // Load reads in this same order, so the two must change together, and kSaveSize with them: 13
  // ints and two 128-byte names make 308 bytes.
  for (int n : {m_nNumber, m_nX, m_nY, m_nSlideFromX, m_nSlideFromY, m_nSlideToX, m_nSlideToY, int(m_nSlideStart),
                int(m_nSlideEnd), m_nIconFrame})
    out.PutInt(n);
  out.PutText(m_szIconSet, kNameSize);
  out.PutInt(m_nMiniFrame);
  out.PutText(m_szMiniSet, kNameSize);
  out.PutInt(m_bMoney ? 1 : 0);
  out.PutInt(m_bAppearSoundPlayed ? 1 : 0);
  return out.IsOk();
}

bool CGoalDisplay::Load(CSaveReader& in) {
  int an[10];
  for (int& n : an) n = in.GetInt();
  char szIcon[kNameSize], szMini[kNameSize];
  in.GetText(szIcon, sizeof szIcon, kNameSize);
  const int nMiniFrame = in.GetInt();
  in.GetText(szMini, sizeof szMini, kNameSize);
  const int nMoney = in.GetInt(), nSound = in.GetInt();
  // Everything is read into locals first, so a failed read or a bad panel number leaves the panel
  // and its sprite as they were.
  if (!in.IsOk()) return false;
  if (an[0] < 0 || an[0] >= kPanels) {
    DebugLog("CGoalDisplay::Load() - panel %i is refused\n", an[0]);
    in.Fail();
    return false;
  }
  KillSprite();
  Reset();
  m_nNumber = an[0];
  m_nX = an[1];
  m_nY = an[2];
  m_nSlideFromX = an[3];
  m_nSlideFromY = an[4];
  m_nSlideToX = an[5];
  m_nSlideToY = an[6];
  m_nSlideStart = DWORD(an[7]);
  m_nSlideEnd = DWORD(an[8]);
  m_nIconFrame = an[9];
  std::memcpy(m_szIconSet, szIcon, sizeof m_szIconSet);
  m_nMiniFrame = nMiniFrame;
  std::memcpy(m_szMiniSet, szMini, sizeof m_szMiniSet);
  m_bMoney = nMoney != 0;
  m_bAppearSoundPlayed = nSound != 0;
  return true;
}

int CGoalDisplay::DisplayLogic(CDynamic* pDynamic) {
  if (!pDynamic || pDynamic->GetType() != KIVTYPE_SPRITE) return 1;
  CSprite* pSprite = static_cast<CSprite*>(pDynamic);
  if (!g_bPlayDevMode || g_bPlayOverlayOff) return 1;
  // The high bit means the key is down now. The flag is cleared as well as set, so the panel
  // returns once all three keys are up.
  const bool bHeld = (GetAsyncKeyState(VK_SHIFT) & 0x8000) || (GetAsyncKeyState('T') & 0x8000) ||
                     (GetAsyncKeyState('D') & 0x8000);
  if (bHeld) pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
  else pSprite->m_nDrawFlags &= ~VISFLAG_HIDDEN;
  return 1;
}
