// What the game manager's start-up and shut-down ask of the play screen's presentation, which
// lives above the shell: its talk library loads at its place in the start-up and is released in
// the shut-down. The presentation implements it and the application installs it; without one,
// start-up leaves the talk library out with a log line.
#pragma once

class IGamePresentation {
 public:
  virtual ~IGamePresentation() = default;
  // Every talk file; false when one cannot be loaded.
  virtual bool LoadTalks() = 0;
  virtual void ReleaseTalks() = 0;
};

// The presentation the game manager calls, not owned; null until the application installs one.
void SetGamePresentation(IGamePresentation* pPresentation);
IGamePresentation* GetGamePresentation();
