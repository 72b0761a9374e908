// What a picture is drawn as: position (integer or float), offsets, clip rectangle, blinking,
// translucency, scale, rotation and pivot, and the rectangle it was last drawn in.
#pragma once

#include "engine/kiv/KivObj.h"

class CWorldMgr;

enum : DWORD {
  VISFLAG_HIDDEN = 0x1,
  VISFLAG_BLINK = 0x8,
  VISFLAG_TRANSLUCENT = 0x10,
  VISFLAG_FLOAT = 0x200,
  VISFLAG_CLIP_VIEWPORT = 0x400,
  VISFLAG_BLINK_SHOWN = 0x10000000,
  VISFLAG_BLINK_SHORT_HIDE = 0x20000000,
};
// CKivObj flag of a visual: placed in world coordinates.
constexpr DWORD KIVOBJ_WORLD_RELATIVE = 0x40000;
constexpr int VISUAL_UNSET = int(0x80000000);

class CVisual : public CKivObj {
 public:
  explicit CVisual(CKiv* pOwner = nullptr, int nId = 0) : CKivObj(pOwner, nId) {}

  int m_nDrawOffsetX = 0;
  int m_nDrawOffsetY = 0;
  int m_nDrawnLeft = 0;
  int m_nDrawnTop = 0;
  RECT m_DrawnRect{0, 0, 0, 0};
  int m_nDrawnWidth = 0;
  int m_nDrawnHeight = 0;
  int m_nDrawn = -1;  // 0 after a draw, -1 when skipped
  CWorldMgr* m_pWorldMgr = nullptr;
  DWORD m_nDrawFlags = 0;
  int m_nBlinkCountdown = 0;
  int m_nBlinkPeriod = 50;
  int m_nTranslucency = 128;
  DWORD m_nReserved[2] = {0, 0};
  int m_nPosX = VISUAL_UNSET;
  int m_nPosY = VISUAL_UNSET;
  RECT m_ClipRect{VISUAL_UNSET, 0, 0, 0};
  float m_fPosX = 0;
  float m_fPosY = 0;
  float m_fRotation = 0;
  float m_fScaleX = 1;
  float m_fScaleY = 1;
  float m_fPivotX = 0;
  float m_fPivotY = 0;

  bool HasClipRect() const { return m_ClipRect.left != VISUAL_UNSET; }
  // Places the visual at x, y (integer and float position) in its engine's world.
  virtual int Create(int x, int y);
};
