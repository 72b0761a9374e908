// The game's text style record: the style arguments of the text system's draw, in that order.
// Bubble managers store it byte for byte in saved games, so its layout is fixed at 124 bytes.
#pragma once

#include <cstdint>

struct CTextStyle {
  char sFontName[64];       // a font of the text system ("Primary", "Menu")
  int32_t nSizeX;           // 26.6; 0: taken from size y
  int32_t nSizeY;           // 0: taken from size x
  int32_t nColor;           // the text system's colour value
  int32_t nOpacity;         // 0..255, low byte used
  int32_t nShadowX;
  int32_t nShadowY;
  int32_t nShadowColor;
  int32_t nShadowOpacity;   // 0..255, low byte used
  int32_t nFlags;           // layout flags of the text system
  int32_t nLineSpacing;
  int32_t nSpacingAdjust;
  uint8_t aReserved[16];    // zero
};
static_assert(sizeof(CTextStyle) == 124, "CTextStyle is stored byte for byte in saved games");
