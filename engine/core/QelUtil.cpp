/*
 * Collects independent helpers for chance, time, text and version numbers. The text compares never
 * alter their arguments: they fill scratch copies, normalize those, and pass both to one
 * byte-by-byte compare. The time functions all derive from the same system clock reading, scaled
 * down to the unit asked for. Output into caller buffers is cut to fit and terminated.
 */
#include "engine/core/QelUtil.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>

#include "platform/QelClock.h"
#include "platform/QelRandom.h"

int RandomRange(int lo, int hi) {
  // Widened to 64 bits because the full int range holds 2^32 values, which an int cannot count.
  int64_t span = int64_t(hi) - int64_t(lo) + 1;
  if (span == 0) return (QelRand() & 1) ? lo : hi;
  if (span < 0) {
    // An inverted range would draw past lo; draw from the range it names instead.
    return int(int64_t(hi) + QelRand() % (int64_t(lo) - int64_t(hi) + 1));
  }
  return int(int64_t(lo) + QelRand() % span);
}

// The remainder stays below 100, so a percent of 100 or more always passes.
bool PercentChance(int percent) { return QelRand() % 100 < percent; }

uint64_t GetUtcFileTime() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// A second holds 10,000,000 units of 100 ns. The count still starts in 1601, so it is not a Unix
// time.
uint64_t GetUtcSeconds() { return GetUtcFileTime() / 10000000u; }

uint64_t GetUtcMilliseconds() { return GetUtcFileTime() / 10000u; }

void BusyWaitMs(uint32_t ms) {
  // The timer resolution request must be ended with the same value, hence the matching call after
  // the wait.
  timeBeginPeriod(1);
  QelSpinWait(ms);
  timeEndPeriod(1);
}

namespace {

// A working copy of a text: on the stack up to 1023 bytes, on the heap beyond.
class CScratchText {
 public:
  explicit CScratchText(size_t nLength) {
    if (nLength + 1 > sizeof(m_stack)) m_heap.reset(new char[nLength + 1]);
    // Counts the terminator too, so a copy of nLength bytes fits without being cut.
    m_nSize = nLength + 1;
  }
  char* Data() { return m_heap ? m_heap.get() : m_stack; }
  size_t Size() const { return m_nSize; }

