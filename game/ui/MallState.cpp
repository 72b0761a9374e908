/*
 * Runs the mall map for both game modes, with the branch chosen by IsCareer throughout. Init first
 * moves the career on or starts a sandbox record, then decides how many areas belong to the fixed
 * background and which one gets a sprite of its own, and last creates the money number and the
 * buttons. The sprites learn their area through the counter field of their logic. Choices reach
 * the play state through globals such as g_nCurrentArea and g_nRequestedArea, so these must be set
 * before the state changes. Update drives the queued sounds, the reminders and the sandbox
 * instructions from one clock.
 */
#include "game/ui/MallState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/QelLocalizedText.h"
#include "engine/core/QelNamedVars.h"
#include "engine/core/QelString.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/Logic.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Page.h"
#include "engine/kiv/Sprite.h"
#include "engine/kiv/SpriteNum.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/PlayRequests.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/StateMgr.h"
#include "game/shell/TextStyle.h"
#include "game/shell/Tween.h"
#include "game/shell/UserMgr.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/Stats.h"
#include "game/ui/TalkMgr.h"
#include "gui/QelGuiKivButtonCtrl.h"
#include "platform/QelCursor.h"
#include "platform/QelWindow.h"
#include "render/QelScreenMgr.h"

namespace {

int s_nMallTime = 0;

constexpr int kAreas = 8;
// Indexed by area number less one. These are the places of the area pictures, used alike for the
// background tiles, the fading sprite and the highlight, so that the three lie on one another.
constexpr POINT kAreaPositions[kAreas] = {{540, 229}, {725, 185}, {749, 354}, {842, 532},
                                          {638, 612}, {504, 451}, {248, 480}, {369, 348}};
// Places of the sandbox's area buttons, in the same order as the pictures but moved to suit each
// button.
constexpr POINT kAreaButtons[kAreas] = {{583, 258}, {718, 159}, {751, 421}, {842, 605},
                                        {642, 641}, {549, 499}, {243, 524}, {369, 390}};
constexpr int kSpriteArea = 2601;
constexpr int kSpriteHost = 9941;
constexpr int kSpriteHostBlink = 9942;
constexpr int kSpriteHostBubble = 9943;
constexpr int kSpriteMoney = 5305;
constexpr int kMaxPlayerLevelHere = 99;
// From this level on the career map shows all eight areas and marks the current one, instead of
// fading in a new one.
constexpr int kAllAreasLevel = 50;
constexpr int kTipArrowMs = 25000;
constexpr int kBlinkMs = 15000;
constexpr int kInstructionsMs = 3200;
constexpr DWORD kMenuFlags = 640;
constexpr DWORD kAreaButtonFlags = 4736;
constexpr DWORD kMoneyFlags = 424;
constexpr int kSoundAreaButton = 9;
constexpr const char* kFrame = "WIDESCREEN_FRAMES_MALL";

// Values of a logic's m_nState. Some are handed to the fade calls as the state to go on with when
// the fade has ended, so a case below may be reached without an assignment in sight.
enum : int {
  kFadedIn = 10,
  kAppeared = 12051,
  kPulseIn = 12041,
  kPulseOut = 12049,
  kShown = 15,
};

CTextStyle Style(int nSize, int nColor, int nOpacity, int nFlags) {
  CTextStyle s{};
  SafeStrNCpy(s.sFontName, "Primary", sizeof s.sFontName);
  s.nSizeY = nSize;
  s.nColor = nColor;
  s.nOpacity = nOpacity;
  s.nShadowOpacity = 128;
  s.nFlags = nFlags;
  return s;
}

// The localised text with one named variable filled in, cut to nMax characters.
std::string Localized(const char* pId, const char* pName, const char* pValue, size_t nMax = 128) {
  char sFormat[512], sOut[512];
  GetLocalizedText(pId, sFormat, sizeof sFormat, pId);
  CQelNamedVars vars;
  CQelString sValue(pValue);
  vars.AddString(pName, &sValue);
  // When formatting fails the unfilled text is used, so the line appears with its placeholder and
  // is not empty.
  if (!FormatLocalizedTextFrom(sFormat, &vars, sOut, int32_t(sizeof sOut), g_pStringFormatter))
    SafeStrNCpy(sOut, sFormat, sizeof sOut);
  std::string s(sOut);
  if (s.size() > nMax) s.resize(nMax);
  return s;
}

std::string Counted(const char* pId, const char* pName, int64_t n) {
  char sId[64], sNumber[32];
  // Just the number one takes the singular text. Zero is plural too: 0 hours looks up
  // ZRS_MALL_STATS_HOUR_PLURAL.
  std::snprintf(sId, sizeof sId, n == 1 ? "%s" : "%s_PLURAL", pId);
  FormatThousands64(sNumber, sizeof sNumber, n, nullptr);
  return Localized(sId, pName, sNumber, 32);
}

bool IsCareer() { return g_nGameMode == GAMEMODE_CAREER; }

void LoadScreenFrame() {
  // The game mode serves as the frame number here and again in BuildBackground, so the frame asked
  // for is the one the background tile uses.
  if (g_Kiv.IsValid() && g_Kiv.m_pImageMgr)
    g_Kiv.m_pImageMgr->GetFrame("MALL_SCREENS", g_nGameMode, &g_RezMgr, "MALL_IMAGES_SCREENS");
}

}  // namespace

