#include "game/app/Wiring.h"

#include "game/shell/DialogBaseState.h"
#include "game/shell/LoadingState.h"
#include "game/shell/Logo2State.h"
#include "game/shell/LogoState.h"
#include "game/shell/StateMgr.h"
#include "game/sim/MallSimulation.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayState.h"
#include "game/ui/PlayScreen.h"

namespace {

CPlayScreen s_PlayScreen;
CMallSimulation s_Simulation;

template <class T>
CBaseState* Make() {
  return new T;
}

// The screens the game has so far, by state id. The title (3), the in-game, e-mail,
// tell-a-friend, quit, options, name, profile and help dialogs (54, 58 to 65), the mall map (66)
// and the intro (67) come with their screens; until then the factory refuses their ids.
const SStateCreator kStateTable[] = {
    {STATE_LOGO, Make<CLogoState>},
    {STATE_LOGO2, Make<CLogo2State>},
    {STATE_PLAY, Make<CPlayState>},
    {STATE_LOADING, Make<CLoadingState>},
    {STATE_DIALOGS_GENERIC, Make<CDialogGenericState>},
};

}  // namespace

void WireSubsystems() {
  SetPlayPresentation(&s_PlayScreen);
  SetGameSimulation(&s_Simulation);
  CStateMgr::SetStateTable(kStateTable, int(sizeof kStateTable / sizeof kStateTable[0]));
}

void UnwireSubsystems() {
  SetPlayPresentation(nullptr);
  SetGameSimulation(nullptr);
  CStateMgr::SetStateTable(nullptr, 0);
}
