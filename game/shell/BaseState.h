// The base of every screen of the game. A state owns its own folder of the archives, named after
// the state: the image sets, sounds and animations of its IMAGES, SOUNDS and ANIS sub-folders are
// loaded under names that begin with the state's name when it starts and deleted when it ends.
// It loads full-screen backgrounds, draws a frame in the standard order, shows the developer
// frame-rate overlay and restores its images after a lost device.
#pragma once

#include <string>

#include "engine/core/QelGameState.h"
#include "game/shell/DisplayState.h"

class CRezDir;
class CQelD3DTexture;

// The third state parameter.
enum : int {
  STATEFLAG_NO_LOAD = 0x1,    // nothing of the state's folder is loaded at Init
  STATEFLAG_NO_UNLOAD = 0x2,  // its resources stay loaded after Term
};

class CBaseState : public CQelGameState, public CDisplayState {
 public:
  CBaseState();
  ~CBaseState() override;
  CBaseState(const CBaseState&) = delete;
  CBaseState& operator=(const CBaseState&) = delete;

  // The name of the state's id (the one it was made for once it runs).
  const char* GetName() const override;

  bool Init(int nId, int nParam1, int nParam2, int nParam3) override;
  void Term() override;
  void Reset() override;
  bool Update() override;

  // After the window mode or screen set-up changed, before the redraw.
  bool OnDisplayModeChanged() override;
  // After a lost device: the state's image sets come back.
  bool OnRestore() override;
  // The hooks of a full redraw (after a restore, a mode change or the redraw command).
  virtual bool PreRedraw();
  bool Redraw(int nFlags) override;
  // One frame: background page, sprite logics, pending tiles stamped, sprites, overlay.
  virtual bool Draw();
  // The developer overlay of a frame: the frame rate while SHIFT is held in developer mode.
  virtual bool DrawOverlay();
  // The background page and the sprites: into a frame already begun (a fade's), or in a frame of
  // their own with the pending tiles stamped first.
  static void DrawPagesAndSprites(bool bInRunningFrame);
  // The same for a screen that builds its own background: in a frame of its own the background is
  // built (BuildBackground) before the frame begins; DrawOverPage draws between page and sprites.
  void DrawBuiltFrame(bool bInRunningFrame);
  // The screen's picture stamped into the background pages; nothing for a screen without one.
  virtual void BuildBackground() {}
  // What the screen draws straight over its background page, under the sprites.
  virtual void DrawOverPage() {}

  // The state folder's sub-folders into the managers under the state's prefix; the number added.
  int LoadImages();
  int LoadSounds();
  int LoadAnis();
  // The item "SCREENS\<name>" of the state's folder as PCX, JPG, PNG, JP2 or QVM (the first
  // found) into the page; false without a folder or when nothing loads.
  bool LoadBackground(const char* pName, int nPage);
  // The developer overlay with the frames per second and the extra text.
  bool DrawFps(const char* pExtra);

  CRezDir* GetRezDir() const { return m_pRezDir; }
  const char* GetBackgroundName() const { return m_sBackground.c_str(); }

  // The overlay's texture, shared by all states.
  static void FreeFpsTexture();

 private:
  int LoadSubFolder(const char* pSub, const char* pWhat);

  CRezDir* m_pRezDir = nullptr;
  std::string m_sBackground;
};
