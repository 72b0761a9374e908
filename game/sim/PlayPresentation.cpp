#include "game/sim/PlayPresentation.h"

namespace {

IPlayPresentation* s_pPresentation = nullptr;

}  // namespace

void SetPlayPresentation(IPlayPresentation* pPresentation) { s_pPresentation = pPresentation; }

IPlayPresentation* GetPlayPresentation() { return s_pPresentation; }

// Without these parts of the presentation nothing happens and nothing is taken.
void IPlayPresentation::StartPlay() {}
void IPlayPresentation::EndPlay() {}
void IPlayPresentation::StartLevel(int, int, bool) {}
void IPlayPresentation::UpdateMenus() {}
void IPlayPresentation::UpdateHost() {}
bool IPlayPresentation::OnHostClick(int, int) { return false; }
bool IPlayPresentation::OnMenuMouseDown(WPARAM, int, int) { return false; }
bool IPlayPresentation::OnMenuMouseMove(WPARAM, int, int) { return false; }
bool IPlayPresentation::OnMenuMouseUp(WPARAM, int, int) { return false; }
bool IPlayPresentation::OnMenuCommand(int, int, LPARAM) { return false; }
bool IPlayPresentation::HostSay(const char*, int, int) { return false; }
void IPlayPresentation::HurryHost() {}
void IPlayPresentation::CloseMenus() {}