// Areas count from 1 and the table from 0. Numbers out of range are cut to the nearest end: 0
// gives the first place and 12 the eighth.
POINT CMallState::GetAreaPosition(int nArea) { return kAreaPositions[std::clamp(nArea, 1, kAreas) - 1]; }

void CMallState::RegisterLogics() {
  static const SLogicRow kRows[] = {
      {"MallAreaFadeInLogic", MallAreaFadeInLogic},       {"MallHostLogic", MallHostLogic},
      {"MallHostBlinkLogic", MallHostBlinkLogic},         {"MallHostBubbleLogic", MallHostBubbleLogic},
      {"MallAreaHighlightLogic", MallAreaHighlightLogic},
  };
  SetLogicCallbacks(kRows, int(sizeof kRows / sizeof kRows[0]));
  if (!g_Kiv.m_pLogicMgr) return;
  for (const SLogicRow& r : kRows)
    if (!g_Kiv.m_pLogicMgr->GetLogic(r.pName)) g_Kiv.m_pLogicMgr->Create(r.pfnLogic, r.pName, 0);
}

bool CMallState::Init(int nId, int nParam1, int nParam2, int nParam3) {
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const bool bStarted = CBaseState::Init(nId, nParam1, nParam2, nParam3);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  if (!bStarted) return false;
  RegisterLogics();
  s_nMallTime = 0;
  m_bTipArrowShown = m_bBlinked = false;
  // Must come before CreateButtons, which queues the sounds of the area buttons in this same
  // manager.
  g_ActionMgr.Reset();

  if (g_bSandboxStart) {
    // A new sandbox starts the player's record and the game's tallies with its start money.
    g_Player.NewCareer();
    g_Player.SetMoney(g_nRequestedMoney);
    g_GameStats.Reset();
    g_nCurrentArea = 1;
  }
  if (IsCareer()) {
    // Done while g_nCurrentLevel still holds the level the player comes from. After the step
    // below, the status would go to the coming level instead.
    g_UserProfile.RaiseLevelStatus(GAMEMODE_CAREER, g_nCurrentLevel, 1);
    // Steps round the eight areas while counting from 1: area 3 leads to 3 % 8 + 1 = 4, and area 8
    // leads to 0 + 1 = 1.
    g_nCurrentArea = g_nCurrentArea % kAreas + 1;
    // At level 99 neither the player's level nor g_nCurrentLevel rises any more, though the area
    // above still moves on.
    if (g_Player.GetLevel() < kMaxPlayerLevelHere) {
      g_Player.SetLevel(g_Player.GetLevel() + 1);
      g_nCurrentLevel = g_Player.GetLevel();
    }
    g_Player.SetFeatureIntroTimer(1250);
    g_nRequestedLevel = g_nCurrentLevel;
    g_nRequestedArea = g_nCurrentArea;
    if (g_nCurrentLevel >= 51) g_nAreaRequest = g_nCurrentArea;
  }
  g_nRequestedMoney = g_Player.GetMoney();
  g_bPlayFromMall = true;
  LoadScreenFrame();

  const POINT at = GetAreaPosition(g_nCurrentArea);
  CLogic* pLogic = nullptr;
  if (IsCareer() && g_nCurrentLevel < kAllAreasLevel) {
    // The new area is kept out of the background because its sprite has yet to fade in. With area
    // 3 coming up, areas 1 and 2 are drawn as tiles and area 3 is the sprite; with area 1 no tile
    // is drawn.
    m_nShownAreas = g_nCurrentArea - 1;
    CSprite* p = CreateLogicSprite(&g_Kiv, kSpriteArea, at.x, at.y, 1, "MallAreaFadeInLogic", 0);
    if (p && p->m_pLogic) (pLogic = p->m_pLogic.get())->m_nWait = 1000;
  } else {
    m_nShownAreas = kAreas;
    CSprite* p = CreateLogicSprite(&g_Kiv, kSpriteArea, at.x, at.y, 3, "MallAreaHighlightLogic", 0);
    if (p) pLogic = p->m_pLogic.get();
  }
  // This is how the logic learns its area. It has to be set before the dynamic manager's Update
  // below, since state 0 of both logics picks the picture from it.
  if (pLogic) LogicInt(pLogic, LOGICFIELD_COUNTER) = g_nCurrentArea;
  if (IsCareer()) {
    // Writes the host's line into the bubble picture before the host's logic can create the sprite
    // that shows it.
    ShowHostBubble();
    CreateLogicSprite(&g_Kiv, kSpriteHost, -999, -999, 100, "MallHostLogic", 0);
  }
  const int64_t nMoney = IsCareer() ? g_Player.GetBanked() : g_Player.GetMoney();
  // The 64-bit sum is passed as a low and a high half. For example 5,000,000,000 goes in as
  // 705,032,704 and 1.
  m_pMoney = g_Kiv.IsValid() ? CreateSpriteNum64(&g_Kiv, kSpriteMoney, DWORD(uint64_t(nMoney)), LONG(nMoney >> 32),
                                                 "MALL_NUMBERS", 211, 663, 200, 12, -3, kMoneyFlags)
                             : nullptr;
  CreateButtons();
  if (g_Kiv.IsValid()) g_Kiv.m_pDynamicMgr->Update(1);
  FadeIn(kFrame);
  ForceShowCursor();
  PlayMusic(kMusicTrackMall, 1000);
  return true;
}

