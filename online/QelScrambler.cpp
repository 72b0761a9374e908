/*
 * Turns post bodies into scrambled text or bytes, and scrambled replies back into plain data.
 * SetKey must succeed first: it fills the tables the other methods read, and until then the text
 * and binary calls return nothing or false. Both forms share one chain, Substitute on the way out
 * and Reverse on the way in; the text form wraps it in the check byte and the letter pairs.
 */
#include "online/QelScrambler.h"

#include <cstring>

#include "online/QelFormText.h"

namespace {

// A small deterministic generator (splitmix64) over a hash of the key (FNV-1a), so the same key
// always gives the same tables on every platform.
struct KeyStream {
  uint64_t state;
  explicit KeyStream(const char* pKey) : state(1469598103934665603ULL) {
    for (const char* p = pKey; *p; ++p) state = (state ^ uint8_t(*p)) * 1099511628211ULL;
  }
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  template <class T>
  void Shuffle(T* p, size_t n) {
    // Swaps each place, from the last down, with one drawn from 0 to i - 1, so the entries stay a
    // permutation.
    for (size_t i = n; i > 1; --i) {
      size_t j = size_t(Next() % i);
      T t = p[i - 1];
      p[i - 1] = p[j];
      p[j] = t;
    }
  }
};

}  // namespace

bool CQelScrambler::SetKey(const char* pKey) {
  m_bReady = false;
  if (!pKey || !*pKey) return false;
  KeyStream ks(pKey);
  for (int i = 0; i < 256; ++i) m_First[i] = m_Second[i] = uint8_t(i);
  // All shuffles draw from one stream, so their order is part of the scheme: exchanging two would
  // give other tables for the same key, and peers could not read each other.
  ks.Shuffle(m_First, 256);
  ks.Shuffle(m_Second, 256);
  for (int i = 0; i < 256; ++i) {
    m_PosFirst[m_First[i]] = uint8_t(i);
    m_PosSecond[m_Second[i]] = uint8_t(i);
  }
  // Each half: 16 distinct small letters (the halves may share letters: a pair's place tells
  // which half a letter belongs to).
  for (int half = 0; half < 2; ++half) {
    char letters[26];
    for (int i = 0; i < 26; ++i) letters[i] = char('a' + i);
    ks.Shuffle(letters, 26);
    std::memcpy(m_Alphabet + half * 16, letters, 16);
  }
  m_bReady = true;
  return true;
}

void CQelScrambler::Substitute(const uint8_t* pIn, size_t nLength, uint8_t* pOut) const {
  uint8_t v = 0;
  for (size_t i = 0; i < nLength; ++i) {
    const uint8_t p = m_PosFirst[pIn[i]];
    // v is the complement of the last byte's place, 0 at the start. A byte at place 5 gives 250
    // and looks up 250 ^ 0 = 250; the same byte again looks up 250 ^ 250 = 0, so the two outputs
    // differ.
    pOut[i] = m_PosSecond[uint8_t(uint8_t(~p) ^ v)];
    v = uint8_t(~p);
  }
}

void CQelScrambler::Reverse(const uint8_t* pIn, size_t nLength, uint8_t* pOut) const {
  uint8_t r = 0;
  for (size_t i = 0; i < nLength; ++i) {
    // m_Second undoes m_PosSecond and gives ~p ^ v; r still holds v, so the XOR leaves ~p. In the
    // example of Substitute, 250 makes r 250 and the place 255 - 250 = 5; then 0 leaves r at 250
    // and gives place 5 again.
    r = uint8_t(r ^ m_Second[pIn[i]]);
    pOut[i] = m_First[uint8_t(255 - r)];
  }
}

