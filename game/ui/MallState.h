// The mall map (state 66). In the career it comes between levels: it moves the career on to the
// next level and area, shows the areas opened so far, the host with a line about the coming level
// and the money banked. In the sandbox it lets the player choose one of the eight areas and shows
// the sandbox's statistics.
#pragma once

#include <string>

#include "game/ui/FrontScreen.h"

class CSpriteNum64;

class CMallState : public CFrontScreen {
 public:
  static constexpr int kCmdContinue = 42026;
  static constexpr int kCmdMenu = 45305;
  static constexpr int kCmdFirstArea = 8401;

  bool Init(int nId, int nParam1, int nParam2, int nParam3) override;
  void Term() override;
  void Reset() override;
  bool OnLeave(int nNextStateId) override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool Redraw(int nFlags) override;
  void DrawFrame(bool bInRunningFrame) override;
  void BuildBackground() override;
  void DrawOverPage() override;

  // Area 1..8 (cut): a sandbox save loads that area from it, else play starts the area afresh.
  void SelectArea(int nArea);
  void CreateButtons();
  void ShowHostBubble();
  void DrawAreas(int nCount);
  void DrawCareerInfo();
  void DrawStats();
  int GetShownAreas() const { return m_nShownAreas; }

  static POINT GetAreaPosition(int nArea);
  // The sandbox statistics' five lines as they are drawn.
  static std::string StatsLine(int nLine);
  static void RegisterLogics();

 private:
  int m_nShownAreas = 8;
  CSpriteNum64* m_pMoney = nullptr;
  bool m_bTipArrowShown = false;
  bool m_bBlinked = false;
};

int MallAreaFadeInLogic(CDynamic* pDynamic);
int MallHostLogic(CDynamic* pDynamic);
int MallHostBlinkLogic(CDynamic* pDynamic);
int MallHostBubbleLogic(CDynamic* pDynamic);
int MallAreaHighlightLogic(CDynamic* pDynamic);
