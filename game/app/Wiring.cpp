/*
 * Owns the play screen, talk library and simulation as file-scope objects and passes their
 * addresses to setters, so the code behind those setters reaches them through pointers. Static
 * storage keeps these addresses and the state table valid until the program ends. Each table row
 * pairs an id with its own instantiation of Make, so a state object comes into being when its
 * creator is called, not during wiring.
 */
#include "game/app/Wiring.h"

#include "game/shell/DialogBaseState.h"
#include "game/shell/DialogEmailCaptureState.h"
#include "game/shell/DialogHelpState.h"
#include "game/shell/DialogInGameMenuState.h"
#include "game/shell/DialogOptionsState.h"
#include "game/shell/DialogQuitState.h"
#include "game/shell/DialogTellFriendState.h"
#include "game/shell/DialogUserListState.h"
#include "game/shell/DialogUserNameState.h"
#include "game/shell/GamePresentation.h"
#include "game/shell/LoadingState.h"
#include "game/shell/Logo2State.h"
#include "game/shell/LogoState.h"
#include "game/shell/StateMgr.h"
#include "game/shell/TitleState.h"
#include "game/sim/MallSimulation.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayState.h"
#include "game/ui/IntroState.h"
#include "game/ui/MallState.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/TalkLibrary.h"

namespace {

CPlayScreen s_PlayScreen;
CTalkLibrary s_TalkLibrary;
CMallSimulation s_Simulation;

template <class T>
CBaseState* Make() {
  // Nothing here keeps the pointer, so releasing the state falls to whoever called the creator. T
  // must derive from CBaseState and have a default constructor.
  return new T;
}

// The screens of the game, by state id.
const SStateCreator kStateTable[] = {
    {STATE_LOGO, Make<CLogoState>},
    {STATE_LOGO2, Make<CLogo2State>},
    {STATE_TITLE, Make<CTitleState>},
    {STATE_PLAY, Make<CPlayState>},
    {STATE_MALL, Make<CMallState>},
    {STATE_INTRO, Make<CIntroState>},
    {STATE_LOADING, Make<CLoadingState>},
    {STATE_DIALOGS_INGAMEMENU, Make<CDialogInGameMenuState>},
    {STATE_DIALOGS_GENERIC, Make<CDialogGenericState>},
    {STATE_DIALOGS_QUIT, Make<CDialogQuitState>},
    {STATE_DIALOGS_OPTIONS, Make<CDialogOptionsState>},
    {STATE_DIALOGS_USERNAME, Make<CDialogUserNameState>},
    {STATE_DIALOGS_USERLIST, Make<CDialogUserListState>},
    {STATE_DIALOGS_HELP, Make<CDialogHelpState>},
    {STATE_DIALOGS_HELPSHOPS, Make<CDialogHelpShopsState>},
    {STATE_DIALOGS_EMAILCAPTURE, Make<CDialogEmailCaptureState>},
    {STATE_DIALOGS_TELLFRIEND, Make<CDialogTellFriendState>},
};

}  // namespace

void WireSubsystems() {
  SetPlayPresentation(&s_PlayScreen);
  SetGamePresentation(&s_TalkLibrary);
  CPlayScreen::RegisterLogics();
  SetGameSimulation(&s_Simulation);
  // The count follows the array, 17 rows at present, so a row added to the table needs no change
  // here.
  CStateMgr::SetStateTable(kStateTable, int(sizeof kStateTable / sizeof kStateTable[0]));
}

// Passes null to the same four setters; the logics added by RegisterLogics are not withdrawn here.
void UnwireSubsystems() {
  SetPlayPresentation(nullptr);
  SetGamePresentation(nullptr);
  SetGameSimulation(nullptr);
  CStateMgr::SetStateTable(nullptr, 0);
}