std::string CQelScrambler::ScrambleText(const char* pData, size_t nLength) const {
  if (!m_bReady || !pData) return std::string();
  const void* pEnd = std::memchr(pData, 0, nLength);
  const size_t n = pEnd ? size_t(static_cast<const char*>(pEnd) - pData) : nLength;
  std::string bytes(pData, n);
  // Taken over the plain bytes, as UnscrambleText compares it after reversing; an empty text still
  // yields a check byte of 0.
  uint8_t check = 0;
  for (char c : bytes) check = uint8_t(check ^ uint8_t(c));
  bytes.push_back(char(check));
  std::string mixed(bytes.size(), '\0');
  Substitute(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reinterpret_cast<uint8_t*>(&mixed[0]));
  std::string out;
  out.reserve(mixed.size() * 2);
  for (char c : mixed) {
    const uint8_t b = uint8_t(c);
    // Byte 0x3A becomes entry 3 and entry 16 + 10 = 26.
    out.push_back(m_Alphabet[b >> 4]);
    out.push_back(m_Alphabet[16 + (b & 15)]);
  }
  return out;
}

std::string CQelScrambler::ScrambleBinary(const void* pData, size_t nLength) const {
  if (!m_bReady || (!pData && nLength)) return std::string();
  std::string out(nLength, '\0');
  Substitute(static_cast<const uint8_t*>(pData), nLength, reinterpret_cast<uint8_t*>(&out[0]));
  return out;
}

bool CQelScrambler::UnscrambleText(const char* pReply, size_t nLength, std::string* pText) const {
  if (!m_bReady || !pReply || !pText || nLength <= 15 || !QelStartsWithNoCase(pReply, nLength, "action=decrypt&"))
    return false;
  size_t nStart = nLength;
  while (nStart > 0 && pReply[nStart - 1] != '=') --nStart;
  // Drops what trails the letters, such as a line end; a stray character between them stays and
  // fails the lookup below.
  size_t nEnd = nLength;
  while (nEnd > nStart && !(pReply[nEnd - 1] >= 'a' && pReply[nEnd - 1] <= 'z')) --nEnd;
  const size_t nLetters = nEnd - nStart;
  if (nLetters == 0 || nLetters % 2) return false;
  std::string mixed(nLetters / 2, '\0');
  for (size_t i = 0; i < mixed.size(); ++i) {
    const char* pHigh = static_cast<const char*>(std::memchr(m_Alphabet, pReply[nStart + 2 * i], 16));
    const char* pLow = static_cast<const char*>(std::memchr(m_Alphabet + 16, pReply[nStart + 2 * i + 1], 16));
    if (!pHigh || !pLow) return false;
    mixed[i] = char(((pHigh - m_Alphabet) << 4) | (pLow - (m_Alphabet + 16)));
  }
  std::string plain(mixed.size(), '\0');
  Reverse(reinterpret_cast<const uint8_t*>(mixed.data()), mixed.size(), reinterpret_cast<uint8_t*>(&plain[0]));
  uint8_t check = 0;
  for (size_t i = 0; i + 1 < plain.size(); ++i) check = uint8_t(check ^ uint8_t(plain[i]));
  if (check != uint8_t(plain.back())) return false;
  plain.pop_back();
  *pText = std::move(plain);
  return true;
}

bool CQelScrambler::UnscrambleBinary(const char* pReply, size_t nLength, std::string* pData) const {
  if (!m_bReady || !pReply || !pData || nLength < 16 || !QelStartsWithNoCase(pReply, nLength, "action=decrypt&"))
    return false;
  int nSigns = 0;
  size_t nAt = 0;
  for (size_t i = 0; i < nLength && i < 64; ++i) {
    // Counted from the front, unlike the text form, because the data bytes may hold a '='
    // themselves.
    if (pReply[i] == '=' && ++nSigns == 4) {
      nAt = i + 1;
      break;
    }
  }
  if (nSigns < 4) return false;
  pData->assign(nLength - nAt, '\0');
  Reverse(reinterpret_cast<const uint8_t*>(pReply + nAt), nLength - nAt, reinterpret_cast<uint8_t*>(&(*pData)[0]));
  return true;
}