 private:
  char m_stack[1024];
  std::unique_ptr<char[]> m_heap;
  size_t m_nSize;
};

// Bytes 0x80 to 0xFF are negative as signed char and so are trimmed like blanks when they stand at
// either end.
bool IsTrimmed(char c) { return static_cast<signed char>(c) <= 32; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

int CompareBytes(const char* a, const char* b, bool bIgnoreCase) {
  for (;; ++a, ++b) {
    // Compared as unsigned so that bytes above 0x7F sort after ASCII whatever the sign of plain
    // char.
    unsigned char ca = static_cast<unsigned char>(bIgnoreCase ? LowerAscii(*a) : *a);
    unsigned char cb = static_cast<unsigned char>(bIgnoreCase ? LowerAscii(*b) : *b);
    if (ca != cb) return int(ca) - int(cb);
    if (!ca) return 0;
  }
}

}  // namespace

int TrimCopy(const char* pText, int nLength, char* pBuffer, int nSize) {
  if (!pBuffer || nSize < 1) return 0;
  // Terminated before the other arguments are tested, so the early return below leaves an empty
  // text.
  pBuffer[0] = '\0';
  if (nSize < 2 || !pText) return 0;
  size_t n;
  if (nLength < 0) {
    n = std::strlen(pText);
  } else {
    // Stop at a terminator inside the given length.
    const void* pEnd = std::memchr(pText, 0, size_t(nLength));
    n = pEnd ? size_t(static_cast<const char*>(pEnd) - pText) : size_t(nLength);
  }
  size_t begin = 0;
  while (begin < n && IsTrimmed(pText[begin])) ++begin;
  size_t end = n;
  while (end > begin && IsTrimmed(pText[end - 1])) --end;
  // For " a b " begin is 1 and end is 4, so three bytes are kept, including the inner blank.
  size_t count = end - begin;
  if (count > size_t(nSize - 1)) count = size_t(nSize - 1);
  std::memcpy(pBuffer, pText + begin, count);
  pBuffer[count] = '\0';
  return int(count);
}

int CompareTrimmed(const char* a, const char* b, bool bIgnoreCase) {
  if (!a || !b) return 0;
  size_t na = std::strlen(a), nb = std::strlen(b);
  // TrimCopy takes int sizes; a text too long for one gives 0, the same answer as equality.
  if (na >= 0x7FFFFFFF || nb >= 0x7FFFFFFF) return 0;
  CScratchText ta(na), tb(nb);
  TrimCopy(a, int(na), ta.Data(), int(ta.Size()));
  TrimCopy(b, int(nb), tb.Data(), int(tb.Size()));
  return CompareBytes(ta.Data(), tb.Data(), bIgnoreCase);
}

int ComparePaths(const char* a, const char* b, bool bIgnoreCase) {
  if (!a || !b) return 0;
  auto copy = [](const char* p, CScratchText& out) {
    char* d = out.Data();
    for (; *p; ++p) *d++ = (*p == '\\') ? '/' : *p;
    *d = '\0';
  };
  // The copy loop has no bound of its own and relies on the scratch being sized from the same
  // text.
  CScratchText ta(std::strlen(a)), tb(std::strlen(b));
  copy(a, ta);
  copy(b, tb);
  return CompareBytes(ta.Data(), tb.Data(), bIgnoreCase);
}

bool WildcardMatch(const char* pPattern, const char* pText) {
  if (!pPattern || !pText) return false;
  // Greedy match that backtracks to the last "*" only: linear in practice, never recursive.
  const char* p = pPattern;
  const char* t = pText;
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*t) {
    if (*p == '*') {
      // Remembers the star and lets it match nothing at first; resume marks where its run ends in
      // the text.
      star = p++;
      resume = t;
    } else if (*p == '?' || (*p && *p == *t)) {
      ++p;
      ++t;
    } else if (star) {
      // The star takes one more byte and the rest of the pattern starts over. With "*ab" on "aab",
      // the first try fails at the second "a", and the retry from there matches.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

// The platform matters only for major version 4 and bWorkstation only for 6.0 and 6.1: 6.1 gives
// 1830 for a workstation, otherwise 1820.
int OsVersionCodeFor(uint32_t major, uint32_t minor, uint32_t platform, bool bWorkstation) {
  if (major < 4) return 1000;
  if (major == 4) {
    switch (platform) {
      case 0: return 1000;
      case 1: return minor < 10 ? 1200 : 1300;
      case 2: return 1500;
      default: return 1650;
    }
  }
  if (major == 5) {
    switch (minor) {
      case 0: return 1600;
      case 1: return 1700;
      case 2: return 1710;
      default: return 1790;
    }
  }
  if (major == 6) {
    if (minor == 0) return bWorkstation ? 1800 : 1810;
    if (minor == 1) return bWorkstation ? 1830 : 1820;
  }
  // Versions not listed get the largest int, so they rank above every known code.
  return 0x7fffffff;
}

int GetOsVersionCode() {
  // The system is reported as a modern one: major version 10 of the NT platform, a workstation.
  return OsVersionCodeFor(10, 0, 2, true);
}

int FormatGroupedDecimal(int64_t n, const char* pSeparator, int64_t nGroupAbove, char* pBuffer, size_t nSize) {
  if (!pBuffer || nSize == 0) return 0;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRId64, n);
  std::string out;
  // The limit itself stays ungrouped: with 9999, the value 9999 is plain and 10000 becomes
  // "10,000".
  if (n <= nGroupAbove) {
    out = digits;
  } else {
    const char* pSep = pSeparator ? pSeparator : ",";
    const size_t nLen = std::strlen(digits);
    for (size_t i = 0; i < nLen; ++i) {
      // A separator goes in where the digits left are a multiple of three: 1234567 gets one with 6
      // left and one with 3 left.
      if (i > 0 && (nLen - i) % 3 == 0) out += pSep;
      out += digits[i];
    }
  }
  const size_t nCopy = out.size() < nSize - 1 ? out.size() : nSize - 1;
  std::memcpy(pBuffer, out.data(), nCopy);
  pBuffer[nCopy] = 0;
  return int(nCopy);
}
