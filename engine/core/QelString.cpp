/*
 * Holds text as an array of 32-bit code points with a length and a 0 kept behind the last one, and
 * edits it in place. Decoded UTF-8, widened bytes and pieces of other strings mostly funnel into
 * InsertCells, which gets its room from Grow and Reserve. Editing and searching methods first
 * clamp an inclusive from..to range. Text leaves through EncodeUtf8 and CopyOut, through
 * Utf32ToUtf8, or as raw units. Buffers are allocated without throwing and the void insertions
 * report no failure, so callers here compare lengths afterwards.
 */
#include "engine/core/QelString.h"

#include <cstring>
#include <new>

#include "engine/core/QelStringFormatter.h"
#include "engine/core/QelStringLocalizer.h"
#include "engine/core/QelUtf.h"

QEL_IMPLEMENT_CLASS_NAME(CQelString)

namespace {

const CQelStringLocalizer* OrDefault(const CQelStringLocalizer* pLocalizer) {
  return pLocalizer ? pLocalizer : &g_QelStringLocalizerEnglish;
}

// An insert position may equal the length, which means append: with length 5, -3 becomes 0 and
// QEL_STR_END becomes 5.
int32_t ClampPos(int32_t nPos, int32_t nLength) {
  if (nPos < 0) return 0;
  return nPos > nLength ? nLength : nPos;
}

// Length of a byte text that may lack its terminator within nSize bytes.
int32_t BoundedLength(const char* pBuffer, int32_t nSize) {
  // With no 0 inside the nSize bytes the answer is nSize - 1, which leaves CopyOut no room for
  // text but still one byte for its terminator.
  const void* pEnd = std::memchr(pBuffer, 0, static_cast<size_t>(nSize));
  return pEnd ? static_cast<int32_t>(static_cast<const char*>(pEnd) - pBuffer) : nSize - 1;
}

}  // namespace

CQelString::CQelString(int32_t nCapacity) {
  // The test keeps the + 1 for the terminator from overflowing. A capacity of 63 gives a block of
  // 64 cells, 64 gives 128, and a negative one leaves the string without a buffer.
  if (nCapacity < QEL_STR_END) Reserve(nCapacity + 1);
}

CQelString::CQelString(const char* pszText, int32_t nExtraCapacity, bool bBytesAsCodePoints) {
  if (!pszText) return;
  size_t nLen = std::strlen(pszText);
  if (nLen > static_cast<size_t>(QEL_STR_END / 2)) return;
  // Room for one code point per byte, the most UTF-8 can yield. The sum is 64-bit because the
  // extra capacity can be large; if it is refused, the insertion below still grows for the text
  // alone.
  const int64_t nWant = static_cast<int64_t>(nLen) + nExtraCapacity + 1;
  if (nWant < QEL_STR_END) Reserve(static_cast<int32_t>(nWant));
  if (bBytesAsCodePoints)
    InsertAscii(pszText, 0, 0, QEL_STR_END);
  else
    InsertUtf8(pszText, 0);
}

CQelString::~CQelString() { delete[] m_pBuffer; }

// Order has no weight: "ab" and "ba" both give 97 + 98 = 195. Equal texts have equal sums, but
// equal sums do not prove equal texts.
uint32_t CQelString::GetHashCode() const {
  uint32_t nSum = 0;
  for (int32_t i = 0; i < m_nLength; ++i) nSum += m_pBuffer[i];
  return nSum;
}

// Any object can be compared through its text; a null text ends as QEL_STR_NO_COMPARE inside
// Compare. That value is negative, so a plain < 0 test also accepts it.
int32_t CQelString::CompareTo(const CQelObject* pOther) const {
  if (!pOther) return QEL_STR_NO_COMPARE;
  return Compare(pOther->ToString(), 0, QEL_STR_END, 0);
}

// On true, 0 <= nFrom <= nTo < m_nLength holds, so the buffer exists and can be indexed without
// further checks. With length 5, -2..QEL_STR_END becomes 0..4. An empty string turns nTo into -1
// and fails. Both arguments may have changed even when the result is false.
bool CQelString::ClampRange(int32_t& nFrom, int32_t& nTo) const {
  if (nFrom < 0) nFrom = 0;
  if (nTo >= m_nLength) nTo = m_nLength - 1;
  return nFrom <= nTo && nFrom < m_nLength;
}