void CMallState::Term() {
  g_ActionMgr.Reset();
  // The number is flagged for deletion and not deleted here, as it belongs to the engine. The
  // pointer is dropped at once so that nothing uses it afterwards.
  if (m_pMoney) m_pMoney->m_nFlags |= DYNFLAG_DELETE;
  m_pMoney = nullptr;
  CFrontScreen::Term();
}

void CMallState::Reset() {
  g_ActionMgr.Reset();
  CFrontScreen::Reset();
  // Forgets the number without flagging it, which is the difference from Term.
  m_pMoney = nullptr;
}

bool CMallState::OnLeave(int nNextStateId) {
  // Leaving before the instructions have appeared must also end the sandbox start, or the next
  // Init would wipe the player's record again.
  g_bSandboxStart = false;
  return CBaseState::OnLeave(nNextStateId);
}

bool CMallState::Update() {
  s_nMallTime += int(g_nFrameDelta);
  g_ActionMgr.Update();
  m_Ctrls.Update();
  // The arrow and the blink are held back by members that Init clears, so they can come again on
  // another visit to the map.
  if (!m_bTipArrowShown && IsCareer() && s_nMallTime > kTipArrowMs) {
    m_bTipArrowShown = true;
    ShowTipArrow(380, 717);
  }
  if (!m_bBlinked && s_nMallTime > kBlinkMs) {
    // Set before the buttons are looked up, which is enough because Init has already created them.
    // One that is missing is passed over and not searched for again.
    m_bBlinked = true;
    if (IsCareer()) {
      if (CQelGuiCtrl* p = m_Ctrls.FindById(kCmdContinue)) p->StartBlink(6500, 333);
    } else {
      for (int a = 1; a <= kAreas; ++a)
        if (CQelGuiCtrl* p = m_Ctrls.FindById(kCmdFirstArea - 1 + a)) p->StartBlink(7500, 333);
    }
  }
  if (g_bSandboxStart && s_nMallTime > kInstructionsMs) {
    // Cleared before the dialog is opened, so the instructions are tried once even if they fail,
    // and a later Init does not begin the sandbox anew.
    g_bSandboxStart = false;
    if (!ShowOkDialogTitled("ZRS_MALL_SANDBOX_INSTRUCTIONS_TITLE", "ZRS_MALL_SANDBOX_INSTRUCTIONS_BODY", true,
                            CMD_DIALOG_OK))
      DebugLog("CMallState - the sandbox instructions could not be shown\n");
  }
  Draw();
  return true;
}

