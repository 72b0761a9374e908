/*
 * Runs the title screen: Init makes the buttons, sprites and background and fades them in, then
 * Update runs the timed events and draws each frame. Clicks go to the controls first; their
 * commands, and later the dialogs' answers, arrive in OnCommand. The shelf, logo, stars and shops
 * move by small state machines in their logic callbacks, joined by file-level flags: the first
 * shop's landing, for instance, makes the logo pulse. Those values outlive the state object, so
 * some start afresh in Init while others, like the tip arrow's, last for the whole run.
 */
#include "game/shell/TitleState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/QelNamedVars.h"
#include "engine/core/QelLocalizedText.h"
#include "engine/core/QelShuffleBag.h"
#include "engine/core/QelString.h"
#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/Page.h"
#include "engine/kiv/Sprite.h"
#include "engine/sound/SoundMgr.h"
#include "libs/DSndMgr/DirectSoundBuffer.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/DialogUserListState.h"
#include "game/shell/DialogUserNameState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/LogicFields.h"
#include "game/shell/PlayRequests.h"
#include "game/shell/Logics.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/ScreenFade.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/StateMgr.h"
#include "game/shell/Tween.h"
#include "game/shell/UserMgr.h"
#include "gui/QelGuiKivButtonCtrl.h"
#include "platform/QelCursor.h"
#include "platform/QelKeys.h"
#include "platform/QelWindow.h"
#include "render/QelScreenMgr.h"

namespace {

// ---- what the screen keeps ----

int s_nTitleTime = 0;
// Stays set when the title follows itself, so the music plays on; OnLeave clears it for any other
// next state.
bool s_bTitleMusicStarted = false;
DWORD s_nTitleMusicDue = 0;
// Counts CMD_SANDBOX_UNLOCK commands; Init and RebuildScreen set it back to 0.
int s_nHiddenPresses = 0;
// Set by a click on the logo and by the sandbox unlock; TitleLogoLogic uses it up with one pulse.
bool s_bLogoClicked = false;
// Set when the first shop lands and used up by the logo's next pulse.
bool s_bShopIntro = false;
// Never cleared, so the arrow comes at most once per run of the program.
bool s_bTipArrowShown = false;
bool s_bEmailPromptDone = false;
// The e-mail prompt asked for a little after the screen came up (0: none pending).
DWORD s_nEmailPromptDue = 0;
// The clicks the tip arrow reads this frame.
SPlayScreenInput s_Input;
CQelShuffleBag s_ShopBag;

const int kButtonDepth = 1000507;
const DWORD kButtonFlags = 640;
const int kSideDepth = 9999;
const DWORD kSideFlags = 4736;
const int kScreenFadeMs = 750;
const char kTitleFrame[] = "WIDESCREEN_FRAMES_TITLE";
const int kPaneX = 512;
const int kPaneY = 350;
const int kEmailPromptDelayMs = 333;

// The replies of the title's message dialogs.
const int kReplyPlay = 42199;
const int kReplyNewsletter = 44091;

// The sprites of the picture: id, position, depth, logic.
struct STitleSprite {
  int nId, x, y, nDepth;
  const char* pLogic;
  DWORD nFlags;
};
const STitleSprite kShelf{kTitleShelfSpriteId, 168, 384, 100, "TitleShelfLogic", DYNFLAG_RUN_AT_ONCE};
const STitleSprite kLogo{kTitleLogoSpriteId, 610, 310, 200, "TitleLogoLogic", 0};
// The ids must follow each other: TitleShopLogic works out a shop's row from its id, and gives the
// first and second shop extra duties.
const STitleSprite kShops[] = {{kTitleFirstShopSpriteId, 163, 120, 101, "TitleShopLogic", 0},
                               {kTitleFirstShopSpriteId + 1, 163, 380, 101, "TitleShopLogic", 0},
                               {kTitleFirstShopSpriteId + 2, 163, 640, 101, "TitleShopLogic", 0}};
const int kTipArrowX = 437;
const int kTipArrowY = 628;
const int kTipArrowDepth = 1000508;

// The button table: control id, command, image set and place.
struct SButton {
  int nCtrlId, nCommand;
  const char* pSet;
  int x, y;
};
// Keeps the continue button's control id but sends CMD_TITLE_CAREER_AGAIN, which asks the player
// before a new career starts.
const SButton kPlayCompleted{CMD_TITLE_CONTINUE_CAREER, CMD_TITLE_CAREER_AGAIN, "TITLE_BUTTONS_PLAYCOMPLETED", 429, 688};
const SButton kPlayContinue{CMD_TITLE_CONTINUE_CAREER, CMD_TITLE_CONTINUE_CAREER, "TITLE_BUTTONS_PLAYCONTINUE", 429, 688};
const SButton kPlay{CMD_TITLE_NEW_CAREER, CMD_TITLE_NEW_CAREER, "TITLE_BUTTONS_PLAY", 429, 688};
const SButton kSandboxLocked{CMD_TITLE_SANDBOX_LOCKED, CMD_TITLE_SANDBOX_LOCKED, "TITLE_BUTTONS_SANDBOXLOCKED", 738, 688};
const SButton kSandboxContinue{CMD_TITLE_CONTINUE_SANDBOX, CMD_TITLE_CONTINUE_SANDBOX, "TITLE_BUTTONS_SANDBOXCONTINUE",
                               738, 688};
const SButton kSandbox{CMD_TITLE_NEW_SANDBOX, CMD_TITLE_NEW_SANDBOX, "TITLE_BUTTONS_SANDBOX", 738, 688};
const SButton kOptions{0, CMD_OPTIONS, "TITLE_BUTTONS_OPTIONS", 582, 667};
const SButton kExit{CMD_TITLE_EXIT, CMD_TITLE_EXIT, "TITLE_BUTTONS_EXIT", 582, 711};
const SButton kProfiles{0, CMD_TITLE_PROFILES, "TITLE_BUTTONS_PROFILES", 626, 67};
const SButton kMaker{0, CMD_MORE_GAMES, "TITLE_BUTTONS_PYMORA", 923, 707};
// The place is 0, 0 because CreateSideButtons works out where the side buttons go.
const SButton kMoreGames{CMD_MORE_GAMES, CMD_MORE_GAMES, "TITLE_BUTTONS_MOREGAMES", 0, 0};
const SButton kTellFriend{CMD_TITLE_TELL_FRIEND, CMD_TITLE_TELL_FRIEND, "TITLE_BUTTONS_TELLFRIEND", 0, 0};

// The command is queued, so it runs after the current handler has returned. Without a main window
// it is dropped.
void Post(int nCommand, LPARAM lParam = 0) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, WPARAM(nCommand), lParam);
}

