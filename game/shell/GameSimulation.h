// What the game manager's start-up and shut-down ask of the mall simulation, which lives above the
// shell: its catalogs start at their place in the start-up and end at theirs in the shut-down, and
// a play state still alive when the state manager has ended is ended too. The simulation
// implements it and the application installs it; without one, start-up leaves the catalogs out
// with a log line.
#pragma once

#include <cstddef>
#include <cstdint>

class IGameSimulation {
 public:
  virtual ~IGameSimulation() = default;
  // The feature table, the shop types and the person types; false when they cannot load.
  virtual bool InitFeatures() = 0;
  virtual bool InitShops() = 0;
  virtual bool InitPeople() = 0;
  virtual void TermFeatures() = 0;
  virtual void TermMap() = 0;
  virtual void TermPeople() = 0;
  virtual void TermShops() = 0;
  // Whether a play state exists, and ending it.
  virtual bool HasPlayState() const = 0;
  virtual void TermPlayState() = 0;
  // The running play state writes the game into the buffer; false without one or when it fails.
  virtual bool SavePlayState(uint8_t* /*pBuffer*/, size_t /*nSize*/) { return false; }
  // Whether the buffer holds a saved game the loader can begin on (without loading it).
  virtual bool HoldsSavedGame(const uint8_t* /*pBuffer*/) const { return false; }
  // The feature table's areas: the area a level plays in, the last level at or below it that
  // opens an area, and an area's start money at a level.
  virtual int GetAreaOfLevel(int /*nLevel*/) const { return 1; }
  virtual int GetLastAreaStartLevel(int nLevel) const { return nLevel; }
  virtual int GetAreaStartMoney(int /*nArea*/, int /*nLevel*/) const { return 2000; }
};

// The simulation the game manager calls, not owned; null until the application installs one.
void SetGameSimulation(IGameSimulation* pSimulation);
IGameSimulation* GetGameSimulation();
