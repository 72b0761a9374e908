// Number sprites: a multi-sprite whose 18 children are digit sprites showing frames of a glyph
// set (0-9 digits, 10 the "S" glyph after the number, 11 the thousands separator, 12 the "P"
// glyph before it). The number's own logic rebuilds the digits from the value every frame.
#pragma once

#include <cstdint>
#include <string>

#include "engine/kiv/MultiSprite.h"

enum : DWORD {
  NUMFLAG_STARTED = 0x1,
  NUMFLAG_RIGHT = 0x2,
  NUMFLAG_HIDE_ALL = 0x4,
  NUMFLAG_CENTRE = 0x8,
  NUMFLAG_ZERO_PAD = 0x10,
  NUMFLAG_THOUSANDS = 0x20,
  NUMFLAG_S_AFTER = 0x40,
  NUMFLAG_P_BEFORE = 0x80,
  NUMFLAG_MONEY = 0x100,
  NUMFLAG_ABSOLUTE = 0x200,
};

// The currency settings money numbers are converted and marked by; the game sets them from its
// build parameters at start-up (a divisor below 1 counts as 1).
struct CSpriteNumCurrency {
  int64_t nMultiplier = 1;
  int64_t nDivisor = 1;
  bool bSymbolAtEnd = false;
};
extern CSpriteNumCurrency g_SpriteNumCurrency;

// The shared body of the 32- and 64-bit forms.
class CSpriteNumBase : public CMultiSprite {
 public:
  static constexpr int kDigits = 18;
  static constexpr int kDigitId = 89654;
  static constexpr size_t kMaxText = 63;

  CSpriteNumBase(CKiv* pOwner, int nId) : CMultiSprite(pOwner, nId, 0) {}
  void Free() override;
  // Rebuilds the children from the value.
  void UpdateDigits();
  // The text the digits show (before the 18-character cut).
  std::string FormatText() const;
  // The number's logic: state 15 rebuilds the digits and runs the children every frame.
  static int ParentLogic(CDynamic* p);

  DWORD m_nNumFlags = 0;
  int m_nWidth = 0;
  int m_nSpacing = 0;
  int m_nCommaFrame = 11;
  int m_nSFrame = 10;
  int m_nPFrame = 12;

 protected:
  bool InitBody(int nId, const char* sSet, int x, int y, int nDepth, int nWidth, int nSpacing, DWORD nFlags,
                const char* sParentLogic, KivLogicFn pParent, const char* sDigitLogic);
  // The value shown: converted for money, made positive where asked.
  virtual int64_t ShownValue() const = 0;

 private:
  int GlyphFrame(char c) const;
  int GlyphWidth(char c) const;
  bool m_bCutLogged = false;
};

class CSpriteNum : public CSpriteNumBase {
 public:
  CSpriteNum(CKiv* pOwner, int nId) : CSpriteNumBase(pOwner, nId) {}
  using CKivObj::Init;
  bool Init(int nId, int nValue, const char* sSet, int x, int y, int nDepth, int nWidth, int nSpacing, DWORD nFlags);
  void SetValue(int nValue) { m_nValue = nValue; }
  int m_nValue = 0;

 protected:
  int64_t ShownValue() const override;
};

class CSpriteNum64 : public CSpriteNumBase {
 public:
  CSpriteNum64(CKiv* pOwner, int nId) : CSpriteNumBase(pOwner, nId) {}
  using CKivObj::Init;
  bool Init(int nId, int64_t nValue, const char* sSet, int x, int y, int nDepth, int nWidth, int nSpacing,
            DWORD nFlags);
  void SetValue(int64_t nValue) { m_nValue = nValue; }
  int64_t m_nValue = 0;

 protected:
  int64_t ShownValue() const override;
};

int SpriteNumParentLogic(CDynamic* p);
int SpriteNum64ParentLogic(CDynamic* p);

// Numbers are made on the given engine and entered in its dynamic manager; null on failure.
CSpriteNum* CreateSpriteNum(CKiv* pKiv, int nId, int nValue, const char* sSet, int x, int y, int nDepth, int nWidth,
                            int nSpacing, DWORD nFlags);
CSpriteNum64* CreateSpriteNum64(CKiv* pKiv, int nId, DWORD nValueLow, LONG nValueHigh, const char* sSet, int x,
                                int y, int nDepth, int nWidth, int nSpacing, DWORD nFlags);
