// The localizer: case rules, case-folding compares, boolean words and number formats.
// English is the only one; g_QelStringLocalizerEnglish serves wherever no localizer is given.
#pragma once

#include "engine/core/QelNumberFormat.h"
#include "engine/core/QelObject.h"
#include "engine/core/QelString.h"

// The interface that callers hold without knowing the language. It derives from CQelObject, whose
// reference count QelStringFormatter uses to keep its localizer alive, so a holder pairs AddRef
// with Release.
class CQelStringLocalizer : public CQelObject {
  QEL_DECLARE_CLASS_NAME()

 public:
  virtual const CQelString* GetLanguageName() const = 0;
  virtual const CQelString* GetLanguageName2() const = 0;
  virtual const CQelString* GetLanguageName3() const = 0;
  // a[from..to] against b[from + offset ..], ignoring the case of ASCII letters.
  virtual int32_t CompareIgnoreCase(const CQelString* pA, const CQelString* pB, int32_t nFrom,
                                    int32_t nTo, int32_t nOffset) const = 0;
  // Both case changes work in place on the characters nFrom to nTo, with nTo included. The result
  // tells whether the arguments were usable, not whether a character changed.
  virtual bool ToUpper(CQelString* pString, int32_t nFrom, int32_t nTo) const = 0;
  virtual bool ToLower(CQelString* pString, int32_t nFrom, int32_t nTo) const = 0;
  // The true or false word of a style (0 or 3 "True", 1 "TRUE", other "true").
  virtual const CQelString* GetBoolText(uint32_t nValue, int32_t nStyle) const = 0;
  // The three format getters take two numbers whose use is left to the implementation; the English
  // one ignores them.
  virtual const CQelStringNumberFormatInfo* GetNumberFormat1(int32_t, int32_t) const = 0;
  virtual const CQelStringNumberFormatInfo* GetNumberFormat2(int32_t, int32_t) const = 0;
  virtual const CQelStringNumberFormatInfo* GetNumberFormat3(int32_t, int32_t) const = 0;
};

// Answers from its own members: the names, words and formats it returns are pointers into this
// object. They stay valid only as long as it lives, and a caller must not delete them.
class CQelStringLocalizerEnglish : public CQelStringLocalizer {
  QEL_DECLARE_CLASS_NAME()

 public:
  CQelStringLocalizerEnglish();

  // The identity string "CQelStringLocalizerEnglish".
  const CQelString* ToString() const override { return &m_sIdentity; }
  // Hashes the same string that CompareTo compares, so the two must keep using m_sIdentity
  // together.
  uint32_t GetHashCode() const override { return m_sIdentity.GetHashCode(); }
  int32_t CompareTo(const CQelObject* pOther) const override;

  // The three name getters read separate array slots, though the constructor fills all three with
  // the same text.
  const CQelString* GetLanguageName() const override { return &m_aLanguage[0]; }
  const CQelString* GetLanguageName2() const override { return &m_aLanguage[1]; }
  const CQelString* GetLanguageName3() const override { return &m_aLanguage[2]; }
  int32_t CompareIgnoreCase(const CQelString* pA, const CQelString* pB, int32_t nFrom, int32_t nTo,
                            int32_t nOffset) const override;
  bool ToUpper(CQelString* pString, int32_t nFrom, int32_t nTo) const override;
  bool ToLower(CQelString* pString, int32_t nFrom, int32_t nTo) const override;
  const CQelString* GetBoolText(uint32_t nValue, int32_t nStyle) const override;
  // Returns the same object for every pair of arguments, so a caller cannot select a format
  // through them.
  const CQelStringNumberFormatInfo* GetNumberFormat1(int32_t, int32_t) const override {
    return &m_Normal1;
  }
  const CQelStringNumberFormatInfo* GetNumberFormat2(int32_t, int32_t) const override {
    return &m_Normal2;
  }
  const CQelStringNumberFormatInfo* GetNumberFormat3(int32_t, int32_t) const override {
    return &m_Normal3;
  }

 private:
  // The shared loop of ToUpper and ToLower; bUpper chooses the direction.
  bool ChangeCase(CQelString* pString, int32_t nFrom, int32_t nTo, bool bUpper) const;

  CQelString m_aLanguage[3];
  CQelString m_sIdentity;
  // Slots by style: 0 is the capitalized word, 1 all capitals, 2 all small. GetBoolText maps style
  // 3 to slot 0 and any other unlisted style to slot 2.
  CQelString m_aTrue[3];
  CQelString m_aFalse[3];
  // In this order: Normal, Currency, Hex, Normal, Currency, Normal, Hex.
  CQelStringNumberFormatInfoNormal m_Normal1;
  CQelStringNumberFormatInfoCurrency m_Currency1;
  CQelStringNumberFormatInfoHex m_Hex1;
  CQelStringNumberFormatInfoNormal m_Normal2;
  CQelStringNumberFormatInfoCurrency m_Currency2;
  CQelStringNumberFormatInfoNormal m_Normal3;
  CQelStringNumberFormatInfoHex m_Hex2;
};

// Defined in the .cpp file as an object with a constructor. C++ leaves the order of such
// construction between source files open, so constructors of other globals should not rely on it
// being ready.
extern CQelStringLocalizerEnglish g_QelStringLocalizerEnglish;
