// A mall on the default content, driven headless: the built archive, the engine on a hidden
// window (with the global pictures and animations when asked), the feature table and both
// catalogs; an area entered with the crowd of a new area, its plots filled as the developer's
// fill key fills them, and frames that run the managers in the play screen's order and then the
// sprites (drawn when asked). The soak and the benchmarks share it.
#pragma once

#include <string>

#include "engine/rez/QelRezWrapRezMgr.h"
#include "engine/rez/RezMgr.h"

namespace mallsim {

class CDefaultMall {
 public:
  ~CDefaultMall() { Stop(); }
  // The archive at the path (empty: VENDARO.rez in the build tree's bin folder); false with a
  // line on stderr when anything is missing.
  bool Start(bool bPictures, const std::string& sArchive = std::string());
  void Stop();
  // The area's plot file and background at that player level and the play values of a level
  // start; the crowd of a new area, or with bReturning the larger one of an area entered again.
  // False when the area cannot load.
  bool EnterArea(int nArea, int nLevel, bool bReturning = false);
  // Every plot of the area gets a shop of the area's kinds, each decorated, stocked, with the
  // rating, nFlair flair items (0..3) and an employee of the kind (0: none). Returns the shops.
  int FillPlots(int nRating, int nFlair, int nEmployeeKind);
  // The map, the people and the timed actions ended, the sprites they left purged.
  void LeaveArea();
  // One frame of nMs of game time: Step, then the sprites' logics, drawn to the screen with bDraw.
  void Frame(int nMs, bool bDraw);
  // The managers' part of a frame alone.
  void Step(int nMs);
  // Customers walking from random points of the paths until the mall holds nPeople.
  void Crowd(int nPeople);

 private:
  bool m_bStarted = false;
  bool m_bPictures = false;
  CRezMgr m_Rez;
  CQelRezWrapRezMgr m_Wrap{&m_Rez};
};

// The kinds the developer's fill key puts on an area's plots, by type id, in plot order.
const int* AreaKinds(int nArea, int* pCount);

}  // namespace mallsim
