// The second logo (state 2): a partner's picture shown for a moment after a fade, then the title.
// A click, Space or Escape skips it.
#pragma once

#include <string>

#include "game/shell/BaseState.h"

constexpr unsigned kLogo2ShowMs = 2200;
constexpr int kScreenFadeMs = 750;

class CLogo2State : public CBaseState {
 public:
  bool Init(int nId, int nParam1, int nParam2, int nParam3) override;
  void Term() override;
  bool Update() override;
  bool OnLButtonDown(WPARAM nKeyFlags, int x, int y) override;
  bool OnKeyDown(WPARAM nVirtKey, LPARAM lParam) override;
  bool Redraw(int nFlags) override;

  // The picture and the sprites; inside a running frame (the fade's) nothing is begun or ended.
  void DrawFrame(bool bInRunningFrame);
  // The file shown ("": the state's background).
  const std::string& GetPictureFile() const { return m_sPicture; }

 private:
  // The picture Init chose into both pages; false when it cannot be loaded.
  bool LoadPicture();

  std::string m_sPicture;
  bool m_bChangeAsked = false;
};