bool CMallState::OnCommand(int, int nId, LPARAM) {
  // Eight command ids in a row stand for the areas: 8401 is area 1, 8403 is area 3 and 8408 is
  // area 8.
  if (nId >= kCmdFirstArea && nId < kCmdFirstArea + kAreas) {
    SelectArea(nId - kCmdFirstArea + 1);
    return true;
  }
  if (nId == kCmdContinue) {
    Update();
    g_StateMgr.ChangeState(STATE_PLAY);
    return true;
  }
  if (nId == kCmdMenu) {
    Update();
    g_StateMgr.ChangeState(STATE_TITLE);
    return true;
  }
  return false;
}

void CMallState::SelectArea(int nArea) {
  nArea = std::clamp(nArea, 1, kAreas);
  if (g_GameMgr.SaveGameExists(GAMEMODE_SANDBOX)) {
    // Posted, not sent, so the call returns at once and the load is left to the window's command
    // handling with the area in lParam. The area globals stay untouched on this path.
    if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, CMD_LOAD_SANDBOX_AREA, nArea);
    return;
  }
  g_nCurrentArea = g_nRequestedArea = nArea;
  g_StateMgr.ChangeState(STATE_PLAY);
}

bool CMallState::Redraw(int) {
  DrawFrame(false);
  return true;
}

void CMallState::CreateButtons() {
  m_Ctrls.RemoveAll();
  m_Ctrls.Init(g_hMainWnd, this);
  if (!g_Kiv.IsValid()) return;
  // The career has two buttons, at 134 and 289. The sandbox has one, at 211, which is midway
  // between them.
  const int nMenuX = IsCareer() ? 134 : 211;
  AddButton(kCmdMenu, nMenuX, 720, "MALL_BUTTONS_MENU", kMenuFlags);
  if (IsCareer()) {
    AddButton(kCmdContinue, nMenuX + 155, 720, "MALL_BUTTONS_CONTINUE", kMenuFlags);
    return;
  }
  // The area buttons come in one after another: the first waits 750 ms, the second 1000 and the
  // eighth 2500.
  int nWait = 750;
  for (int a = 1; a <= kAreas; ++a, nWait += 250) {
    char sSet[40];
    std::snprintf(sSet, sizeof sSet, "MALL_BUTTONS_AREAS_AREA%i", a);
    CQelGuiKivButtonCtrl* pButton =
        AddButton(kCmdFirstArea - 1 + a, kAreaButtons[a - 1].x, kAreaButtons[a - 1].y, sSet, kAreaButtonFlags);
    CSprite* pSprite = pButton ? pButton->GetSprite() : nullptr;
    if (pSprite && pSprite->m_pLogic) pSprite->m_pLogic->m_nWait = nWait;
    // A click sounds as each button appears.
    g_ActionMgr.Add(ACTION_PLAY_SOUND, kSoundAreaButton, 0, std::max(nWait - 50, 0));
  }
}

void CMallState::ShowHostBubble() {
  if (!IsCareer() || !g_Kiv.IsValid()) return;
  char sId[40];
  std::snprintf(sId, sizeof sId, "Mall_GoingToLevel%i", g_nCurrentLevel);
  const CTalkLine* pLine = g_TalkMgr.NextLineOf("Host", sId);
  // A level without a line of its own falls back to the general one. If that is missing too, the
  // bubble picture is left as it was.
  if (!pLine) pLine = g_TalkMgr.NextLineOf("Host", "Mall_GoingToDefault");
  if (!pLine || !g_Kiv.m_pImageMgr->GetImageSet("MALL_BUBBLES")) return;
  // The line is written on the image the copy hands back, so the source frame stays free of text
  // for the next visit.
  CImage* pImage = CopyImageSetFrame("MALL_BUBBLES", 0, 1);
  if (!pImage) return;
  const RECT rect{10, 10, 410, 76};
  const CTextStyle s = Style(1250, 0, 255, 2048);
  DrawTextOnImageFit(pImage, pLine->szText, &rect, &s, 50, 600);
}

