// What the simulation asks of the play-screen presentation. The presentation (game/ui) implements
// it and the application installs it, so the simulation never includes the presentation. Without
// one the mall runs as if no menu were ever open and every input area were allowed.
#pragma once

class CPlot;
class CSaveReader;
class CSaveWriter;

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

  // The body of a saved-game section the presentation owns (the talks, the host, the bars, the
  // menus, ...), by its name; false when it fails. A section it keeps nothing in has an empty body.
  virtual bool SaveSection(const char* /*pName*/, CSaveWriter& /*out*/) const { return true; }
  virtual bool LoadSection(const char* /*pName*/, CSaveReader& /*in*/) { return true; }
  // A loaded game: the level's talks are read again.
  virtual void ReloadLevelTalks() {}
};

// The presentation the simulation reports to, not owned; null until the application installs one.
void SetPlayPresentation(IPlayPresentation* pPresentation);
IPlayPresentation* GetPlayPresentation();

// The answers without a presentation: no menu open, every input area allowed.
inline bool PresentationMenuOpen() { return GetPlayPresentation() && GetPlayPresentation()->IsMenuOpen(); }
inline bool PresentationInputAllowed(int nArea) {
  return !GetPlayPresentation() || GetPlayPresentation()->IsInputAllowed(nArea);
}