int32_t CQelString::Compare(const CQelString* pOther, int32_t nFrom, int32_t nTo,
                            int32_t nOffset) const {
  if (nFrom < 0) nFrom = 0;
  // A negative offset could reach before the other string's first cell; the 64-bit sum catches
  // that without overflowing.
  if (nTo < nFrom || !pOther || static_cast<int64_t>(nFrom) + nOffset < 0)
    return QEL_STR_NO_COMPARE;
  const int32_t nOtherLength = pOther->m_nLength;
  // Two empty strings are equal (a range that starts at the end would otherwise say "no compare").
  if (nFrom >= m_nLength)
    return (m_nLength == 0 && nOtherLength == 0 && nOffset == 0) ? 0 : QEL_STR_NO_COMPARE;
  if (nTo > m_nLength - 1) nTo = m_nLength - 1;
  // The other string's last index, expressed as an index into this one: length 4 with offset 1
  // gives 2, because this[2] pairs with other[3].
  const int64_t nOtherLast = static_cast<int64_t>(nOtherLength) - nOffset - 1;
  if (nTo > nOtherLast) nTo = static_cast<int32_t>(nOtherLast);
  // A range that the other string's end (or the offset) cuts to nothing compares nothing, so
  // the whole lengths decide; when they are equal too it is still no match.
  if (nTo < nFrom) {
    if (m_nLength == nOtherLength) return QEL_STR_NO_COMPARE;
    return m_nLength > nOtherLength ? 1 : -1;
  }
  for (int32_t i = nFrom; i <= nTo; ++i) {
    uint32_t a = m_pBuffer[i];
    uint32_t b = pOther->m_pBuffer[i + nOffset];
    if (a != b) return a < b ? -1 : 1;
  }
  // Matching cells alone do not give 0: "abc" against "xabc" with offset 1 agrees in all three
  // cells, then the lengths 3 and 4 give -1.
  if (m_nLength > nOtherLength) return 1;
  if (m_nLength < nOtherLength) return -1;
  return 0;
}

int32_t CQelString::CompareUtf8(const char* pszText, int32_t nFrom, int32_t nTo,
                                int32_t nOffset) const {
  if (!pszText) return QEL_STR_NO_COMPARE;
  CQelString sOther(pszText);
  return Compare(&sOther, nFrom, nTo, nOffset);
}

int32_t CQelString::CompareLocalized(const CQelString* pOther, int32_t nFrom, int32_t nTo,
                                     int32_t nOffset, const CQelStringLocalizer* pLocalizer) const {
  return OrDefault(pLocalizer)->CompareIgnoreCase(this, pOther, nFrom, nTo, nOffset);
}

int32_t CQelString::CompareLocalizedUtf8(const char* pszText, int32_t nFrom, int32_t nTo,
                                         int32_t nOffset,
                                         const CQelStringLocalizer* pLocalizer) const {
  if (!pszText) return QEL_STR_NO_COMPARE;
  // A text that does not decode leaves this temporary empty, and the compare then runs against an
  // empty string.
  CQelString sOther(pszText);
  return CompareLocalized(&sOther, nFrom, nTo, nOffset, pLocalizer);
}

bool CQelString::ToUpper(int32_t nFrom, int32_t nTo, const CQelStringLocalizer* pLocalizer) {
  return OrDefault(pLocalizer)->ToUpper(this, nFrom, nTo);
}

bool CQelString::ToLower(int32_t nFrom, int32_t nTo, const CQelStringLocalizer* pLocalizer) {
  return OrDefault(pLocalizer)->ToLower(this, nFrom, nTo);
}

