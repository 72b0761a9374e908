// The mall simulation as the game manager's start-up and shut-down reach it: the feature table,
// the shop and person catalogs, the map and a play state left running.
#pragma once

#include "game/shell/GameSimulation.h"

class CMallSimulation : public IGameSimulation {
 public:
  bool InitFeatures() override;
  bool InitShops() override;
  bool InitPeople() override;
  void TermFeatures() override;
  void TermMap() override;
  void TermPeople() override;
  void TermShops() override;
  bool HasPlayState() const override;
  void TermPlayState() override;
  bool SavePlayState(uint8_t* pBuffer, size_t nSize) override;
  bool HoldsSavedGame(const uint8_t* pBuffer) const override;
  int GetAreaOfLevel(int nLevel) const override;
  int GetLastAreaStartLevel(int nLevel) const override;
  int GetAreaStartMoney(int nArea, int nLevel) const override;
};
