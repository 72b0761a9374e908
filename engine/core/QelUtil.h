// Small free helpers of the engine library: random numbers, UTC time and a busy wait, byte-text
// trimming and comparing, wildcard matching and the operating-system version code. They run on
// the calling thread without locks.
#pragma once

#include <cstddef>
#include <cstdint>

// lo + rand() mod (hi - lo + 1). hi = lo - 1 is a coin flip (an odd draw gives lo, else hi);
// a range turned further round is drawn from [hi, lo].
int RandomRange(int lo, int hi);
// rand() mod 100 < percent.
bool PercentChance(int percent);

// Current UTC as 100-ns units since 1601-01-01.
uint64_t GetUtcFileTime();
uint64_t GetUtcSeconds();
uint64_t GetUtcMilliseconds();
// Spins on the millisecond clock until ms have passed (at 1 ms timer resolution). Counts in
// unsigned differences, so it waits also across the 32-bit wrap of the clock.
void BusyWaitMs(uint32_t ms);

// Copies the text (nLength bytes, or up to its terminator when nLength < 0) without leading and
// trailing bytes whose signed value is at most 32, at most nSize - 1 bytes, terminated. Returns
// the number of bytes copied; 0 and an empty buffer when nSize < 2.
int TrimCopy(const char* pText, int nLength, char* pBuffer, int nSize);
// Compares trimmed copies of a and b exactly or ignoring ASCII case; 0 when either is null.
// The key, type and value compare of the info files.
int CompareTrimmed(const char* a, const char* b, bool bIgnoreCase);
// Compares copies of two paths in which every "\" is "/"; 0 when either is null.
int ComparePaths(const char* a, const char* b, bool bIgnoreCase);
// Whole-text match: "*" any run (also empty), "?" any one byte, anything else itself
// (case-sensitive). False for a null pattern or text.
bool WildcardMatch(const char* pPattern, const char* pText);

// The version code of the running system (0 when it cannot be read).
int GetOsVersionCode();
// The code for a given system version: platform 0, 1 or 2 as the system reports it.
int OsVersionCodeFor(uint32_t major, uint32_t minor, uint32_t platform, bool bWorkstation);

// The decimal text of n into the buffer (at most nSize - 1 bytes, terminated; nothing for size
// 0). Values above nGroupAbove get the separator (null: ",") between groups of three digits from
// the right, never in front of the first digit. Returns the length written.
int FormatGroupedDecimal(int64_t n, const char* pSeparator, int64_t nGroupAbove, char* pBuffer, size_t nSize);