// Sets the capacity, terminator cell included, so it can shrink the block as well as grow it: 64
// stays 64 and 65 becomes 128. A replaced block makes pointers from GetBuffer invalid.
bool CQelString::Reserve(int32_t nCapacity) {
  // Rounded up to a multiple of 64, truncating toward zero, so any n <= 0 gives 0.
  int64_t nRounded = (static_cast<int64_t>(nCapacity) + 63) / 64 * 64;
  if (nRounded > QEL_STR_END) return false;
  int32_t c = static_cast<int32_t>(nRounded);
  if (c == m_nCapacity) return true;
  // Asking for 0 frees the block of an empty string; with text present the next check refuses it.
  if (c == 0 && m_nLength == 0) {
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_nCapacity = 0;
    return true;
  }
  // Capacity must exceed the length, as the terminator needs a cell: 64 code points do not fit in
  // 64 cells.
  if (c <= m_nLength) return false;
  uint32_t* pNew = new (std::nothrow) uint32_t[static_cast<size_t>(c)];
  if (!pNew) return false;
  if (m_nLength > 0) std::memcpy(pNew, m_pBuffer, sizeof(uint32_t) * static_cast<size_t>(m_nLength));
  pNew[m_nLength] = 0;
  // The old block goes only after the copy, so a failed allocation leaves the string as it was.
  delete[] m_pBuffer;
  m_pBuffer = pNew;
  m_nCapacity = c;
  return true;
}

// Unlike Reserve it leaves a larger block alone. nNeed counts the terminator.
bool CQelString::Grow(int32_t nNeed) {
  if (m_nCapacity >= nNeed) return true;
  return Reserve(nNeed);
}

// pSrc must not point into this string's own buffer, because Grow may free it and the move below
// shifts its cells. On failure the text is unchanged and nothing is reported.
void CQelString::InsertCells(const uint32_t* pSrc, int32_t nCount, int32_t nPos) {
  if (nCount <= 0) return;
  if (static_cast<int64_t>(m_nLength) + nCount + 1 > QEL_STR_END) return;
  if (!Grow(m_nLength + nCount + 1)) return;
  nPos = ClampPos(nPos, m_nLength);
  // The ranges overlap, hence memmove. Inserting 2 cells at 1 in "abcd" moves "bcd" from 1..3 to
  // 3..5; the terminator is not moved but written again at the end.
  std::memmove(m_pBuffer + nPos + nCount, m_pBuffer + nPos,
               sizeof(uint32_t) * static_cast<size_t>(m_nLength - nPos));
  std::memcpy(m_pBuffer + nPos, pSrc, sizeof(uint32_t) * static_cast<size_t>(nCount));
  m_nLength += nCount;
  m_pBuffer[m_nLength] = 0;
}

void CQelString::InsertUtf8(const char* pszText, int32_t nPos) {
  if (!pszText || !*pszText) return;
  size_t nBytes = std::strlen(pszText);
  if (nBytes >= static_cast<size_t>(QEL_STR_END / 2)) return;
  const int32_t k = static_cast<int32_t>(nBytes);
  const uint8_t* pSrc = reinterpret_cast<const uint8_t*>(pszText);
  if (m_nLength == 0) {
    // k bytes never decode to more than k code points: decode straight into the buffer.
    if (!Grow(k + 1)) return;
    std::memset(m_pBuffer, 0, sizeof(uint32_t) * static_cast<size_t>(k + 1));
    uint32_t* pDst = m_pBuffer;
    // On failure m_nLength is still 0, so the terminator written below drops whatever was decoded
    // before the error. On success the advanced pDst gives the length: a 2-byte character counts
    // as 1.
    if (DecodeUtf8ToUtf32(&pSrc, pSrc + k, &pDst, m_pBuffer + k, false) == QEL_UTF_OK) {
      m_nLength = static_cast<int32_t>(pDst - m_pBuffer);
    }
    m_pBuffer[m_nLength] = 0;
    return;
  }
  // Decoded apart first, so a text that fails halfway never touches the present one.
  CQelString sTemp;
  if (!sTemp.Reserve(k + 1)) return;
  uint32_t* pDst = sTemp.m_pBuffer;
  if (DecodeUtf8ToUtf32(&pSrc, pSrc + k, &pDst, sTemp.m_pBuffer + k, false) != QEL_UTF_OK) return;
  sTemp.m_nLength = static_cast<int32_t>(pDst - sTemp.m_pBuffer);
  sTemp.m_pBuffer[sTemp.m_nLength] = 0;
  Insert(&sTemp, nPos, 0, QEL_STR_END);
}

