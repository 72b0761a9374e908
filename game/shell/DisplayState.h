// What the display code asks of a game state: bring its images back after the device was
// restored, and fit itself to a new display mode. The game's state base provides it.
#pragma once

class CDisplayState {
 public:
  virtual ~CDisplayState() = default;
  virtual bool OnRestore() = 0;
  virtual bool OnDisplayModeChanged() = 0;
  virtual const char* GetName() const = 0;
};
