// The sprites that show a plot's shop: a hover highlight, the register, the sign, the empty-plot
// marker, the rating badge, the super-shop badge, the ad badge, the three flair items and the
// padlock, plus one that does nothing. Their logics read the plot and its shop every frame and
// fade the badges in and out as the shop changes, so a saved game keeps only the plot's row and
// column. Short-lived sprites show the floating sale price, glitter sparks and the rating arrows.
#pragma once

#include <cstdint>

#include "platform/QelTypes.h"

class CDynamic;
class CPlot;
class CSaveReader;
class CSaveWriter;
class CSprite;
class CSpriteNum;

enum : int {
  PLOTSPRITE_HOVER = 0,
  PLOTSPRITE_REGISTER,
  PLOTSPRITE_SIGN,
  PLOTSPRITE_EMPTY,
  PLOTSPRITE_RATING,
  PLOTSPRITE_BLUNDER,
  PLOTSPRITE_SUPER,
  PLOTSPRITE_AD,
  PLOTSPRITE_LIGHTS,
  PLOTSPRITE_BILLBOARD,
  PLOTSPRITE_AUDIO,
  PLOTSPRITE_LOCKED,
  PLOTSPRITE_COUNT,
};

class CPlotSprites {
 public:
  static constexpr int kSaveSize = 8;
  // Depth of a badge while its plot's menu is open (above the menu's darkening).
  static constexpr int kMenuDepth = 1000400;

  CPlotSprites() { Clear(); }
  // Refused for negative values; kills the twelve, stores row and column and makes them again.
  bool Init(int nRow, int nColumn);
  // Makes the twelve (each first kills its old one); bLoading shows the badges that should be
  // visible at once.
  void CreateAll(bool bLoading);
  void KillAll();
  void Clear();
  void Release() {
    KillAll();
    Clear();
  }
  CPlot* GetPlot() const;
  CSprite* GetSprite(int nIndex) const;

  bool Save(CSaveWriter& out) const;
  // Reads row and column; the map makes the sprites once the whole body is taken.
  bool Load(CSaveReader& in);

  // The short-lived sprites.
  static void SetPriceFloat(CSprite* pFloat, CSpriteNum* pNumber, int nRemainder);
  static void MakeGlitterSpark(int x, int y, int nDepth, int nStart);
  static void MakeRatingArrow(int x, int y, int nDepth, bool bUp);

  // The logics, registered under their names by CSimMgr::RegisterLogics.
  static int HoverLogic(CDynamic* pDynamic);
  static int RegisterLogic(CDynamic* pDynamic);
  static int SignLogic(CDynamic* pDynamic);
  static int EmptyLogic(CDynamic* pDynamic);
  static int RatingLogic(CDynamic* pDynamic);
  static int SuperLogic(CDynamic* pDynamic);
  static int AdLogic(CDynamic* pDynamic);
  static int LightsLogic(CDynamic* pDynamic);
  static int BillboardLogic(CDynamic* pDynamic);
  static int AudioLogic(CDynamic* pDynamic);
  static int LockedLogic(CDynamic* pDynamic);
  static int RatingUpLogic(CDynamic* pDynamic);
  static int RatingDownLogic(CDynamic* pDynamic);
  static int PriceFloatLogic(CDynamic* pDynamic);
  static int GlitterLogic(CDynamic* pDynamic);

  int32_t m_nRow;
  int32_t m_nColumn;
  DWORD m_anSprites[PLOTSPRITE_COUNT];  // serials, 0 = none
};
