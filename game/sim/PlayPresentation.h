// What the simulation asks of the play-screen presentation. The presentation (game/ui) implements
// it and the application installs it, so the simulation never includes the presentation. Without
// one the mall runs as if no menu were ever open and every input area were allowed.
#pragma once

#include "platform/QelTypes.h"

class CPersonInst;
class CPersonType;
class CPlot;

// The play screen's own managers, as the play state's frame, click and end orders name them.
enum : int {
  PRESPART_WALDO = 0,
  PRESPART_TOPBAR,
  PRESPART_CORNER,
  PRESPART_MENU,
  PRESPART_PHONE,
  PRESPART_HOST,
  PRESPART_TIPS,
  PRESPART_BOTTOMBAR,
  PRESPART_COUNT,
};

class IPlayPresentation {
 public:
  virtual ~IPlayPresentation() = default;
  // An area or level is set up again: menus, bars, corners and the phone start over.
  virtual void Reset() = 0;
  // Opens the first menu of a plot (menu type 11 for a shop, 13 for an empty plot, 21 payroll,
  // 22 restock, 24 an employee's request); false when refused.
  virtual bool OpenMenuForPlot(CPlot* pPlot, int nMenuType) = 0;
  // Whether any menu is open (the mall stands still while one is).
  virtual bool IsMenuOpen() const = 0;
  // The plot whose menu is open (its badges are lifted above the menu's darkening); null when none.
  virtual const CPlot* GetMenuPlot() const { return nullptr; }
  // The darkening behind pages and menus fades out over the time.
  virtual void FadeDarkening(int nMs) = 0;
  // The tutorial lets that input area take clicks (1 none, 2 plots, 3 menus, ...).
  virtual bool IsInputAllowed(int nArea) const = 0;

  // One manager's frame, its offer of a left click (true when taken) and its end when play is
  // left; the mouse's moves and releases go to the menus.
  virtual void UpdatePart(int) {}
  virtual bool OnPartClick(int, WPARAM, int, int) { return false; }
  virtual void EndPart(int) {}
  virtual void OnMouseMove(WPARAM, int, int) {}
  virtual bool OnMouseUp(WPARAM, int, int) { return false; }
  // The play screen's own commands (menus, the host's buttons, the phone); true when taken.
  virtual bool OnCommand(int, LPARAM) { return false; }
  // A level starts (its tips and talks start over), and a level is won (the tips showing close).
  virtual void OnLevelStart(int) {}
  virtual void OnLevelWon() {}
  // The bars' pictures join the fixed tiles of the play screen.
  virtual void AddBackgrounds() {}
  // A call is being taken: the mall stands still.
  virtual bool IsCallInProgress() const { return false; }
  // A click on a person: true when the search took it (the wanted customer was found).
  virtual bool OnPersonClicked(CPersonInst*) { return false; }
  // The customer type the search wants walking in the mall (null when none).
  virtual CPersonType* GetWantedType() const { return nullptr; }
};

// The presentation the simulation reports to, not owned; null until the application installs one.
void SetPlayPresentation(IPlayPresentation* pPresentation);
IPlayPresentation* GetPlayPresentation();

// The answers without a presentation: no menu open, every input area allowed.
inline bool PresentationMenuOpen() { return GetPlayPresentation() && GetPlayPresentation()->IsMenuOpen(); }
inline bool PresentationInputAllowed(int nArea) {
  return !GetPlayPresentation() || GetPlayPresentation()->IsInputAllowed(nArea);
}

// One of the presentation's managers, when one is installed.
inline void PresentationUpdate(int nPart) {
  if (IPlayPresentation* p = GetPlayPresentation()) p->UpdatePart(nPart);
}
inline bool PresentationClick(int nPart, WPARAM nFlags, int x, int y) {
  IPlayPresentation* p = GetPlayPresentation();
  return p && p->OnPartClick(nPart, nFlags, x, y);
}
inline void PresentationEnd(int nPart) {
  if (IPlayPresentation* p = GetPlayPresentation()) p->EndPart(nPart);
}
