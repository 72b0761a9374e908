// The play screen's presentation as the simulation reaches it: the shop menus, the host, the
// bubbles, the bars, the corner portraits, the search, the phone and the tips answer here, and the
// play screen gives them its frames, its mouse and its commands.
#pragma once

#include "game/sim/PlayPresentation.h"

class CPlayScreen : public IPlayPresentation {
 public:
  void Reset() override;
  bool OpenMenuForPlot(CPlot* pPlot, int nMenuType) override;
  bool IsMenuOpen() const override;
  const CPlot* GetMenuPlot() const override;
  void FadeDarkening(int nMs) override;
  bool IsInputAllowed(int nArea) const override;
  bool SaveSection(const char* pName, CSaveWriter& out) const override;
  bool LoadSection(const char* pName, CSaveReader& in) override;
  void ReloadLevelTalks() override;
  void StartPlay() override;
  void StartLevel(int nTrack, int nLevel, bool bTutorial) override;
  void UpdatePart(int nPart) override;
  bool OnPartClick(int nPart, WPARAM nFlags, int x, int y) override;
  void EndPart(int nPart) override;
  bool OnMouseMove(WPARAM nFlags, int x, int y) override;
  bool OnMouseUp(WPARAM nFlags, int x, int y) override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
  bool HostSay(const char* pTalkId, int nButtonKind, int nButtonId) override;
  void HurryHost() override;
  void CloseMenus() override;
  void AddBackgrounds() override;
  bool OnPersonClicked(CPersonInst* pPerson) override;
  CPersonType* GetWantedType() const override;
  bool IsHostSpeaking() const override;
  bool IsHostBusy() const override;
  int GetPhoneState() const override;
  void DismissCorner() override;
  bool IsGoalLessonActive() const override;
  bool GetLevelPassedLine(char* pBuffer, size_t nSize) override;
  std::unique_ptr<IGoalTipBubble> CreateGoalTipBubble(int nTip) override;
  void CancelShownTips() override;
  void PointArrowAt(int x, int y, int nDelay, bool bDismissAlways) override;
  void OnLostSale(CPersonInst* pCustomer) override;
  void OnShopEventStarted() override;

  // The presentation's sprite logics given to the logic registry (and to an engine already
  // running), and its timed actions to the action manager; the application calls it before the
  // game starts.
  static void RegisterLogics();
};