void CMallState::DrawAreas(int nCount) {
  if (!g_Kiv.IsValid()) return;
  for (int a = 1; a <= std::min(nCount, kAreas); ++a) {
    const POINT at = GetAreaPosition(a);
    g_Kiv.m_pFixedMgr->CreateTileFromSetName(at.x, at.y, "MALL_AREAS", a, 0);
  }
}

void CMallState::DrawCareerInfo() {
  char sLevel[16];
  // Init has already moved the level on, so one less is the level behind the player: coming from 4
  // to 5, the text says 4.
  std::snprintf(sLevel, sizeof sLevel, "%i", g_nCurrentLevel - 1);
  const std::string sText = Localized("ZRS_MALL_CAREER_LEVEL_INFO", "level", sLevel);
  const RECT rect{838, 65, 991, 80};
  const CTextStyle s = Style(850, 0x876441, 220, 2056);
  DrawTextOnScreenStyled(sText.c_str(), &rect, &s);
}

std::string CMallState::StatsLine(int nLine) {
  switch (nLine) {
    case 0: {
      int h = 0, m = 0, sec = 0;
      SplitMsHms(g_Player.GetPlayTime(), &h, &m, &sec);
      const std::string sHours = Counted("ZRS_MALL_STATS_HOUR", "hours", h);
      const std::string sMins = Counted("ZRS_MALL_STATS_MINUTE", "mins", m);
      const std::string sSecs = Counted("ZRS_MALL_STATS_SECOND", "secs", sec);
      // Two units are shown, the larger first. 3,725,000 ms is 1 hour, 2 minutes and 5 seconds and
      // drops the seconds, while 125,000 ms gives 2 minutes and 5 seconds.
      return h > 0 ? sHours + ", " + sMins : sMins + ", " + sSecs;
    }
    case 1: {
      char sMoney[64];
      FormatMoney64(sMoney, sizeof sMoney, g_Player.GetTotalEarned());
      return Localized("ZRS_MALL_STATS_PROFIT", "profit", sMoney);
    }
    case 2:
      return Counted("ZRS_MALL_STATS_EMPLOYEES", "employees", g_GameStats.Get(STAT_HIRES));
    case 3:
      return Counted("ZRS_MALL_STATS_SALES", "sales", g_GameStats.Get(STAT_SALES));
    case 4: {
      int64_t nAds = 0;
      // The ads are counted in eight neighbouring slots from STAT_ADS on, and the line shows their
      // sum.
      for (int k = 0; k < 8; ++k) nAds += g_GameStats.Get(STAT_ADS + k);
      return Counted("ZRS_MALL_STATS_ADS", "ads", nAds);
    }
    default:
      return std::string();
  }
}

void CMallState::DrawStats() {
  const CTextStyle s = Style(1000, 0x876441, 220, 2052);
  for (int i = 0; i < 5; ++i) {
    // Rows are 44 high and 55 apart, so the first covers 85 to 129 and the fifth 305 to 349.
    const RECT rect{100, 85 + 55 * i, 400, 129 + 55 * i};
    DrawTextOnScreenStyled(StatsLine(i).c_str(), &rect, &s);
  }
}

void CMallState::DrawFrame(bool bInRunningFrame) { DrawBuiltFrame(bInRunningFrame); }

void CMallState::DrawOverPage() {
  if (IsCareer()) DrawCareerInfo();
  else DrawStats();
}

void CMallState::BuildBackground() {
  if (!g_Kiv.IsValid()) return;
  CPageMgr* pPages = g_Kiv.m_pPageMgr;
  LoadScreenFrame();
  g_Kiv.m_pFixedMgr->CreateTileFromSetName(512, 384, "MALL_SCREENS", g_nGameMode, 0);
  // Relies on the count chosen in Init. An area stamped here is part of the background and can no
  // longer fade in.
  DrawAreas(m_nShownAreas);
  g_Kiv.m_pFixedMgr->StampAndDiscard(pPages->m_pVirtPage1, pPages->m_pVirtPage2);
}

