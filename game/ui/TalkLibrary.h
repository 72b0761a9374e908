// The talk library as the game manager's start-up and shut-down reach it.
#pragma once

#include "game/shell/GamePresentation.h"

class CTalkLibrary : public IGamePresentation {
 public:
  bool LoadTalks() override;
  void ReleaseTalks() override;
};