CQelGuiKivButtonCtrl* AddButton(CQelGuiCtrlMgr* pCtrls, const SButton& b, int x, int y, int nDepth, DWORD nFlags) {
  auto* pButton = new CQelGuiKivButtonCtrl;
  // Until Add succeeds the button belongs to this function, which must free it on failure; after
  // that the control manager looks after it.
  if (!pButton->CreateByImageSetName(b.nCtrlId, x, y, nDepth, b.nCommand, &g_Kiv, b.pSet, nFlags) ||
      !pCtrls->Add(pButton, true)) {
    delete pButton;
    return nullptr;
  }
  pButton->SetOwnerWnd(g_hMainWnd);
  return pButton;
}

CSprite* SpriteOf(CDynamic* p) { return p && p->GetType() == KIVTYPE_SPRITE ? static_cast<CSprite*>(p) : nullptr; }

CSprite* MakeSprite(const STitleSprite& s) {
  return CreateLogicSprite(&g_Kiv, s.nId, s.x, s.y, s.nDepth, s.pLogic, s.nFlags);
}

// The title music's own buffer, when its sound is loaded.
CDirectSoundBuffer* TitleMusicBuffer() {
  // Null without a sound manager or when the track is not loaded, so callers test before they stop
  // or fade it.
  CSound* pMusic = g_Kiv.m_pSoundMgr ? g_Kiv.m_pSoundMgr->GetSound(MusicTrackName(kMusicTrackTitle).c_str()) : nullptr;
  return pMusic ? pMusic->GetBuffer() : nullptr;
}

// The title's style record from the values in the text system's order.
CTextStyle Style(int nSize, int nShadowColor, int nShadowOpacity, int nLineSpacing) {
  // Starts from all zeros: size x 0 makes the text system take the width from size y, no layout
  // flags are set, and the reserved bytes are zero as the record requires.
  CTextStyle s{};
  SafeStrNCpy(s.sFontName, "PRIMARY", sizeof s.sFontName);
  s.nSizeY = nSize;
  s.nColor = 0xFFFFFFF;
  s.nOpacity = 255;
  s.nShadowX = s.nShadowY = 1;
  s.nShadowColor = nShadowColor;
  s.nShadowOpacity = nShadowOpacity;
  s.nLineSpacing = nLineSpacing;
  s.nSpacingAdjust = 75;
  return s;
}

}  // namespace

// ---- the screen ----

CTitleState::~CTitleState() { m_Ctrls.RemoveAll(); }

int CTitleState::GetHiddenPresses() { return s_nHiddenPresses; }
bool CTitleState::IsTitleMusicStarted() { return s_bTitleMusicStarted; }
bool CTitleState::WasTipArrowShown() { return s_bTipArrowShown; }

// Longer names get smaller text, tested from the longest down: 14 characters give 1200, 15 give
// 1100, 21 give 1000 and 25 give 950.
int CTitleState::WelcomeTextSize(int nNameLength) {
  if (nNameLength >= 25) return 950;
  if (nNameLength >= 21) return 1000;
  if (nNameLength >= 15) return 1100;
  return 1200;
}

bool CTitleState::IsSandboxLocked() {
  // All three parts must hold for the lock: reaching the level by either count, or the forced
  // unlock, is enough to open the sandbox.
  return g_UserProfile.GetHighestUnlockedLevel(2) < kSandboxUnlockLevel &&
         g_UserProfile.m_nLastCareerLevel < kSandboxUnlockLevel && !g_UserProfile.m_bForceCasualUnlock;
}

bool CTitleState::Init(int nId, int nParam1, int nParam2, int nParam3) {
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const bool bStarted = CBaseState::Init(nId, nParam1, nParam2, nParam3);
  // The arrow is put back before the result is tested, so a failed start does not leave the wait
  // cursor up.
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  if (!bStarted) return false;
  s_nTitleTime = 0;
  s_nHiddenPresses = 0;
  // The play screen's requests (level, area, money, sales) start afresh with it.
  ResetPlayRequests();
  // Update starts the music once the game clock reaches this value.
  s_nTitleMusicDue = g_nGameClock + kTitleMusicDelayMs;
  if (!g_GameMgr.GetPartnerTitleLogoFile().empty()) g_GameMgr.m_Build.bDoTitleLogo2 = true;
  s_Input = SPlayScreenInput();
  // Lends the address of this file's click record to the logics; Term takes it back.
  g_pPlayScreenInput = &s_Input;
  CreateButtons();
  // This pass runs before CreateTitleSprites, so the title sprites take no part in it.
  if (g_Kiv.IsValid()) g_Kiv.m_pDynamicMgr->Update(1);
  CreateTitleSprites();
  LoadExternalTitleImage();
  // The title picture goes into the background first, so the fade shows it coming in.
  BuildBackground();
  if (BeginScreenFade(kScreenFadeMs, kTitleFrame)) {
    // Draws before the first step, so at least one frame of the new picture is made even if the
    // fade ends at once.
    do {
      DrawFrame(true);
    } while (StepScreenFade());
  } else {
    g_GameMgr.SetWidescreenFrame(kTitleFrame);
    DrawFrame(false);
  }
  ForceShowCursor();
  // With the title music already playing there is nothing older to fade, and fading would silence
  // the title track itself.
  if (!s_bTitleMusicStarted) FadeOutMusic(kScreenFadeMs);

  SGameOptions& o = g_GameMgr.m_Options;
  // Considered once per run, and not after the address has been posted. A stored address is posted
  // straight away; otherwise the prompt is put off by 333 ms, and bDidEmailDlg in the options
  // keeps it from being asked again.
  if (g_GameMgr.m_Build.bDoEmailCapture && !s_bEmailPromptDone && !o.bEmailPosted) {
    s_bEmailPromptDone = true;
    if (o.szEmail[0]) {
      Post(CMD_POST_EMAIL_CAPTURE);
    } else if (!o.bDidEmailDlg) {
      s_nEmailPromptDue = g_nGameClock + kEmailPromptDelayMs;
      o.bDidEmailDlg = true;
    }
  }
  return true;
}

