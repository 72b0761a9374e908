/*
 * Shows the player's money and level across the top of the play screen as two number sprites and
 * three icon sprites. CreateSprites makes them and keeps the numbers' serials, and later use looks
 * the numbers up again by serial, so a number the engine has dropped is simply skipped.
 * UpdateValues pushes new values into the numbers, while the icons run their own logic functions.
 * The level icon's logic also copies its visibility and fade onto the level number, so the two
 * appear together.
 */
#include "game/ui/TopBar.h"

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "engine/kiv/SpriteNum.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameServices.h"
#include "game/shell/Logics.h"
#include "game/shell/LogicFields.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/Tween.h"
#include "game/sim/Player.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Stats.h"
#include "game/ui/PlayContext.h"

CTopBar g_TopBar;

namespace {

constexpr int kDepth = 1000499;
constexpr int kLogoDepth = 1000501;
constexpr DWORD kMoneyFlags = NUMFLAG_THOUSANDS | NUMFLAG_P_BEFORE | NUMFLAG_MONEY;
constexpr DWORD kLevelFlags = NUMFLAG_THOUSANDS;

enum : int {
  BARSTATE_NEW = 0,
  BARSTATE_HIDDEN = 5,
  BARSTATE_SHOWN = 15,
};

// The money icon's remembered money, low and high halves.
enum : int { MFIELD_LO = 25, MFIELD_HI };

// Null unless the object is a plain sprite with a logic record, so the logic functions can use
// m_pLogic without another check.
CSprite* SpriteOf(CDynamic* p) {
  return p && p->GetType() == KIVTYPE_SPRITE && p->m_pLogic ? static_cast<CSprite*>(p) : nullptr;
}

// The halves go through uint32_t before they are joined. Money of 3,000,000,000 has a low half
// that reads as -1,294,967,296 in an int, and widening that directly would fill the high half with
// ones.
int64_t Remembered(const CLogic* pLogic) {
  return int64_t(uint64_t(uint32_t(LogicInt(pLogic, MFIELD_HI))) << 32 | uint32_t(LogicInt(pLogic, MFIELD_LO)));
}
void Remember(CLogic* pLogic, int64_t n) {
  LogicInt(pLogic, MFIELD_LO) = int(uint32_t(uint64_t(n)));
  LogicInt(pLogic, MFIELD_HI) = int(uint32_t(uint64_t(n) >> 32));
}

}  // namespace

int CTopBar::GetLevelValue() {
  return g_nGameMode == GAMEMODE_SANDBOX ? g_GameStats.Get(STAT_SALES) : g_Player.GetLevel();
}

namespace {
// Serial 0 stands for no sprite. A sprite already marked for deletion counts as gone, although it
// may still be in the list.
CDynamic* Registered(DWORD nSerial) {
  if (!nSerial || !g_Kiv.IsValid()) return nullptr;
  for (CDynamic* p : g_Kiv.m_pDynamicMgr->GetList())
    if (p->m_nSerial == nSerial && !(p->m_nFlags & DYNFLAG_DELETE)) return p;
  return nullptr;
}
}  // namespace

// Both number classes report the same multisprite type, so the cast relies on the serial having
// come from CreateSpriteNum64.
CSpriteNum64* CTopBar::GetMoneyNumber() const {
  CDynamic* p = Registered(m_nMoneySerial);
  return p && p->GetType() == KIVTYPE_MULTISPRITE ? static_cast<CSpriteNum64*>(p) : nullptr;
}

CSpriteNum* CTopBar::GetLevelNumber() const {
  CDynamic* p = Registered(m_nLevelSerial);
  return p && p->GetType() == KIVTYPE_MULTISPRITE ? static_cast<CSpriteNum*>(p) : nullptr;
}

// The icons are found by id and the numbers by serial. The serials stay set, which does no harm
// because Registered skips flagged sprites.
void CTopBar::KillSprites() {
  for (int nId : {SPRITE_TOPBAR_LOGO, SPRITE_TOPBAR_MONEY, SPRITE_TOPBAR_LEVEL}) KillSpritesById(nId, false);
  if (CDynamic* p = Registered(m_nMoneySerial)) p->m_nFlags |= DYNFLAG_DELETE;
  if (CDynamic* p = Registered(m_nLevelSerial)) p->m_nFlags |= DYNFLAG_DELETE;
}

void CTopBar::Term() {
  if (g_Kiv.IsValid()) KillSprites();
  m_nMoneySerial = m_nLevelSerial = 0;
}

bool CTopBar::Reset() {
  Term();
  return CreateSprites();
}

