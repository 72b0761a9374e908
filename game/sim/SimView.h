// What the mall's managers ask of the play screen's presentation (menus, darkening, the tutorial's
// input areas). The presentation implements it and the application installs it; without one the
// mall runs as if no menu were ever open and every input area allowed.
#pragma once

class CPlot;

class CSimView {
 public:
  virtual ~CSimView() = default;
  // A shop menu is open.
  virtual bool IsMenuOpen() = 0;
  // Opens the first menu of a plot (11 for a plot with a shop, 13 for an empty one); false when
  // refused.
  virtual bool OpenPlotMenu(CPlot* pPlot, int nMenuType) = 0;
  // The darkening behind pages and menus fades out over the time.
  virtual void FadeDarkening(int nMs) = 0;
  // The tutorial lets that input area take clicks.
  virtual bool IsInputAllowed(int nArea) = 0;
};

// Null until the application installs the presentation.
extern CSimView* g_pSimView;

inline bool SimMenuOpen() { return g_pSimView && g_pSimView->IsMenuOpen(); }
inline bool SimInputAllowed(int nArea) { return !g_pSimView || g_pSimView->IsInputAllowed(nArea); }