void CTitleState::CreateTitleSprites() {
  MakeSprite(kShelf);
  MakeSprite(kLogo);
  for (const STitleSprite& s : kShops) MakeSprite(s);
}

void CTitleState::Term() {
  CBaseState::Term();
  m_Ctrls.RemoveAll();
  if (g_Kiv.IsValid()) {
    g_Kiv.m_pDynamicMgr->Clear();
    g_Kiv.m_pFixedMgr->DeleteAll();
  }
  // Withdrawn only if it is still this screen's record, so a pointer set by another screen is left
  // alone.
  if (g_pPlayScreenInput == &s_Input) g_pPlayScreenInput = nullptr;
  Reset();
}

void CTitleState::Reset() {
  // The buttons let go of their sprites before the sprites go.
  m_Ctrls.RemoveAll();
  // The sprites are cleared just below, so the serial would no longer name one of ours.
  m_nMakerSpriteSerial = 0;
  if (g_Kiv.IsValid()) g_Kiv.m_pDynamicMgr->Clear();
  CBaseState::Reset();
}

bool CTitleState::OnLeave(int nNextStateId) {
  // Going from the title to the title keeps the flag, and with it the running music.
  if (nNextStateId != STATE_TITLE) s_bTitleMusicStarted = false;
  return CBaseState::OnLeave(nNextStateId);
}

bool CTitleState::Update() {
  s_nTitleTime += int(g_nFrameDelta);
  // Makes the buttons again if something has emptied the control list.
  if (m_Ctrls.GetCount() == 0) CreateButtons();
  // The signed difference also works when the clock wraps: due at 0x10 and now at 0xFFFFFFF0 gives
  // -32, so not yet, where a plain comparison would say it was due.
  if (!s_bTitleMusicStarted && int32_t(g_nGameClock - s_nTitleMusicDue) >= 0) StartTitleMusic();
  if (s_nEmailPromptDue && int32_t(g_nGameClock - s_nEmailPromptDue) >= 0) {
    // Cleared before posting, so the prompt is asked for once.
    s_nEmailPromptDue = 0;
    Post(CMD_EMAIL_CAPTURE);
  }
  m_Ctrls.Update();
  if (!s_bTipArrowShown && s_nTitleTime > kTitleTipArrowMs && IsSandboxLocked()) ShowTipArrow();
  Draw();
  // Wiped after drawing, so a click that came in since the last frame lasts through this one and
  // is not seen twice.
  s_Input = SPlayScreenInput();
  return true;
}

void CTitleState::ShowTipArrow() {
  // Set before the sprite is made, so a failure is not tried again each frame.
  s_bTipArrowShown = true;
  CSprite* p = CreateLogicSprite(&g_Kiv, kTitleTipArrowSpriteId, kTipArrowX, kTipArrowY, kTipArrowDepth,
                                 "TipArrowLogic", 0);
  if (!p || !p->m_pLogic) return;
  // Starts hidden, so the arrow does not show before its logic has placed it. Direction 2 below
  // goes with the DIR2 image set.
  p->m_nDrawFlags |= VISFLAG_HIDDEN;
  p->SetImageSetByName("GAME_POPUPS_ARROWS_RED_DIR2", 1);
  CLogic* pLogic = p->m_pLogic.get();
  LogicInt(pLogic, LOGICFIELD_ARROW_DIRECTION) = 2;
  LogicInt(pLogic, LOGICFIELD_ARROW_DISMISS) = 1;
  LogicInt(pLogic, LOGICFIELD_ARROW_CONTROL) = 0;
  LogicInt(pLogic, LOGICFIELD_ARROW_COMMAND) = 0;
  LogicInt(pLogic, LOGICFIELD_ARROW_PERSON) = 0;
}

bool CTitleState::OnMouseMove(WPARAM nKeyFlags, int x, int y) {
  m_Ctrls.OnMouseMove(nKeyFlags, x, y);
  return true;
}

bool CTitleState::OnLButtonDown(WPARAM nKeyFlags, int x, int y) {
  s_Input.bLeftClickSeen = true;
  // Controls come first: a click one of them takes is marked as taken and does not reach the logo
  // beneath.
  if (m_Ctrls.OnLButtonDown(nKeyFlags, x, y)) {
    s_Input.bTakenByControl = true;
    return true;
  }
  CSprite* pLogo = g_Kiv.IsValid() ? g_Kiv.m_pDynamicMgr->GetSpriteById(kTitleLogoSpriteId) : nullptr;
  // Needs an opaque pixel, so clicks in the clear parts of the logo's rectangle do nothing.
  if (pLogo && SpriteHitTest(pLogo, x, y)) s_bLogoClicked = true;
  return true;
}

bool CTitleState::OnLButtonUp(WPARAM nKeyFlags, int x, int y) {
  m_Ctrls.OnLButtonUp(nKeyFlags, x, y);
  return true;
}

