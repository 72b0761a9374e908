// What the simulation asks of the play-screen presentation. The presentation (game/ui) implements
// it and the application installs it, so the simulation never includes the presentation. Without
// one the mall runs as if no menu were ever open and every input area were allowed.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/QelTypes.h"

class CPersonInst;
class CPersonType;
class CPlot;
class CSaveReader;
class CSaveWriter;

// A goal tip's speech bubble, made by the presentation for one tip number.
class IGoalTipBubble {
 public:
  virtual ~IGoalTipBubble() = default;
  // The text slides up from (x, y) at the depth, at once and without a button.
  virtual bool ShowAt(const char* pText, int x, int y, int nDepth) = 0;
  virtual bool Dismiss() = 0;
  virtual bool IsShowing() const = 0;
  // Milliseconds the bubble has been fully visible, and its restart.
  virtual int GetShownTime() const = 0;
  virtual void ResetShownTime() = 0;
  // The point lies in the shown bubble's text area.
  virtual bool HitTest(int x, int y) const = 0;
  virtual bool Save(CSaveWriter& out) const = 0;
  virtual bool Load(CSaveReader& in) = 0;
};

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

  // Play starts (the host is made, with his sprites).
  virtual void StartPlay() {}
  // A level starts: the menus' opening count is cleared, the level's own talks and tips start
  // over; outside the tutorial the host no longer stays on screen between lines.
  virtual void StartLevel(int /*nTrack*/, int /*nLevel*/, bool /*bTutorial*/) {}
  // One manager's frame, its offer of a left click (true when taken) and its end when play is
  // left, by the PRESPART_ id the play state's orders name it with.
  virtual void UpdatePart(int /*nPart*/) {}
  virtual bool OnPartClick(int /*nPart*/, WPARAM /*nFlags*/, int /*x*/, int /*y*/) { return false; }
  virtual void EndPart(int /*nPart*/) {}
  // The mouse's moves and releases go to the menus first; true when they took them.
  virtual bool OnMouseMove(WPARAM /*nFlags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnMouseUp(WPARAM /*nFlags*/, int /*x*/, int /*y*/) { return false; }
  // The play screen's own commands (the menus' 24001..24999, the phone's); true when taken.
  virtual bool OnCommand(int /*nCode*/, int /*nId*/, LPARAM /*lParam*/) { return false; }
  // The host says the next line of a talk; false while he talks or when no file has the talk.
  virtual bool HostSay(const char* /*pTalkId*/, int /*nButtonKind*/, int /*nButtonId*/) { return false; }
  // The host's running line ends within 100 ms.
  virtual void HurryHost() {}
  // Every open menu closes.
  virtual void CloseMenus() {}
  // The bars' pictures join the fixed tiles of the play screen.
  virtual void AddBackgrounds() {}
  // A click on a person: true when it was taken (the wanted customer found, or a customer who
  // speaks in the corner portrait).
  virtual bool OnPersonClicked(CPersonInst*) { return false; }
  // The customer type the search wants walking in the mall (null when none).
  virtual CPersonType* GetWantedType() const { return nullptr; }

  // The host speaks a line that has begun; the host speaks or stands on screen.
  virtual bool IsHostSpeaking() const { return false; }
  virtual bool IsHostBusy() const { return false; }
  // The phone's state: 0 idle, 1 ringing, 2 answered, 3 talking, 4 hung up (2..4: a call is being
  // taken and the mall stands still).
  virtual int GetPhoneState() const { return 0; }
  // The next line of the level's "LevelPassed" talk; false when there is none.
  virtual bool GetLevelPassedLine(char* /*pBuffer*/, size_t /*nSize*/) { return false; }
  // The bubble of goal tip nTip; null when the presentation has none.
  virtual std::unique_ptr<IGoalTipBubble> CreateGoalTipBubble(int /*nTip*/) { return nullptr; }
  // The corner portrait leaves (a goal's tip takes the stage).
  virtual void DismissCorner() {}
  // The tips: the level-2 lesson on the goals runs (its tips stay longer); shown tips go (a level
  // is won or retried); a red arrow points down at (x, y) after the delay, dismissed by a click
  // always or only while the phone is busy.
  virtual bool IsGoalLessonActive() const { return false; }
  virtual void CancelShownTips() {}
  virtual void PointArrowAt(int /*x*/, int /*y*/, int /*nDelay*/, bool /*bDismissAlways*/) {}
  // A customer left without paying (the lost-sale reminder points at them); a shop event started.
  virtual void OnLostSale(CPersonInst* /*pCustomer*/) {}
  virtual void OnShopEventStarted() {}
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
inline int PresentationPhoneState() { return GetPlayPresentation() ? GetPlayPresentation()->GetPhoneState() : 0; }
inline bool PresentationCallInProgress() { return PresentationPhoneState() >= 2; }
inline bool PresentationHostBusy() { return GetPlayPresentation() && GetPlayPresentation()->IsHostBusy(); }
inline bool PresentationHostSpeaking() { return GetPlayPresentation() && GetPlayPresentation()->IsHostSpeaking(); }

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