int32_t CQelString::Insert(const CQelString* pSource, int32_t nPos, int32_t nFrom, int32_t nTo) {
  if (!pSource) return 0;
  if (!pSource->ClampRange(nFrom, nTo)) return 0;
  const int32_t nOld = m_nLength;
  const int32_t k = nTo - nFrom + 1;
  if (pSource == this) {
    // Inserting a piece of itself: copy it out first, the buffer may move.
    CQelString sCopy;
    if (!sCopy.Reserve(k + 1)) return 0;
    sCopy.InsertCells(m_pBuffer + nFrom, k, 0);
    // InsertCells returns nothing, so the length shows whether the copy was made.
    if (sCopy.m_nLength != k) return 0;
    InsertCells(sCopy.m_pBuffer, k, nPos);
  } else {
    InsertCells(pSource->m_pBuffer + nFrom, k, nPos);
  }
  // At least one cell was asked for, so an unchanged length means that the insertion failed.
  return m_nLength != nOld ? m_nLength : 0;
}

void CQelString::AppendChar(uint32_t nChar, int32_t /*nPosIgnored*/) {
  // Leaves space for the new code point and the terminator, so m_nLength + 2 cannot overflow.
  if (m_nLength >= QEL_STR_END - 2) return;
  if (!Grow(m_nLength + 2)) return;
  // A 0 is stored like any other code point and counts in the length, although EncodeUtf8 stops at
  // it.
  m_pBuffer[m_nLength++] = nChar;
  m_pBuffer[m_nLength] = 0;
}

void CQelString::InsertAscii(const char* pszText, int32_t nPos, int32_t nFrom, int32_t nTo) {
  if (!pszText) return;
  size_t nLen = std::strlen(pszText);
  if (nLen >= static_cast<size_t>(QEL_STR_END / 2)) return;
  if (nFrom < 0) nFrom = 0;
  // An empty text gives an end of -1, and the range test below then returns.
  if (nTo > static_cast<int32_t>(nLen) - 1) nTo = static_cast<int32_t>(nLen) - 1;
  if (nFrom > nTo) return;
  const int32_t k = nTo - nFrom + 1;
  uint32_t* pCells = new (std::nothrow) uint32_t[static_cast<size_t>(k)];
  if (!pCells) return;
  // Bytes are taken unsigned (0x80-0xFF become U+0080-U+00FF, as in Latin-1), so that a high
  // byte stays a real code point and the string still converts to UTF-8.
  for (int32_t i = 0; i < k; ++i) pCells[i] = static_cast<uint8_t>(pszText[nFrom + i]);
  InsertCells(pCells, k, nPos);
  delete[] pCells;
}

void CQelString::Delete(int32_t nFrom, int32_t nTo) {
  if (m_nLength == 0) return;
  if (!ClampRange(nFrom, nTo)) return;
  const int32_t k = nTo - nFrom + 1;
  // Deleting 1..2 from "abcdef" moves the 3 cells from index 3 down to 1 and leaves length 4.
  // Deleting up to the end moves nothing. The capacity stays.
  std::memmove(m_pBuffer + nFrom, m_pBuffer + nTo + 1,
               sizeof(uint32_t) * static_cast<size_t>(m_nLength - nTo - 1));
  m_nLength -= k;
  m_pBuffer[m_nLength] = 0;
}

void CQelString::SetUtf8(const char* pszText) {
  // Clearing first sends InsertUtf8 down its direct path; a null or undecodable text leaves the
  // string empty.
  Clear();
  InsertUtf8(pszText, QEL_STR_END);
}

void CQelString::Set(const CQelString* pSource) {
  // Must come before Clear, which would wipe the source. A null source just empties the string.
  if (pSource == this) return;
  Clear();
  Insert(pSource, QEL_STR_END, 0, QEL_STR_END);
}

CQelString* CQelString::Substring(int32_t nFrom, int32_t nTo, CQelString* pTarget) const {
  if (!ClampRange(nFrom, nTo)) return nullptr;
  const int32_t k = nTo - nFrom + 1;
  if (pTarget == this) {
    // Cutting a string down to a piece of itself.
    CQelString sPiece;
    if (!Substring(nFrom, nTo, &sPiece)) return nullptr;
    // The piece is no longer than the old text, so it fits the block already held.
    pTarget->Set(&sPiece);
    return pTarget;
  }
  CQelString* pOut = pTarget;
  if (!pOut) {
    pOut = new (std::nothrow) CQelString;
    if (!pOut) return nullptr;
  }
  pOut->Clear();
  pOut->InsertCells(m_pBuffer + nFrom, k, 0);
  if (pOut->m_nLength != k) {
    // Only a string made here is deleted. A caller's target survives a failed copy, but it has
    // already been cleared.
    if (!pTarget) delete pOut;
    return nullptr;
  }
  return pOut;
}

