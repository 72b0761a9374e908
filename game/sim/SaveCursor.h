// Cursors over a save buffer: the play managers write and read their sections through them.
// Numbers are little-endian; a text field is written zero-padded to its width and read back
// with a terminator forced inside it. A cursor never runs past its buffer: the first access
// that would fails, and every later one fails too, so a manager checks once at the end.
#pragma once

#include <cstddef>
#include <cstdint>

class CSaveWriter {
 public:
  CSaveWriter(uint8_t* pBuffer, size_t nSize) : m_pBuffer(pBuffer), m_nSize(pBuffer ? nSize : 0) {}

  bool PutInt(int32_t n);
  bool PutInt64(int64_t n);
  bool PutFloat(float f);
  bool PutBytes(const void* pData, size_t n);
  // The text cut to nWidth - 1 bytes, then zeros up to nWidth.
  bool PutText(const char* pText, size_t nWidth);

  bool IsOk() const { return !m_bFailed; }
  size_t GetPos() const { return m_nPos; }

 private:
  uint8_t* Reserve(size_t n);

  uint8_t* m_pBuffer;
  size_t m_nSize;
  size_t m_nPos = 0;
  bool m_bFailed = false;
};

class CSaveReader {
 public:
  CSaveReader(const uint8_t* pBuffer, size_t nSize) : m_pBuffer(pBuffer), m_nSize(pBuffer ? nSize : 0) {}

  // Each gives 0 (or empty) once the cursor has failed.
  int32_t GetInt();
  // A time, timer or tally that runs on in play (never negative), cut to 0..kMaxCounter so that
  // it cannot overflow.
  static constexpr int32_t kMaxCounter = 1 << 30;
  int32_t GetCounter();
  int64_t GetInt64();
  float GetFloat();
  bool GetBytes(void* pData, size_t n);
  // Reads nWidth bytes into the field of nSize bytes (nSize >= 1), always terminated.
  bool GetText(char* pText, size_t nSize, size_t nWidth);
  // Marks the read as failed (a value out of its range).
  void Fail() { m_bFailed = true; }

  bool IsOk() const { return !m_bFailed; }
  size_t GetPos() const { return m_nPos; }

 private:
  const uint8_t* Take(size_t n);

  const uint8_t* m_pBuffer;
  size_t m_nSize;
  size_t m_nPos = 0;
  bool m_bFailed = false;
};