bool CTitleState::OnKeyDown(WPARAM nVirtKey, LPARAM) {
  if (!g_bDevMode || nVirtKey != VK_F9) return false;
  if (CDirectSoundBuffer* pMusic = TitleMusicBuffer()) pMusic->Stop();
  // Cleared by hand because OnLeave keeps the flag when the next state is the title again; without
  // this the restarted screen would stay silent.
  s_bTitleMusicStarted = false;
  Post(CMD_CHANGE_STATE, STATE_TITLE);
  return true;
}

bool CTitleState::OnDisplayModeChanged() {
  if (!CBaseState::OnDisplayModeChanged()) return false;
  // The external picture sits in a page rather than an image set, so it is loaded again once the
  // base class has done its part. A false result just means there is none to show.
  LoadExternalTitleImage();
  return true;
}

bool CTitleState::OnRestore() {
  if (!CBaseState::OnRestore()) return false;
  LoadExternalTitleImage();
  return true;
}

bool CTitleState::Redraw(int) {
  LoadExternalTitleImage();
  DrawFrame(false);
  return true;
}

void CTitleState::RebuildScreen() {
  s_nHiddenPresses = 0;
  DrawFrame(false);
  // Creating the buttons again reads the current profile and its saves, so Play and sandbox match
  // the user after a change of profile or an unlock.
  CreateButtons();
}

void CTitleState::CreateButtons() {
  m_Ctrls.RemoveAll();
  m_Ctrls.Init(g_hMainWnd, this);
  if (!g_Kiv.IsValid()) return;
  // A completed career outranks a saved game, and a saved game outranks a new start. The sandbox
  // choice below works the same way, with the lock first.
  const SButton& play = g_UserProfile.m_bCareerCompleted  ? kPlayCompleted
                        : g_GameMgr.SaveGameExists(2) ? kPlayContinue
                                                      : kPlay;
  const SButton& sandbox = IsSandboxLocked()            ? kSandboxLocked
                           : g_GameMgr.SaveGameExists(3) ? kSandboxContinue
                                                         : kSandbox;
  for (const SButton* b : {&play, &sandbox, &kOptions, &kExit, &kProfiles})
    AddButton(&m_Ctrls, *b, b->x, b->y, kButtonDepth, kButtonFlags);
  const SBuildParams& build = g_GameMgr.m_Build;
  // The maker's picture is a bare sprite, not a control, so RemoveAll does not take it away;
  // without this each rebuild would add another on top.
  KillSpriteBySerial(m_nMakerSpriteSerial, false);
  m_nMakerSpriteSerial = 0;
  // Needs both build flags for a working button. Otherwise the same picture is shown in the same
  // place as a plain sprite, remembered by its serial.
  if (build.bMoreGamesButton && build.bPymoraButton) {
    AddButton(&m_Ctrls, kMaker, kMaker.x, kMaker.y, kButtonDepth, kButtonFlags);
  } else if (CSprite* p = CreateLogicSprite(&g_Kiv, 0, kMaker.x, kMaker.y, kButtonDepth, "DoNothing", 0)) {
    p->SetImageSetByName(kMaker.pSet, 1);
    m_nMakerSpriteSerial = p->m_nSerial;
  }
  CreateSideButtons();
}

void CTitleState::CreateSideButtons() {
  if (!g_Kiv.IsValid()) return;
  const SBuildParams& build = g_GameMgr.m_Build;
  const SButton* pSide[2];
  int nCount = 0;
  if (build.bMoreGamesButton) pSide[nCount++] = &kMoreGames;
  if (build.bTellFriendButton) pSide[nCount++] = &kTellFriend;
  const int x = build.nMoreGamesButtonX ? build.nMoreGamesButtonX : 935;
  // The last button ends at the same height either way: one alone stands at 581, two stand at 542
  // and 581.
  int y = nCount == 1 ? 581 : 542;
  int nWait = 1250;
  for (int i = 0; i < nCount; ++i) {
    // A height set in the build moves the whole column when More Games leads it: 600 puts the
    // second button at 639.
    if (i == 0 && pSide[i] == &kMoreGames && build.nMoreGamesButtonY) y = build.nMoreGamesButtonY;
    if (CQelGuiKivButtonCtrl* pButton = AddButton(&m_Ctrls, *pSide[i], x, y, kSideDepth, kSideFlags)) {
      if (CSprite* pSprite = pButton->GetSprite()) {
        pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
        // The buttons start hidden and wait in turn, the first with 1250 and the second with 1500,
        // so they appear one after the other.
        if (pSprite->m_pLogic) pSprite->m_pLogic->m_nWait = nWait;
      }
    }
    y += 39;
    nWait += 250;
  }
}

void CTitleState::StartTitleMusic() {
  if (s_bTitleMusicStarted) return;
  if (CDirectSoundBuffer* pMusic = TitleMusicBuffer()) {
    if (g_bKivSoundOn) pMusic->FadeVolume(0, 0, FALSE);
    pMusic->Stop();
  }
  // The track is taken off the fade list before it is started again; a fade left from earlier,
  // such as the one Init may begin, could otherwise go on lowering the new playback.
  g_MusicFadeList.Remove(MusicTrackName(kMusicTrackTitle).c_str());
  PlayMusic(kMusicTrackTitle, 0);
  s_bTitleMusicStarted = true;
}

bool CTitleState::LoadExternalTitleImage() {
  const std::string& sName = g_GameMgr.m_Build.sExternalTitleScreen;
  if (!g_Kiv.IsValid() || sName.empty()) return false;
  const std::string sPath = g_sProgramPath + sName;
  // Loads into page 2. False covers no engine, no name set, a missing file and a failed load
  // alike.
  return FileExists(sPath.c_str()) && g_Kiv.m_pPageMgr->LoadPageFromFile(sPath.c_str(), 2);
}

