// The stream sprites, logics and ani players save themselves to and load from: fixed-size
// records of plain values, and names in 128-byte fields.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/QelTypes.h"

// Serialization phases.
enum : int { KIVSER_PRESAVE = 3, KIVSER_SAVE = 4, KIVSER_LOAD = 7, KIVSER_POSTLOAD = 8 };

class CKivStream {
 public:
  static constexpr size_t kNameField = 128;

  virtual ~CKivStream() = default;
  // Both false when the stream cannot give or take all the bytes.
  virtual bool Read(void* pBuf, size_t nCount) = 0;
  virtual bool Write(const void* pBuf, size_t nCount) = 0;

  // One plain value, written or read as the phase asks.
  template <class T>
  bool Value(bool bSave, T& v) {
    return bSave ? Write(&v, sizeof v) : Read(&v, sizeof v);
  }
  // A name in a 128-byte field (at most 127 characters are kept).
  bool Name(bool bSave, std::string& s) {
    char buf[kNameField] = {};
    if (bSave) {
      std::memcpy(buf, s.data(), s.size() < kNameField ? s.size() : kNameField - 1);
      return Write(buf, kNameField);
    }
    if (!Read(buf, kNameField)) return false;
    buf[kNameField - 1] = 0;
    s = buf;
    return true;
  }
};

// A stream in memory (tests and whole-scene snapshots).
class CKivMemStream : public CKivStream {
 public:
  bool Read(void* pBuf, size_t nCount) override {
    if (nCount > m_Data.size() - m_nPos) return false;
    if (nCount) std::memcpy(pBuf, m_Data.data() + m_nPos, nCount);
    m_nPos += nCount;
    return true;
  }
  bool Write(const void* pBuf, size_t nCount) override {
    const BYTE* p = static_cast<const BYTE*>(pBuf);
    m_Data.insert(m_Data.end(), p, p + nCount);
    return true;
  }
  void Rewind() { m_nPos = 0; }
  std::vector<BYTE> m_Data;
  size_t m_nPos = 0;
};
