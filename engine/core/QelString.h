// CQelString: the engine library's string of 32-bit code points. Text crosses the library as
// UTF-8 (or single bytes) and is converted at the string's edges.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/core/QelObject.h"

class CQelNamedVars;
class CQelStringLocalizer;
class CQelStringNumberFormatInfo;

// Range ends: a negative from counts as 0; a to at or past the end (QEL_STR_END) as the last index.
constexpr int32_t QEL_STR_END = 0x7fffffff;
// Result of a compare that could not be made (null text, empty or inverted range).
constexpr int32_t QEL_STR_NO_COMPARE = static_cast<int32_t>(0x80000000u);

class CQelString : public CQelObject {
  QEL_DECLARE_CLASS_NAME()

 public:
  CQelString() = default;
  // Reserves room for nCapacity code points and the terminator.
  explicit CQelString(int32_t nCapacity);
  // From byte text: UTF-8, or one code point per byte when bBytesAsCodePoints is set.
  // A null text gives an empty string.
  CQelString(const char* pszText, int32_t nExtraCapacity = 0, bool bBytesAsCodePoints = false);
  ~CQelString() override;

  const CQelString* ToString() const override { return this; }
  // Sum of all code points (wrapping); 0 when empty.
  uint32_t GetHashCode() const override;
  // Compare(other.ToString()) over the whole strings.
  int32_t CompareTo(const CQelObject* pOther) const override;

  // this[from..to] against other[from + offset .. to + offset]: -1, 0, +1, or QEL_STR_NO_COMPARE.
  // Equal ranges are decided by the whole lengths.
  virtual int32_t Compare(const CQelString* pOther, int32_t nFrom = 0, int32_t nTo = QEL_STR_END,
                          int32_t nOffset = 0) const;
  virtual int32_t CompareUtf8(const char* pszText, int32_t nFrom = 0, int32_t nTo = QEL_STR_END,
                              int32_t nOffset = 0) const;
  // Case-folding compares through the localizer (null: the default English localizer).
  virtual int32_t CompareLocalized(const CQelString* pOther, int32_t nFrom = 0,
                                   int32_t nTo = QEL_STR_END, int32_t nOffset = 0,
                                   const CQelStringLocalizer* pLocalizer = nullptr) const;
  virtual int32_t CompareLocalizedUtf8(const char* pszText, int32_t nFrom = 0,
                                       int32_t nTo = QEL_STR_END, int32_t nOffset = 0,
                                       const CQelStringLocalizer* pLocalizer = nullptr) const;
  virtual bool ToUpper(int32_t nFrom = 0, int32_t nTo = QEL_STR_END,
                       const CQelStringLocalizer* pLocalizer = nullptr);
  virtual bool ToLower(int32_t nFrom = 0, int32_t nTo = QEL_STR_END,
                       const CQelStringLocalizer* pLocalizer = nullptr);

  // Decodes UTF-8 (lenient) and inserts it at the position; nothing when the text is null,
  // empty or does not decode completely.
  virtual void InsertUtf8(const char* pszText, int32_t nPos = QEL_STR_END);
  // Inserts source[from..to] before the code point at the position; the new length, or 0 when
  // nothing was inserted.
  virtual int32_t Insert(const CQelString* pSource, int32_t nPos = QEL_STR_END, int32_t nFrom = 0,
                         int32_t nTo = QEL_STR_END);
  virtual void AppendChar(uint32_t nChar, int32_t nPosIgnored = QEL_STR_END);
  // Inserts text[from..to], one code point per byte.
  virtual void InsertAscii(const char* pszText, int32_t nPos = QEL_STR_END, int32_t nFrom = 0,
                           int32_t nTo = QEL_STR_END);
  virtual void Delete(int32_t nFrom, int32_t nTo);
  virtual void SetUtf8(const char* pszText);
  virtual void Set(const CQelString* pSource);
  // this[from..to] into the target (cleared and grown) or into a new string owned by the caller;
  // null when the range is empty.
  virtual CQelString* Substring(int32_t nFrom, int32_t nTo, CQelString* pTarget = nullptr) const;
  virtual void Fill(uint32_t nChar, int32_t nFrom = 0, int32_t nTo = QEL_STR_END);
  // Copies source[from + offset ..] over this[from..to]; returns the number copied.
  virtual int32_t Overwrite(const CQelString* pSource, int32_t nFrom, int32_t nTo,
                            int32_t nOffset = 0, bool bNoGrow = false);
  virtual int32_t CountChar(uint32_t nChar, int32_t nFrom = 0, int32_t nTo = QEL_STR_END) const;
  virtual int32_t ReplaceChar(uint32_t nChar, uint32_t nReplacement, int32_t nFrom = 0,
                              int32_t nTo = QEL_STR_END);
  virtual int32_t FindChar(uint32_t nChar, int32_t nFrom = 0, int32_t nTo = QEL_STR_END) const;
  virtual int32_t FindUtf8(const char* pszText, int32_t nFrom = 0,
                           int32_t nTo = QEL_STR_END) const;
  // First index in the range at which the whole other string matches inside the range; -1.
  virtual int32_t Find(const CQelString* pOther, int32_t nFrom = 0,
                       int32_t nTo = QEL_STR_END) const;
  virtual int32_t GetLength() const { return m_nLength; }

