// The intro (state 67) that opens a new career: the host slides in, his speech bubble appears,
// clouds drift and a continue button leads into the first level.
#pragma once

#include "game/ui/FrontScreen.h"

class CIntroState : public CFrontScreen {
 public:
  static constexpr int kCmdContinue = 42026;

  bool Init(int nId, int nParam1, int nParam2, int nParam3) override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool Redraw(int nFlags) override;
  // The continue button (the host's bubble asks for it once it has appeared).
  void CreateButtons();
  void DrawFrame(bool bInRunningFrame) override;
  void BuildBackground() override;

  static int GetIntroTime();
  // The intro's logics given to the logic registry and the running engine.
  static void RegisterLogics();
};

int IntroHostLogic(CDynamic* pDynamic);
int IntroHostBlinkLogic(CDynamic* pDynamic);
int IntroHostBubbleLogic(CDynamic* pDynamic);
int IntroCloudLogic(CDynamic* pDynamic);
