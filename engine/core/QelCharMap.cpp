/*
 * Translates 16-bit characters through a table that starts as the identity and is overridden by
 * text lines. Load asks the archive for the item's size, reads the item into its own buffer and
 * hands that to Parse. Neither resets the table, so successive loads add up until Init is called.
 */
#include "engine/core/QelCharMap.h"

#include "engine/core/QelLog.h"
#include "engine/core/QelRez.h"

CQelCharMap::CQelCharMap() : m_entries(kEntries) { Init(); }

void CQelCharMap::Init() {
  for (int i = 0; i < kEntries; ++i) m_entries[size_t(i)] = uint16_t(i);
}

bool CQelCharMap::Load(CQelRez* pRez, const char* pItemName) {
  if (!pRez || !pItemName) return false;
  int nSize = -1;
  // With no buffer given, this call serves only to learn the size.
  if (!pRez->ReadItem(pItemName, nullptr, &nSize, nullptr, nullptr) || nSize <= 0) return false;
  if (nSize > kMaxItemSize) {
    g_Log.Printf("CQelCharMap::Load : %s is too large (%i bytes)\n", pItemName, nSize);
    return false;
  }
  std::vector<char> data(static_cast<size_t>(nSize));
  void* pBuffer = data.data();
  int nRead = nSize;  // the capacity of our buffer
  if (!pRez->ReadItem(pItemName, &pBuffer, &nRead, nullptr, nullptr) || nRead <= 0) return false;
  if (nRead > nSize) nRead = nSize;
  Parse(data.data(), size_t(nRead));
  return true;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void CQelCharMap::Parse(const char* pText, size_t nSize) {
  if (!pText) return;
  // The pattern "0xHHHH,0xHHHH", matched character by character; position 6 is the comma.
  int pos = 0;
  uint32_t first = 0, second = 0;
  bool bDone = false;  // the line's mapping was taken; the rest of it is ignored
  for (size_t i = 0; i < nSize; ++i) {
    char c = pText[i];
    if (c == '\r' || c == '\n') {
      pos = 0;
      first = second = 0;
      bDone = false;
      continue;
    }
    if (bDone || c == ' ' || c == '\t') continue;
    bool bFits;
    // The second number occupies positions 7 to 12, which the modulo folds back onto 0 to 5.
    int p = pos % 7;  // position within one "0xHHHH" number, or 6 for the comma
    if (pos == 6) bFits = c == ',';
    else if (p == 0) bFits = c == '0';
    else if (p == 1) bFits = c == 'x' || c == 'X';
    else bFits = HexValue(c) >= 0;
    // A character that does not fit is skipped without restarting the match, so
    // "[0x00E4],[0x0061]" parses like the plain form.
    if (!bFits) continue;
    if (pos >= 2 && pos <= 5) first = (first << 4) | uint32_t(HexValue(c));
    if (pos >= 9) second = (second << 4) | uint32_t(HexValue(c));
    // Only a complete pair changes the table: "0x00E4,0x0061" sets entry 228 to 97.
    if (++pos == 13) {
      m_entries[first & 0xFFFF] = uint16_t(second);
      bDone = true;
    }
  }
}