  // UTF-8 (or low-byte) copies into a caller's byte buffer of nSize bytes: cut to fit at a
  // character boundary and always terminated. A failed conversion leaves the buffer untouched.
  virtual char* AppendUtf8To(char* pBuffer, int32_t nSize) const;
  virtual char* CopyUtf8To(char* pBuffer, int32_t nSize) const;
  virtual char* AppendAsciiTo(char* pBuffer, int32_t nSize) const;
  virtual char* CopyAsciiTo(char* pBuffer, int32_t nSize) const;

  virtual uint32_t GetAt(int32_t nIndex) const;
  virtual const uint32_t* GetBuffer() const { return m_pBuffer; }
  virtual int32_t GetCapacity() const { return m_nCapacity; }

  // Formats with QelStringFormatter: into this string when it is empty, else inserted at the
  // position.
  virtual void FormatUtf8(const char* pszFormat, const CQelNamedVars* pVars,
                          int32_t nPos = QEL_STR_END,
                          const CQelStringLocalizer* pLocalizer = nullptr);
  virtual void Format(const CQelString* pFormat, const CQelNamedVars* pVars,
                      int32_t nPos = QEL_STR_END, const CQelStringLocalizer* pLocalizer = nullptr);
  // Inserts the decimal text of the value; the number format and localizer are not used.
  virtual void InsertInt32(int32_t nValue, const CQelStringNumberFormatInfo* pFormat = nullptr,
                           int32_t nPos = QEL_STR_END,
                           const CQelStringLocalizer* pLocalizer = nullptr);
  // Length 0; the buffer stays.
  virtual void Clear();

  // The whole UTF-8 form, terminated; false when it does not fit or the conversion fails.
  virtual bool ToUtf8(char* pBuffer, int32_t nSize) const;
  virtual bool ToUtf8ForWrite(char* pBuffer, int32_t nSize) const { return ToUtf8(pBuffer, nSize); }
  // Code points as 4-byte little-endian units, then nExtra when asked; the bytes written are
  // reported through pWritten (may be null) in every case.
  virtual bool WriteUtf32(FILE* pFile, uint32_t* pWritten, uint32_t nExtra, bool bWriteExtra) const;
  virtual bool WriteUtf8Plain(FILE* pFile, uint32_t* pWritten) const {
    return WriteUtf8(pFile, pWritten, '\n', false);
  }
  // The UTF-8 form (no terminator), then the extra byte when asked.
  virtual bool WriteUtf8(FILE* pFile, uint32_t* pWritten, char nExtra, bool bWriteExtra) const;
  // Capacity becomes n rounded up to a multiple of 64; false when that cannot hold the text.
  virtual bool Reserve(int32_t nCapacity);

 private:
  // Clamps an inclusive range into the string; false when it is empty.
  bool ClampRange(int32_t& nFrom, int32_t& nTo) const;
  bool Grow(int32_t nNeed);
  void InsertCells(const uint32_t* pSrc, int32_t nCount, int32_t nPos);
  // The UTF-8 form up to the first 0 code point, in a new[] block (nullptr on failure).
  char* EncodeUtf8(int32_t& nBytes) const;
  char* CopyOut(char* pBuffer, int32_t nSize, bool bAppend, bool bUtf8) const;

  int32_t m_nLength = 0;
  int32_t m_nCapacity = 0;
  uint32_t* m_pBuffer = nullptr;
};
