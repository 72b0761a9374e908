// The poster's reversible payload scrambler. It is obfuscation, not encryption: it keeps a body
// from being read at a glance and nothing more. Two substitution tables of 256 entries and a
// 32-letter alphabet (16 letters for a byte's high nibble, 16 for its low one) are derived from a
// key text that the game reads from its settings, so any peer that shares the key speaks it.
//
// Scrambling runs the bytes through a chained substitution (each output depends on the byte
// before); unscrambling reverses it by a running XOR over the second table. The text form adds a
// check byte (the XOR of the bytes) and writes two letters per byte; the binary form writes the
// bytes as they come out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CQelScrambler {
 public:
  // The prefixes a scrambled body starts with; the key number in them is always 0.
  static constexpr const char* kTextPrefix = "action=decrypt&type=qelenc1&key=0&data=";
  static constexpr const char* kBinaryPrefix = "action=decrypt&type=simpbin&key=0&data=";

  // Derives the tables from the key; false (and not ready) for an empty or null key.
  bool SetKey(const char* pKey);
  bool IsReady() const { return m_bReady; }

  // The text form of the bytes up to the first 0 byte (at most nLength): 2 letters per byte, one
  // more pair for the check byte. Empty when not ready.
  std::string ScrambleText(const char* pData, size_t nLength) const;
  // The binary form of nLength bytes.
  std::string ScrambleBinary(const void* pData, size_t nLength) const;

  // A reply in the text form: more than 15 characters, beginning "action=decrypt&" (any case);
  // the small letters after its last "=" are decoded and checked. False for anything else: a
  // letter outside its half of the alphabet, an odd count, a wrong check byte.
  bool UnscrambleText(const char* pReply, size_t nLength, std::string* pText) const;
  // A reply in the binary form: at least 16 bytes beginning "action=decrypt&", the data after
  // its fourth "=" (within the first 64 bytes).
  bool UnscrambleBinary(const char* pReply, size_t nLength, std::string* pData) const;

  // The chained substitution and its reverse, exposed for the tests of the scheme.
  void Substitute(const uint8_t* pIn, size_t nLength, uint8_t* pOut) const;
  void Reverse(const uint8_t* pIn, size_t nLength, uint8_t* pOut) const;

 private:
  uint8_t m_First[256] = {};
  uint8_t m_Second[256] = {};
  uint8_t m_PosFirst[256] = {};
  uint8_t m_PosSecond[256] = {};
  char m_Alphabet[32] = {};
  bool m_bReady = false;
};