void CQelString::Fill(uint32_t nChar, int32_t nFrom, int32_t nTo) {
  if (!ClampRange(nFrom, nTo)) return;
  for (int32_t i = nFrom; i <= nTo; ++i) m_pBuffer[i] = nChar;
}

// The string itself is refused as a source, since the memcpy below cannot take overlapping ranges.
int32_t CQelString::Overwrite(const CQelString* pSource, int32_t nFrom, int32_t nTo,
                              int32_t nOffset, bool bNoGrow) {
  // Copies source[from + offset ..] over this[from..to]. from must lie inside this string and
  // from + offset inside the source; the copy ends at the source's end, and at this string's
  // end when bNoGrow is set (else the string grows).
  if (!pSource || pSource == this || nFrom < 0 || nFrom >= m_nLength) return 0;
  const int64_t nSrcFrom = static_cast<int64_t>(nFrom) + nOffset;
  if (nSrcFrom < 0 || nSrcFrom >= pSource->m_nLength) return 0;
  int64_t nLast = nTo;
  // From 2 with offset -1 and a source of 4, reading starts at 1 and 3 cells remain, so the last
  // index is at most 4. If this string has length 3, it grows to 5, or with bNoGrow only index 2
  // is written.
  if (nLast > nFrom + (pSource->m_nLength - nSrcFrom) - 1)
    nLast = nFrom + (pSource->m_nLength - nSrcFrom) - 1;
  if (bNoGrow && nLast > m_nLength - 1) nLast = m_nLength - 1;
  if (nLast < nFrom) return 0;
  const int32_t k = static_cast<int32_t>(nLast - nFrom + 1);
  const int32_t nNewLength = nFrom + k > m_nLength ? nFrom + k : m_nLength;
  if (!Grow(nNewLength + 1)) return 0;
  std::memcpy(m_pBuffer + nFrom, pSource->m_pBuffer + nSrcFrom,
              sizeof(uint32_t) * static_cast<size_t>(k));
  m_nLength = nNewLength;
  m_pBuffer[m_nLength] = 0;
  return k;
}

int32_t CQelString::CountChar(uint32_t nChar, int32_t nFrom, int32_t nTo) const {
  if (!ClampRange(nFrom, nTo)) return 0;
  int32_t n = 0;
  for (int32_t i = nFrom; i <= nTo; ++i)
    if (m_pBuffer[i] == nChar) ++n;
  return n;
}

int32_t CQelString::ReplaceChar(uint32_t nChar, uint32_t nReplacement, int32_t nFrom,
                                int32_t nTo) {
  if (!ClampRange(nFrom, nTo)) return 0;
  int32_t n = 0;
  for (int32_t i = nFrom; i <= nTo; ++i) {
    if (m_pBuffer[i] == nChar) {
      m_pBuffer[i] = nReplacement;
      ++n;
    }
  }
  return n;
}

// The index counts from the start of the string, not from nFrom.
int32_t CQelString::FindChar(uint32_t nChar, int32_t nFrom, int32_t nTo) const {
  if (!ClampRange(nFrom, nTo)) return -1;
  for (int32_t i = nFrom; i <= nTo; ++i)
    if (m_pBuffer[i] == nChar) return i;
  return -1;
}

int32_t CQelString::FindUtf8(const char* pszText, int32_t nFrom, int32_t nTo) const {
  if (!pszText) return -1;
  CQelString sOther(pszText);
  return Find(&sOther, nFrom, nTo);
}

int32_t CQelString::Find(const CQelString* pOther, int32_t nFrom, int32_t nTo) const {
  if (!pOther || pOther->m_nLength == 0 || !ClampRange(nFrom, nTo)) return -1;
  const int32_t n = pOther->m_nLength;
  // The match must end inside the range: in 0..5 a text of 3 can start at 3 at the latest. When it
  // is longer than the range the loop does not run.
  for (int64_t i = nFrom; i <= static_cast<int64_t>(nTo) - n + 1; ++i) {
    if (std::memcmp(m_pBuffer + i, pOther->m_pBuffer, sizeof(uint32_t) * static_cast<size_t>(n)) == 0)
      return static_cast<int32_t>(i);
  }
  return -1;
}