bool CTitleState::DrawTitleLogo2() {
  const SBuildParams& build = g_GameMgr.m_Build;
  if (!build.bDoTitleLogo2 || !g_Kiv.IsValid()) return false;
  // A partner's file comes first; without one the build's own file is looked for in the program
  // folder.
  std::string sPath = g_GameMgr.GetPartnerTitleLogoFile();
  if (sPath.empty()) {
    sPath = g_sProgramPath + build.sExternalTitleLogo2;
    if (!FileExists(sPath.c_str())) return false;
  }
  return g_Kiv.m_pPageMgr->LoadPageFromFile(sPath.c_str(), 2);
}

void CTitleState::DrawVersionText() {
  if (g_GameMgr.m_Build.bDisableTitleScreenVersionDisplay) return;
  const RECT rect{328, 741, 800, 761};
  const CTextStyle s = Style(800, 0x222222, 180, 1030);
  DrawTextOnScreenStyled(g_GameMgr.m_Build.sVersion.c_str(), &rect, &s);
}

void CTitleState::DrawWelcomeText() {
  char sWelcome[64];
  GetLocalizedText("ZRS_TITLE_WELCOME_USER", sWelcome, sizeof sWelcome, "");
  char sText[160];
  std::snprintf(sText, sizeof sText, "%s %s", sWelcome, g_UserProfile.m_szName);
  RECT rect;
  MakeRect(&rect, 627, 47, 200, 22);
  // The size depends on the length of the name alone, not on the translated greeting before it.
  // Text over 159 characters is cut by snprintf.
  const CTextStyle s = Style(WelcomeTextSize(int(std::strlen(g_UserProfile.m_szName))), 0, 128, 1024);
  DrawTextOnScreenStyled(sText, &rect, &s);
}

void CTitleState::BuildBackground() {
  if (!g_Kiv.IsValid()) return;
  CFixedMgr* pTiles = g_Kiv.m_pFixedMgr;
  CPageMgr* pPages = g_Kiv.m_pPageMgr;
  pTiles->CreateTileFromSetName(512, 384, "TITLE_SCREENS", 1, 0);
  m_bLogo2Loaded = false;
  const SBuildParams& build = g_GameMgr.m_Build;
  if (build.bDoTitleLogo2) {
    m_bLogo2Loaded = !build.sExternalTitleLogo2.empty() && DrawTitleLogo2();
    // The image set is the fallback when no logo file was loaded; if there is no such set either,
    // the title goes without a second logo.
    if (!m_bLogo2Loaded && g_Kiv.m_pImageMgr->GetImageSet("TITLE_LOGO2"))
      pTiles->CreateTileFromSetName(build.nTitleLogo2X, build.nTitleLogo2Y, "TITLE_LOGO2", 1, 0);
  }
  if (m_bLogo2Loaded) {
    // The loaded picture already fills the page, so the queued tiles are thrown away; stamping
    // them would cover it.
    pTiles->DeleteAll();
  } else {
    pTiles->StampAndDiscard(pPages->m_pVirtPage1, pPages->m_pVirtPage2);
  }
  // The texts go onto the back page, so they come after the tiles are stamped or they would be
  // painted over.
  DrawVersionText();
  DrawWelcomeText();
}

void CTitleState::DrawFrame(bool bInRunningFrame) { DrawBuiltFrame(bInRunningFrame); }

// ---- commands ----

void CTitleState::SaveUsersAndRebuild() {
  g_Log.Printf("Saving users...\n");
  // The player works on a copy, g_UserProfile. It is written back into its slot before the manager
  // saves its slots, or the changes since the last save would be missed.
  if (CUserProfile* pSlot = g_UserMgr.FindByGuid(g_UserProfile.m_szGuid)) pSlot->CopyFrom(g_UserProfile);
  g_UserMgr.SaveAll(g_sIniFile.c_str(), g_UserProfile.m_szGuid);
  RebuildScreen();
}

void CTitleState::OnProfileListClosed(LPARAM nButton) {
  if (nButton == CMD_PROFILE_LIST_NEW) {
    if (g_UserMgr.GetCount() < kMaxUsers) {
      OpenDialog(STATE_DIALOGS_USERNAME, true, kPaneX, kPaneY);
    } else {
      // The answer to this message leads back to the profile list through OnDialogReply.
      ShowOkDialog("ZRS_USER_MGR_FULL", true, CMD_TITLE_PROFILE_MESSAGE_REPLY);
    }
  } else if (nButton == CMD_PROFILE_LIST_DELETE) {
    // The last remaining profile cannot be deleted, so one user is left at all times.
    if (g_UserMgr.GetCount() == 1) {
      ShowOkDialog("ZRS_USER_MGR_ONE", true, CMD_TITLE_PROFILE_MESSAGE_REPLY);
      return;
    }
    char sFormat[512], sBody[512];
    GetLocalizedText("ZRS_BODY_DELETE_USER", sFormat, sizeof sFormat, "Missing body qvf text!!!");
    CQelNamedVars vars;
    CQelString sUser(g_UserProfile.m_szName);
    vars.AddString("user", &sUser);
    // If the name cannot be filled in, the text is shown unformatted rather than as an empty
    // dialog.
    if (!FormatLocalizedTextFrom(sFormat, &vars, sBody, int32_t(sizeof sBody), g_pStringFormatter))
      SafeStrNCpy(sBody, sFormat, sizeof sBody);
    // Nothing is deleted yet: the answer comes back as CMD_TITLE_DELETE_PROFILE_REPLY.
    ShowYesNoDialogText("GAME_DIALOGS_HEADERS_DELETEPROFILE", sBody, true, CMD_TITLE_DELETE_PROFILE_REPLY);
  } else {
    // Any other way of closing the list keeps the chosen user, saves, and rebuilds the screen for
    // that user.
    SaveUsersAndRebuild();
  }
}

