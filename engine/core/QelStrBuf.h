// CQelStrBuf128 / CQelStrBuf256: byte-text buffers for temporary text (paths, lines being read)
// with inline storage and an optional heap block.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

template <int32_t N>
class CQelStrBufT {
 public:
  CQelStrBufT() { m_aInline[0] = 0; }
  ~CQelStrBufT() { delete[] m_pHeap; }
  CQelStrBufT(const CQelStrBufT&) = delete;
  CQelStrBufT& operator=(const CQelStrBufT&) = delete;

  // The heap block when there is one, else the inline bytes.
  char* GetBuffer() { return m_pHeap ? m_pHeap : m_aInline; }
  const char* GetBuffer() const { return m_pHeap ? m_pHeap : m_aInline; }
  // Capacity in characters, not counting the terminator.
  int32_t GetCapacity() const { return m_nCapacity; }

  // Grows to hold n characters (keeping the text); returns the capacity, unchanged when the
  // block cannot be had.
  int32_t Reserve(int32_t n) {
    if (n <= m_nCapacity) return m_nCapacity;
    char* pNew = new (std::nothrow) char[static_cast<size_t>(n) + 1];
    if (!pNew) return m_nCapacity;
    std::memcpy(pNew, GetBuffer(), static_cast<size_t>(m_nCapacity) + 1);
    delete[] m_pHeap;
    m_pHeap = pNew;
    m_nCapacity = n;
    return m_nCapacity;
  }

 private:
  char m_aInline[N];
  char* m_pHeap = nullptr;
  int32_t m_nCapacity = N - 1;
};

using CQelStrBuf128 = CQelStrBufT<128>;
using CQelStrBuf256 = CQelStrBufT<256>;