// The 0 for a bad index looks the same as a stored 0 code point.
uint32_t CQelString::GetAt(int32_t nIndex) const {
  if (!m_pBuffer || nIndex < 0 || nIndex >= m_nLength) return 0;
  return m_pBuffer[nIndex];
}

void CQelString::InsertInt32(int32_t nValue, const CQelStringNumberFormatInfo* /*pFormat*/,
                             int32_t nPos, const CQelStringLocalizer* /*pLocalizer*/) {
  // The longest value, -2147483648, takes 11 characters and a terminator.
  char szText[16];
  std::snprintf(szText, sizeof(szText), "%i", nValue);
  InsertUtf8(szText, nPos);
}

void CQelString::FormatUtf8(const char* pszFormat, const CQelNamedVars* pVars, int32_t nPos,
                            const CQelStringLocalizer* pLocalizer) {
  if (!pszFormat) return;
  CQelString sFormat(pszFormat);
  Format(&sFormat, pVars, nPos, pLocalizer);
}

void CQelString::Format(const CQelString* pFormat, const CQelNamedVars* pVars, int32_t nPos,
                        const CQelStringLocalizer* pLocalizer) {
  if (!pFormat) return;
  QelStringFormatter formatter(pLocalizer, nullptr);
  // An empty string is formatted into directly, unless it is also the format, which would then be
  // written while being read.
  if (m_nLength == 0 && pFormat != this) {
    formatter.Format(pFormat, this, pVars);
    return;
  }
  CQelString sTemp;
  // Formatting into a temporary means a failure leaves the existing text alone.
  if (!formatter.Format(pFormat, &sTemp, pVars)) return;
  // Clamped into 0..length like every other insertion, so a text can be formatted at the end.
  Insert(&sTemp, ClampPos(nPos, m_nLength), 0, QEL_STR_END);
}

void CQelString::Clear() {
  m_nLength = 0;
  if (m_pBuffer) m_pBuffer[0] = 0;
}

// The caller frees the block with delete[]. nBytes leaves out the terminator and is set only on
// success.
char* CQelString::EncodeUtf8(int32_t& nBytes) const {
  // Up to the first 0 code point, at most 4 bytes per code point plus the terminator.
  const int32_t nCount = m_pBuffer ? Utf32Length(m_pBuffer) : 0;
  const size_t nCap = static_cast<size_t>(nCount) * 4 + 1;
  char* pOut = new (std::nothrow) char[nCap];
  if (!pOut) return nullptr;
  const uint32_t* pSrc = m_pBuffer;
  uint8_t* pDst = reinterpret_cast<uint8_t*>(pOut);
  // The limit of nCap - 1 holds back the terminator's byte. A count of 0 skips the conversion, so
  // a missing buffer is not read and the result is "".
  if (nCount > 0 && EncodeUtf32ToUtf8(&pSrc, pSrc + nCount, &pDst, pDst + nCap - 1, false) != QEL_UTF_OK) {
    delete[] pOut;
    return nullptr;
  }
  *pDst = 0;
  nBytes = static_cast<int32_t>(pDst - reinterpret_cast<uint8_t*>(pOut));
  return pOut;
}

