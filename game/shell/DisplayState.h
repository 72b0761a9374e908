// What the display code asks of a game state: bring its images back after the device was
// restored, fit itself to a new display mode and draw itself again. The game's state base provides it.
#pragma once

class CDisplayState {
 public:
  virtual ~CDisplayState() = default;
  virtual bool OnRestore() = 0;
  virtual bool OnDisplayModeChanged() = 0;
  virtual bool Redraw(int nFlags) = 0;
  virtual const char* GetName() const = 0;
};