int MallAreaFadeInLogic(CDynamic* pDynamic) {
  CSprite* p = FrontSpriteOf(pDynamic);
  // While a fade is running the state is not looked at, so the cases below run just between fades.
  if (!p || !p->m_pLogic || UpdateSpriteTween(p)) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  const int nArea = LogicInt(pLogic, LOGICFIELD_COUNTER);
  switch (pLogic->m_nState) {
    case 0:
      // Hidden during the wait, so that the picture is not seen at full strength before its fade
      // starts. The path from here is kAppeared, kFadedIn, kShown.
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      p->SetImageSetByName("MALL_AREAS", std::clamp(nArea, 1, kAreas));
      pLogic->m_nWait = 3250;
      pLogic->m_nState = kAppeared;
      break;
    case kAppeared:
      StartSpriteFadeIn(p, g_nGameClock, 1200, kFadedIn, 0, 255);
      PlaySoundEffect("MALL_AREAAPPEAR");
      break;
    case kFadedIn: {
      // Two deeper than the area itself: the area created at depth 1 gives a highlight at 3, the
      // same depth Init uses when all the areas are shown.
      CSprite* pHigh = CreateLogicSprite(&g_Kiv, kSpriteArea, p->m_nPosX, p->m_nPosY, p->m_nDepth + 2,
                                         "MallAreaHighlightLogic", 0);
      if (pHigh && pHigh->m_pLogic) LogicInt(pHigh->m_pLogic.get(), LOGICFIELD_COUNTER) = nArea;
      pLogic->m_nState = kShown;
      break;
    }
    case kShown:
      p->m_nDrawFlags &= ~VISFLAG_HIDDEN;
      break;
    default:
      break;
  }
  return 1;
}

int MallHostLogic(CDynamic* pDynamic) {
  static const SFrontEntrance kHost{"MALL_HOST", "MALL_HOSTAPPEAR", 1000, 700, true, 150, 242, false, 0, 0};
  // The companions need the host's position and depth, so they are created here and not in Init,
  // where he still stands at -999.
  if (CSprite* p = FrontEntranceStep(pDynamic, kHost)) {
    CreateLogicSprite(&g_Kiv, kSpriteHostBlink, p->m_nPosX, p->m_nPosY, p->m_nDepth + 1, "MallHostBlinkLogic", 0);
    CreateLogicSprite(&g_Kiv, kSpriteHostBubble, 333, 114, p->m_nDepth + 1, "MallHostBubbleLogic", 0);
  }
  return 1;
}

int MallHostBlinkLogic(CDynamic* pDynamic) { return FrontBlinkLogic(pDynamic, "MALL_HOST", 1000, 2000, 75, 150); }

int MallHostBubbleLogic(CDynamic* pDynamic) {
  static const SFrontEntrance kBubble{"MALL_BUBBLES", "MALL_BUBBLEAPPEAR", 800, 500, false, 0, 0, false, 0, 0};
  // The result is not needed: the text is already in the picture and the buttons were created by
  // Init.
  FrontEntranceStep(pDynamic, kBubble);
  return 1;
}

int MallAreaHighlightLogic(CDynamic* pDynamic) {
  CSprite* p = FrontSpriteOf(pDynamic);
  if (!p || !p->m_pLogic || UpdateSpriteTween(p)) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  switch (pLogic->m_nState) {
    case 0:
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      p->SetImageSetByName("MALL_HIGHLIGHTS", std::clamp(LogicInt(pLogic, LOGICFIELD_COUNTER), 1, kAreas));
      pLogic->m_nWait = 1000;
      pLogic->m_nState = kPulseIn;
      break;
    case kPulseIn:
      StartSpriteFadeIn(p, g_nGameClock, 700, kPulseOut, 0, 255);
      break;
    // Fading out leads back to kPulseIn and fading in leads here, so the highlight goes on pulsing
    // with 700 ms for either direction.
    case kPulseOut:
      StartSpriteFadeOut(p, g_nGameClock, 700, kPulseIn, 0, 255);
      break;
    default:
      break;
  }
  return 1;
}