// Old sprites go first, so a reset or a load leaves one set. If either number fails, no icons are
// made, but the serial of the one that succeeded is kept so that KillSprites can still remove it.
bool CTopBar::CreateSprites() {
  if (!g_Kiv.IsValid()) return false;
  KillSprites();
  const int64_t nMoney = g_Player.GetMoney();
  CSpriteNum64* pMoney = CreateSpriteNum64(&g_Kiv, SPRITE_TOPBAR_MONEY_NUMBER, DWORD(uint64_t(nMoney)), LONG(nMoney >> 32),
                               "GAME_BARS_NUMBERS_GREEN", 456, 16, kDepth, 12, -3, kMoneyFlags);
  CSpriteNum* pLevel = CreateSpriteNum(&g_Kiv, SPRITE_TOPBAR_LEVEL_NUMBER, GetLevelValue(), "GAME_BARS_NUMBERS_PURPLE", 756, 16,
                             kDepth, 3, -3, kLevelFlags);
  m_nMoneySerial = pMoney ? pMoney->m_nSerial : 0;
  m_nLevelSerial = pLevel ? pLevel->m_nSerial : 0;
  if (!pMoney || !pLevel) return false;
  CreateLogicSprite(&g_Kiv, SPRITE_TOPBAR_LOGO, 146, 39, kLogoDepth, "TopBarLogoLogic", 0);
  CreateLogicSprite(&g_Kiv, SPRITE_TOPBAR_MONEY, 414, 26, kDepth, "TopBarMoneyLogic", 0);
  CreateLogicSprite(&g_Kiv, SPRITE_TOPBAR_LEVEL, 716, 30, kDepth, "TopBarLevelLogic", 0);
  return true;
}

void CTopBar::UpdateValues() {
  if (CSpriteNum64* p = GetMoneyNumber()) p->SetValue(g_Player.GetMoney());
  if (CSpriteNum* p = GetLevelNumber()) p->SetValue(GetLevelValue());
}

void CTopBar::AddBackground() {
  if (g_Kiv.IsValid()) g_Kiv.m_pFixedMgr->CreateTileFromSetName(512, 18, "GAME_BARS_TOP", 1, 0);
}

int CTopBar::TopBarLogoLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p) return 1;
  if (p->m_pLogic->m_nState == BARSTATE_NEW) {
    p->SetImageSetByName("GAME_BARS_TOP_LOGO", 1);
    p->m_pLogic->m_nState = BARSTATE_SHOWN;
  }
  return 1;
}

int CTopBar::TopBarMoneyLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == BARSTATE_NEW) {
    p->SetImageSetByName("GAME_BARS_TOP_MONEY", 1);
    // Starting from the present money keeps the icon from flashing merely because it was created.
    Remember(pLogic, g_Player.GetMoney());
    pLogic->m_nState = BARSTATE_SHOWN;
    return 1;
  }
  p->SetFrame(1);
  // Each change of the money lights the icon for a moment.
  if (g_Player.GetMoney() != Remembered(pLogic)) {
    Remember(pLogic, g_Player.GetMoney());
    p->SetFrame(2);
    pLogic->m_nWait = kFlashMs;
  }
  return 1;
}

int CTopBar::TopBarLevelLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  // While a fade runs the states are left alone, but the number below still follows the icon.
  if (!UpdateSpriteTween(p)) {
    switch (pLogic->m_nState) {
      case BARSTATE_NEW:
        // If the picture cannot be set the state stays new, so the next run tries again.
        if (!p->SetImageSetByName(g_nGameMode == GAMEMODE_SANDBOX ? "GAME_BARS_TOP_SALES" : "GAME_BARS_TOP_EXPERIENCE", 0))
          return 1;
        if (GetLevelValue() == 1) {
          p->m_nDrawFlags |= VISFLAG_HIDDEN;
          pLogic->m_nState = BARSTATE_HIDDEN;
        } else {
          p->m_nDrawFlags &= ~(VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT);
          pLogic->m_nState = BARSTATE_SHOWN;
        }
        break;
      case BARSTATE_HIDDEN:
        p->m_nDrawFlags |= VISFLAG_HIDDEN;
        // The fade starts half a second from now and takes another half second. A frozen mall puts
        // it off.
        if (GetLevelValue() > 1 && !IsMallFrozen()) StartSpriteFadeIn(p, g_nGameClock + 500, 500, BARSTATE_SHOWN, 0, 255);
        break;
      default:
        break;
    }
  }
  // The number appears and fades with its icon.
  if (CSpriteNum* pNumber = g_TopBar.GetLevelNumber()) {
    // Both flags are cleared before the icon's are copied, so the number can also lose a flag. The
    // digits are children with their own translucency and have to be told separately.
    const DWORD nMask = VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT;
    pNumber->m_nDrawFlags = (pNumber->m_nDrawFlags & ~nMask) | (p->m_nDrawFlags & nMask);
    pNumber->m_nTranslucency = p->m_nTranslucency;
    pNumber->SetChildrenTranslucent((p->m_nDrawFlags & VISFLAG_TRANSLUCENT) != 0, p->m_nTranslucency);
  }
  return 1;
}