char* CQelString::CopyOut(char* pBuffer, int32_t nSize, bool bAppend, bool bUtf8) const {
  if (!pBuffer || nSize <= 0) return pBuffer;
  const int32_t nStart = bAppend ? BoundedLength(pBuffer, nSize) : 0;
  // With nSize 10 and "abc" already there, 6 bytes are free for new text.
  const int32_t nRoom = nSize - 1 - nStart;
  if (bUtf8) {
    int32_t nBytes = 0;
    char* pText = EncodeUtf8(nBytes);
    if (!pText) return pBuffer;
    // The bytes 61 C3 A9 with room for 2 are first cut before A9, a continuation byte; backing off
    // to C3 leaves only 61 to copy.
    int32_t nCopy = nBytes < nRoom ? nBytes : nRoom;
    // Never split a multi-byte character: back off to the start of the cut one.
    if (nCopy < nBytes)
      while (nCopy > 0 && (static_cast<uint8_t>(pText[nCopy]) & 0xC0) == 0x80) --nCopy;
    std::memcpy(pBuffer + nStart, pText, static_cast<size_t>(nCopy));
    pBuffer[nStart + nCopy] = 0;
    delete[] pText;
  } else {
    // Only the low byte survives, so U+0141 comes out as 0x41. The count follows m_nLength, so a 0
    // code point does not stop this branch as it does the UTF-8 one.
    int32_t nCopy = 0;
    for (; nCopy < nRoom && nCopy < m_nLength; ++nCopy)
      pBuffer[nStart + nCopy] = static_cast<char>(m_pBuffer[nCopy] & 0xFF);
    pBuffer[nStart + nCopy] = 0;
  }
  return pBuffer;
}

// An empty string writes "" (a reused buffer must not keep its old text).
char* CQelString::AppendUtf8To(char* pBuffer, int32_t nSize) const {
  return CopyOut(pBuffer, nSize, true, true);
}

char* CQelString::CopyUtf8To(char* pBuffer, int32_t nSize) const {
  return CopyOut(pBuffer, nSize, false, true);
}

char* CQelString::AppendAsciiTo(char* pBuffer, int32_t nSize) const {
  return CopyOut(pBuffer, nSize, true, false);
}

char* CQelString::CopyAsciiTo(char* pBuffer, int32_t nSize) const {
  return CopyOut(pBuffer, nSize, false, false);
}

bool CQelString::ToUtf8(char* pBuffer, int32_t nSize) const {
  if (!pBuffer || nSize <= 0) return false;
  // Tests the buffer, not the length: a cleared string still has a block that starts with 0 and
  // takes the normal path.
  if (!m_pBuffer) {
    // An empty string converts to "".
    pBuffer[0] = 0;
    return true;
  }
  return Utf32ToUtf8(m_pBuffer, pBuffer, nSize, false);
}

bool CQelString::WriteUtf32(FILE* pFile, uint32_t* pWritten, uint32_t nExtra,
                            bool bWriteExtra) const {
  uint32_t nDone = 0;
  bool bOk = pFile != nullptr;
  // The extra unit is handled as one more cell after the text, so it is skipped once a write has
  // failed.
  const int32_t nCount = m_nLength + (bWriteExtra ? 1 : 0);
  for (int32_t i = 0; bOk && i < nCount; ++i) {
    uint32_t ch = i < m_nLength ? m_pBuffer[i] : nExtra;
    // Shifts fix the byte order whatever the host's: U+1F600 is written as 00 F6 01 00.
    uint8_t aUnit[4] = {static_cast<uint8_t>(ch), static_cast<uint8_t>(ch >> 8),
                        static_cast<uint8_t>(ch >> 16), static_cast<uint8_t>(ch >> 24)};
    size_t n = std::fwrite(aUnit, 1, 4, pFile);
    // Counted before the check, so the bytes of a partly written unit are reported too.
    nDone += static_cast<uint32_t>(n);
    bOk = n == 4;
  }
  if (pWritten) *pWritten = nDone;
  return bOk;
}

bool CQelString::WriteUtf8(FILE* pFile, uint32_t* pWritten, char nExtra, bool bWriteExtra) const {
  // Set early so that the returns below report 0 bytes.
  if (pWritten) *pWritten = 0;
  if (!pFile) return false;
  int32_t nBytes = 0;
  char* pText = EncodeUtf8(nBytes);
  if (!pText) return false;
  // Text after a 0 code point is not written here, whereas WriteUtf32 writes the full length.
  uint32_t nDone = static_cast<uint32_t>(std::fwrite(pText, 1, static_cast<size_t>(nBytes), pFile));
  bool bOk = nDone == static_cast<uint32_t>(nBytes);
  delete[] pText;
  // The extra byte (a line end) is written for an empty string too.
  if (bOk && bWriteExtra) {
    size_t n = std::fwrite(&nExtra, 1, 1, pFile);
    nDone += static_cast<uint32_t>(n);
    bOk = n == 1;
  }
  if (pWritten) *pWritten = nDone;
  return bOk;
}