void CTitleState::OnDialogReply(LPARAM nReply, bool* pHandled) {
  *pHandled = true;
  switch (nReply) {
    case kReplyPlay:
      // Sent rather than posted, so the command has run before this handler returns.
      SendMessageA(g_hMainWnd, WM_COMMAND, CMD_PLAY, 0);
      break;
    case CMD_TITLE_DELETE_PROFILE_REPLY:
      if (g_nDialogPressedButton == DLGBTN_YES) {
        // The profile's saved games go with it.
        CGameMgr::DeleteProfileSaves(g_UserProfile.m_szGuid);
        // The order counts: saves and slot are found by the profile's guid, so both go before
        // Reset empties the profile. EnsureCurrentUser then picks the next user, whose guid is
        // saved as the current one.
        g_UserMgr.RemoveByGuid(g_UserProfile.m_szGuid);
        g_UserProfile.Reset();
        g_UserMgr.EnsureCurrentUser();
        g_Log.Printf("Saving users...\n");
        g_UserMgr.SaveAll(g_sIniFile.c_str(), g_UserProfile.m_szGuid);
      }
      // The list opens again after Yes and No alike.
      Post(CMD_TITLE_PROFILES);
      break;
    case CMD_TITLE_PROFILE_MESSAGE_REPLY:
      Post(CMD_TITLE_PROFILES);
      break;
    case kReplyNewsletter:
      if (g_nDialogPressedButton == 42121) Post(43078);
      if (g_nDialogPressedButton == 42122) Post(42193);
      break;
    case CMD_TITLE_NEW_CAREER_REPLY:
      // Yes runs the same command as the New Career button; any other answer leaves the completed
      // career as it is.
      if (g_nDialogPressedButton == DLGBTN_YES) SendMessageA(g_hMainWnd, WM_COMMAND, CMD_TITLE_NEW_CAREER, 0);
      break;
    default:
      *pHandled = false;
      break;
  }
}

bool CTitleState::OnCommand(int, int nId, LPARAM lParam) {
  switch (nId) {
    case CMD_TITLE_NEW_CAREER:
    case CMD_TITLE_NEW_SANDBOX:
      // A new game starts from an empty save buffer with its mode's start values; a new career is
      // not a completed one. Play starts the player's record and the game's tallies anew.
      RequestNewGame(nId == CMD_TITLE_NEW_CAREER ? GAMEMODE_CAREER : GAMEMODE_SANDBOX,
                     nId == CMD_TITLE_NEW_CAREER ? 2000 : 25000);
      // Emptied so that nothing of an earlier save shows through in the new game.
      std::memset(g_SaveGameBuffer, 0, sizeof g_SaveGameBuffer);
      g_bSandboxStart = nId == CMD_TITLE_NEW_SANDBOX;
      if (nId == CMD_TITLE_NEW_CAREER) g_UserProfile.m_bCareerCompleted = false;
      // A career begins with the intro, a sandbox game goes straight to the mall.
      g_StateMgr.ChangeState(nId == CMD_TITLE_NEW_CAREER ? STATE_INTRO : STATE_MALL);
      return true;
    case CMD_TITLE_CAREER_AGAIN:
      ShowYesNoDialogTitled("ZRS_DIALOG_STARTNEWCAREER_TITLE", "ZRS_DIALOG_STARTNEWCAREER_BODY", true,
                            CMD_TITLE_NEW_CAREER_REPLY);
      return true;
    case CMD_TITLE_CONTINUE_CAREER:
    case CMD_TITLE_CONTINUE_SANDBOX:
      // A save that does not load gives a fresh start at the profile's last level.
      g_nGameMode = nId == CMD_TITLE_CONTINUE_CAREER ? GAMEMODE_CAREER : GAMEMODE_SANDBOX;
      if (!g_GameMgr.ContinueGame()) Post(CMD_RESTORE_LAST_LEVEL);
      return true;
    case CMD_OPTIONS:
      // Runs and draws one more frame, which is the picture the dialog then opens over.
      Update();
      OpenDialog(STATE_DIALOGS_OPTIONS, true, kPaneX, kPaneY);
      return true;
    case CMD_TITLE_PROFILES:
      Update();
      g_UserMgr.EnsureCurrentUser();
      OpenDialog(STATE_DIALOGS_USERLIST, true, kPaneX, kPaneY);
      return true;
    case CMD_PROFILE_DIALOG_DONE:
      // Going back opens the list again and an accepted name is saved; any other value closes the
      // dialog with no further step.
      if (lParam == CMD_PROFILE_BACK_TO_LIST) {
        OpenDialog(STATE_DIALOGS_USERLIST, true, kPaneX, kPaneY);
      } else if (lParam == CMD_PROFILE_NAME_TAKEN) {
        SaveUsersAndRebuild();
      }
      return true;
    case CMD_PROFILE_LIST_CLOSED:
      OnProfileListClosed(lParam);
      return true;
    case CMD_TITLE_TELL_FRIEND:
      OpenDialog(STATE_DIALOGS_TELLFRIEND, true, kPaneX, kPaneY);
      return true;
    case 45166:
    case 45175:
      return true;
    case CMD_SANDBOX_UNLOCK:
      // The test for equality makes the unlock happen on that one press. RebuildScreen then sets
      // the count back to 0 and shows the open sandbox button, and the click flag makes the logo
      // pulse in answer.
      if (++s_nHiddenPresses == kTitleUnlockPresses && IsSandboxLocked()) {
        g_UserProfile.m_bForceCasualUnlock = true;
        RebuildScreen();
        s_bLogoClicked = true;
        PlayGameWaldoAppear();
      }
      return true;
    case CMD_TITLE_MUSIC_AND_SIDE:
      StartTitleMusic();
      CreateSideButtons();
      return true;
    case CMD_TITLE_EXIT:
      Update();
      // Posted, so the window closes after this command has finished.
      if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
      return true;
    case CMD_TITLE_SANDBOX_LOCKED:
      Update();
      ShowOkDialogTitled("ZRS_SANDBOX_LOCKED_TITLE", "ZRS_SANDBOX_LOCKED_BODY", true, CMD_DIALOG_OK);
      return true;
    case CMD_DIALOG_CLOSED: {
      bool bHandled = false;
      OnDialogReply(lParam, &bHandled);
      // A reply this screen does not know is reported as not handled.
      return bHandled;
    }
    default:
      return false;
  }
}

