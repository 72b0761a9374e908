/*
 * Handles English text for the engine: folds ASCII letters only, compares stretches of two strings
 * without regard to case, and supplies the true and false words. ToUpper and ToLower both run
 * through ChangeCase, which edits the caller's string in place. The words and names are built once
 * in the constructor and handed out as pointers into the object. The methods here are const and
 * change none of that shared state.
 */
#include "engine/core/QelStringLocalizer.h"

QEL_IMPLEMENT_CLASS_NAME(CQelStringLocalizer)
QEL_IMPLEMENT_CLASS_NAME(CQelStringLocalizerEnglish)

CQelStringLocalizerEnglish g_QelStringLocalizerEnglish;

namespace {

bool IsCapital(uint32_t c) { return c >= 'A' && c <= 'Z'; }
bool IsSmall(uint32_t c) { return c >= 'a' && c <= 'z'; }

}  // namespace

// The order inside m_aTrue and m_aFalse matters, as GetBoolText picks a word by its index.
CQelStringLocalizerEnglish::CQelStringLocalizerEnglish()
    : m_aLanguage{CQelString("English"), CQelString("English"), CQelString("English")},
      m_sIdentity("CQelStringLocalizerEnglish"),
      m_aTrue{CQelString("True"), CQelString("TRUE"), CQelString("true")},
      m_aFalse{CQelString("False"), CQelString("FALSE"), CQelString("false")} {}

int32_t CQelStringLocalizerEnglish::CompareTo(const CQelObject* pOther) const {
  if (!pOther) return QEL_STR_NO_COMPARE;
  // Only the texts are compared, so the type of the other object plays no part in the result.
  return m_sIdentity.Compare(pOther->ToString());
}

int32_t CQelStringLocalizerEnglish::CompareIgnoreCase(const CQelString* pA, const CQelString* pB,
                                                      int32_t nFrom, int32_t nTo,
                                                      int32_t nOffset) const {
  if (!pA || !pB) return QEL_STR_NO_COMPARE;
  // Must be noted before nTo is clamped below, since the clamped value no longer tells that the
  // whole string was asked for.
  const bool bWhole = nTo == QEL_STR_END;
  if (nFrom < 0) nFrom = 0;
  // Added in 64 bits so that a large offset cannot overflow; a start in front of b's first
  // character is refused.
  if (static_cast<int64_t>(nFrom) + nOffset < 0) return QEL_STR_NO_COMPARE;
  const int32_t nLenA = pA->GetLength();
  const int32_t nLenB = pB->GetLength();
  // Two empty strings are equal (the empty range would otherwise say "no compare").
  if (nLenA == 0 && nLenB == 0 && nOffset == 0 && nFrom <= nTo) return 0;
  if (nTo > nLenA - 1) nTo = nLenA - 1;
  // The last index of a that still has a partner in b: with 5 characters in b and an offset of 2
  // it is 2, as a[2] meets b[4].
  const int64_t nLastB = static_cast<int64_t>(nLenB) - nOffset - 1;
  if (nTo > nLastB) nTo = static_cast<int32_t>(nLastB);
  if (nTo < nFrom || !pA->GetBuffer() || !pB->GetBuffer()) return QEL_STR_NO_COMPARE;
  const uint32_t* a = pA->GetBuffer();
  const uint32_t* b = pB->GetBuffer();
  for (int32_t i = nFrom; i <= nTo; ++i) {
    uint32_t ca = a[i];
    uint32_t cb = b[i + nOffset];
    // Only a capital facing a small letter is folded; after this line the next test cannot also
    // fire.
    if (IsCapital(ca) && IsSmall(cb)) ca += 32;
    if (IsSmall(ca) && IsCapital(cb)) cb += 32;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // A whole compare of "abc" with "ABCD" finds three equal pairs, and the lengths then decide: -1.
  // A bounded range ends here as equal.
  if (!bWhole) return 0;
  if (nLenA > nLenB) return 1;
  if (nLenA < nLenB) return -1;
  return 0;
}

bool CQelStringLocalizerEnglish::ChangeCase(CQelString* pString, int32_t nFrom, int32_t nTo,
                                            bool bUpper) const {
  // The range is tested before it is clamped. For a string of 3, the range 5..9 passes, is cut to
  // 5..2, changes nothing and still returns true.
  if (!pString || nTo < nFrom || !pString->GetBuffer()) return false;
  if (nFrom < 0) nFrom = 0;
  if (nTo > pString->GetLength() - 1) nTo = pString->GetLength() - 1;
  for (int32_t i = nFrom; i <= nTo; ++i) {
    uint32_t c = pString->GetAt(i);
    if (bUpper && IsSmall(c))
      pString->Fill(c - 32, i, i);
    else if (!bUpper && IsCapital(c))
      pString->Fill(c + 32, i, i);
  }
  return true;
}

bool CQelStringLocalizerEnglish::ToUpper(CQelString* pString, int32_t nFrom, int32_t nTo) const {
  return ChangeCase(pString, nFrom, nTo, true);
}

bool CQelStringLocalizerEnglish::ToLower(CQelString* pString, int32_t nFrom, int32_t nTo) const {
  return ChangeCase(pString, nFrom, nTo, false);
}

const CQelString* CQelStringLocalizerEnglish::GetBoolText(uint32_t nValue, int32_t nStyle) const {
  // Only the low byte counts, and it must be exactly 1: 0x101 gives a true word, while 2 and 0x100
  // give a false one.
  const CQelString* pWords = (nValue & 0xFF) == 1 ? m_aTrue : m_aFalse;
  if (nStyle == 0 || nStyle == 3) return &pWords[0];
  if (nStyle == 1) return &pWords[1];
  return &pWords[2];
}