// ---- the sprites' logics ----

int TitleShelfLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  // Sets the picture on the first run; the state is then no longer 0, so later runs do nothing.
  if (p->m_pLogic->m_nState == 0) {
    p->SetImageSetByName("TITLE_SHELF", 1);
    p->m_nDrawFlags |= VISFLAG_CLIP_VIEWPORT;
    p->m_pLogic->m_nState = 15;
  }
  return 1;
}

namespace {

// States shared by the logo, star and shop logics, each of which starts in 0 to set itself up.
// kGone + 1 has no case, so a sprite flagged for deletion stays idle in it.
enum : int {
  kLogoIntro = 12060,
  kLogoStars = 12057,
  kLogoHome = 12051,
  kLogoPulseBack = 12002,
  kShown = 15,
  kGone = 29,
};
const int kStarsPerLogo = 18;

void MakeStar(int nWaitLo, int nWaitHi) {
  CSprite* p = CreateLogicSprite(&g_Kiv, kTitleStarSpriteId, 0, 0, 1, "TitleStarLogic", 0);
  // The random wait spreads the stars out, so they do not all set off together.
  if (p && p->m_pLogic) p->m_pLogic->m_nWait = RandomRange(nWaitLo, nWaitHi);
}

}  // namespace

int TitleLogoLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  // While a tween is running it has the sprite to itself. The state given when the tween was
  // started is where the logic goes on afterwards.
  if (!p || !p->m_pLogic || UpdateSpriteTween(p)) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  const int nHomeX = LogicInt(pLogic, LOGICFIELD_HOME_X), nHomeY = LogicInt(pLogic, LOGICFIELD_HOME_Y);
  switch (pLogic->m_nState) {
    case 0:
      s_bLogoClicked = s_bShopIntro = false;
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      // The place it was created at is kept as home, because the pulses move the sprite and have
      // to find their way back.
      LogicInt(pLogic, LOGICFIELD_HOME_X) = p->m_nPosX;
      LogicInt(pLogic, LOGICFIELD_HOME_Y) = p->m_nPosY;
      p->SetImageSetByName("TITLE_LOGO", 1);
      p->m_nDrawFlags |= VISFLAG_CLIP_VIEWPORT;
      pLogic->m_nWait = 500;
      pLogic->m_nState = kLogoIntro;
      break;
    case kLogoIntro:
      PlayTitleLogoIntro();
      StartSpritePopIn(p, g_nGameClock, 550, kLogoStars);
      break;
    case kLogoStars:
      // Eighteen stars with waits from 0 to 2000, one batch per logo; each later replaces itself.
      for (int i = 0; i < kStarsPerLogo; ++i) MakeStar(0, 2000);
      pLogic->m_nState = kLogoHome;
      break;
    case kLogoHome:
      // Puts the sprite exactly on its home, so small errors from one pulse do not add up over the
      // next.
      p->m_nPosX = nHomeX;
      p->m_nPosY = nHomeY;
      LogicInt(pLogic, LOGICFIELD_TIMER) = 0;
      pLogic->m_nState = kShown;
      break;
    case kShown: {
      int& nTimer = LogicInt(pLogic, LOGICFIELD_TIMER);
      if (s_bShopIntro || s_bLogoClicked) nTimer += int(g_nFrameDelta);
      // A click pulses at once, while a landed shop must first add up 500 ms on the timer.
      if (nTimer <= 499 && !s_bLogoClicked) break;
      // The strength is 10 to 30, or 20 to 40 after a click. With 20 the logo grows to 1.2 times
      // its size and moves 10 to the left, which makes up for part of the growth; the scale is
      // stored for the way back.
      const int b = RandomRange(10, 30) + (s_bLogoClicked ? 10 : 0);
      const float s = float(b + 100) / 100.0f;
      SetLogicFloat(pLogic, LOGICFIELD_SCALE, s);
      StartSpriteMoveZoom(p, g_nGameClock, 200, kLogoPulseBack, nHomeX, nHomeY, nHomeX - b / 2, nHomeY, 0.975f, s);
      PlayTitleLogoPulse();
      // Both causes are cleared, so a click and a landing in the same frame give one pulse.
      s_bLogoClicked = s_bShopIntro = false;
      break;
    }
    case kLogoPulseBack:
      StartSpriteMoveZoom(p, g_nGameClock, 200, kLogoHome, p->m_nPosX, p->m_nPosY, nHomeX, nHomeY,
                          LogicFloat(pLogic, LOGICFIELD_SCALE), 1.0f);
      break;
    default:
      break;
  }
  return 1;
}

int TitleStarLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  const DWORD nNow = g_nGameClock;
  switch (pLogic->m_nState) {
    case 0: {
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      p->SetImageSetByName("TITLE_STARS", RandomRange(1, 3));
      p->m_nDrawFlags |= VISFLAG_CLIP_VIEWPORT;
      const int x0 = RandomRange(365, 900), y0 = RandomRange(200, 450);
      LogicInt(pLogic, LOGICFIELD_FROM_X) = x0;
      LogicInt(pLogic, LOGICFIELD_FROM_Y) = y0;
      // The star flies outward from where it begins, sideways and up or down by separate tests.
      // One starting at (500, 400) goes left and down, to x -100..312 and y 484..868.
      LogicInt(pLogic, LOGICFIELD_TO_X) = x0 < 665 ? RandomRange(-100, 312) : RandomRange(712, 1124);
      LogicInt(pLogic, LOGICFIELD_TO_Y) = y0 < 333 ? RandomRange(-100, 284) : RandomRange(484, 868);
      const bool bBackwards = RandomRange(0, 1) == 1;
      // Between 1.5 and 2.5 times pi, so three quarters of a turn to one and a quarter, either way
      // round.
      const float fTurn = float(RandomRange(150, 250)) / 100.0f * 3.1415f;
      SetLogicFloat(pLogic, LOGICFIELD_ROTATION_TO, bBackwards ? -fTurn : fTurn);
      SetLogicFloat(pLogic, LOGICFIELD_SCALE_TO, float(RandomRange(50, 125)) / 100.0f);
      LogicInt(pLogic, LOGICFIELD_ALPHA_FROM) = RandomRange(64, 128);
      SetLogicTime(pLogic, LOGICFIELD_TIME1, nNow);
      SetLogicTime(pLogic, LOGICFIELD_TIME2, nNow + DWORD(RandomRange(1000, 2000)));
      pLogic->m_nState = kShown;
      break;
    }
    case kShown: {
      const DWORD a = LogicTime(pLogic, LOGICFIELD_TIME1), b = LogicTime(pLogic, LOGICFIELD_TIME2);
      // The end is tested first, so the blends below never run past their end time.
      if (int32_t(nNow - b) >= 0) {
        pLogic->m_nState = kGone;
        break;
      }
      const int t = int(nNow), ia = int(a), ib = int(b);
      // Shown only from here on, because during setup the star still sits at (0, 0).
      p->m_nDrawFlags = (p->m_nDrawFlags & ~VISFLAG_HIDDEN) | VISFLAG_TRANSLUCENT;
      p->m_nPosX = InterpolateInt(ia, ib, LogicInt(pLogic, LOGICFIELD_FROM_X), LogicInt(pLogic, LOGICFIELD_TO_X), t);
      p->m_nPosY = InterpolateInt(ia, ib, LogicInt(pLogic, LOGICFIELD_FROM_Y), LogicInt(pLogic, LOGICFIELD_TO_Y), t);
      // The start value of 64 to 128 is turned round, so the translucency begins at 191 to 127 and
      // falls to 0 by the end of the flight.
      p->m_nTranslucency = 255 - InterpolateInt(ia, ib, LogicInt(pLogic, LOGICFIELD_ALPHA_FROM), 255, t);
      const float fa = float(a), fb = float(b), ft = float(nNow);
      p->m_fRotation = InterpolateFloat(fa, fb, 0.0f, LogicFloat(pLogic, LOGICFIELD_ROTATION_TO), ft);
      p->m_fScaleX = p->m_fScaleY = InterpolateFloat(fa, fb, 0.01f, LogicFloat(pLogic, LOGICFIELD_SCALE_TO), ft);
      break;
    }
    case kGone:
      p->m_nFlags |= DYNFLAG_DELETE;
      // Each finished star makes its successor, which keeps the number steady. The move to the
      // idle state stops it from making another if it runs again before it is purged.
      MakeStar(125, 500);
      pLogic->m_nState = kGone + 1;
      break;
    default:
      break;
  }
  return 1;
}

int TitleShopLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic || UpdateSpriteTween(p)) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  // The shop's row, used for its places, waits and sounds. Rows 1, 2 and 3 come to rest at 120,
  // 380 and 640, the heights in kShops.
  const int n = p->m_nId - kTitleShelfSpriteId;
  switch (pLogic->m_nState) {
    case 0: {
      // Filled with the numbers 1 to 32 once and kept between visits, so the draws carry on where
      // they stopped.
      if (s_ShopBag.GetCount() == 0) s_ShopBag.Init(1, 32);
      char sSet[32];
      std::snprintf(sSet, sizeof sSet, "TITLE_SHOPS_SHOP%02i", s_ShopBag.Draw(1, true));
      p->SetImageSetByName(sSet, RandomRange(1, 3));
      p->m_nDrawFlags |= VISFLAG_CLIP_VIEWPORT;
      LogicInt(pLogic, LOGICFIELD_TIMER) = 0;
      // Begins 900 above its resting place: row 1 starts at -780 and drops to 120.
      p->m_nPosY = 260 * n - 1040;
      // Lower rows wait less: 1800, 1400 and 1000 for rows 1 to 3, so the bottom shop falls first
      // and the top one last.
      pLogic->m_nWait = 2200 - 400 * n;
      pLogic->m_nState = kLogoIntro;
      break;
    }
    case kLogoIntro:
      PlayTitleShopLaunch(n);
      StartSpriteMove(p, g_nGameClock, 450, kLogoHome, p->m_nPosX, p->m_nPosY, p->m_nPosX, 260 * n - 140);
      break;
    case kLogoHome:
      PlayTitleShopIntro(n);
      pLogic->m_nState = kShown;
      // The first shop lands last, so the logo pulses when the whole set is in place.
      if (p->m_nId == kTitleFirstShopSpriteId) s_bShopIntro = true;
      break;
    case kShown: {
      int& nTimer = LogicInt(pLogic, LOGICFIELD_TIMER);
      nTimer += int(g_nFrameDelta);
      // Stays a little over five seconds, then falls 900 further, which takes row 1 from 120 to
      // 1020.
      if (nTimer < 5001) break;
      PlayTitleShopOutro(n);
      StartSpriteMove(p, g_nGameClock, 450, kGone, p->m_nPosX, p->m_nPosY, p->m_nPosX, p->m_nPosY + 900);
      break;
    }
    case kGone:
      p->m_nFlags |= DYNFLAG_DELETE;
      pLogic->m_nState = kGone + 1;
      // One shop of the three brings in the next set, so each round makes exactly three new ones.
      // It carries on the cycle for as long as the title is up.
      if (p->m_nId == kTitleFirstShopSpriteId + 1)
        for (const STitleSprite& s : kShops) MakeSprite(s);
      break;
    default:
      break;
  }
  return 1;
}
