/*
 * Turns loose input into bounded results for the game's screens: null pointers and zero sizes are
 * turned away before a buffer is touched, and longer texts are built in a local string before
 * CopyOut cuts them to the caller's size. The money and number formatters form a chain in which
 * the int forms widen to the 64-bit ones and FormatMoney64 hands its converted amount to
 * FormatThousands64. Translated formats pass through FormatKinds before an argument is read with
 * them. The countdown runs on the frame delta and the click block on the game clock, both globals
 * of the frame tick.
 */
#include "game/shell/GameHelpers.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/shell/GameClock.h"
#include "game/shell/GameServices.h"
#include "game/shell/ProgramEntry.h"
#include "platform/QelClipboard.h"
#include "platform/QelDebugOutput.h"
#include "platform/QelDiskName.h"
#include "platform/QelGuid.h"
#include "engine/core/QelInfo.h"
#include "engine/core/QelLog.h"
#include "platform/QelMessageBox.h"
#include "platform/QelPrivateProfile.h"
#include "platform/QelProgramFolder.h"
#include "platform/QelShell.h"
#include "platform/QelSpecialFolder.h"
#include "engine/core/QelUtil.h"
#include "engine/kiv/SpriteNum.h"

char g_sThousandsSeparator[64] = ",";
char g_sCurrencySymbol[64] = "$";
DWORD g_nClickBlockDeadline = 0;

namespace {

// Copies a text into a sized buffer, cut to fit; returns the length written.
int CopyOut(char* pBuffer, size_t nSize, const char* pText) {
  // One byte is kept for the terminator: with nSize 4, "hello" becomes "hel" and 3 is returned.
  if (!pBuffer || nSize == 0) return 0;
  const size_t n = std::min(std::strlen(pText), nSize - 1);
  std::memcpy(pBuffer, pText, n);
  pBuffer[n] = 0;
  return int(n);
}

}  // namespace

// The products are taken in a wider type W (64 bits for int, 128 for the 64-bit form): a long
// window over a wide range would overflow in the value's own width. The result always lies
// between from and to.
template <class W, class T>
T Interpolate(T a, T b, T from, T to, T t) {
  // These two tests also cover an empty or reversed window: when a >= b, one of them catches every
  // number t, so nSpan is above 0 at the division below.
  if (t <= a) return from;
  if (t >= b) return to;
  const W nDone = W(t) - W(a), nSpan = W(b) - W(a);
  // Rising and falling ranges are kept apart because an unsigned W would wrap on to - from when
  // the range falls. Both truncate towards from: a third of the way through a window of 3, 0 to 10
  // gives 3 and 10 to 0 gives 10 - 3 = 7.
  if (from < to) return T(W(from) + nDone * (W(to) - W(from)) / nSpan);
  return T(W(from) - nDone * (W(from) - W(to)) / nSpan);
}

int InterpolateInt(int a, int b, int from, int to, int t) { return Interpolate<int64_t>(a, b, from, to, t); }

unsigned InterpolateUInt(unsigned a, unsigned b, unsigned from, unsigned to, unsigned t) {
  return Interpolate<uint64_t>(a, b, from, to, t);
}

// Here the working type is float itself, so the step is not cut to a whole number.
float InterpolateFloat(float a, float b, float from, float to, float t) {
  return Interpolate<float>(a, b, from, to, t);
}

int64_t InterpolateInt64(int64_t a, int64_t b, int64_t from, int64_t to, int64_t t) {
  return Interpolate<__int128>(a, b, from, to, t);
}

bool UpdateCountdown(int* pTimer, int nReload) {
  if (!pTimer) return false;
  // The delta is widened so that a timer at or below 0 compares as a signed number and fires at
  // once. With a delta of 16, a timer of 30 drops to 14 and the next frame fires; the 2 ms left
  // over are not taken off the reload.
  if (int64_t(g_nFrameDelta) < *pTimer) {
    *pTimer -= int(g_nFrameDelta);
    return false;
  }
  *pTimer = nReload;
  return true;
}

int PercentOf(int nValue, int nPercent, int nStep) {
  if (nPercent == 100) return nValue;
  double v = double(nValue) * nPercent / 100.0;
  // Floor and truncation part ways below zero: -15 at 50 percent is -7.5, which gives -10 with a
  // step of 5 but -7 without a step.
  if (nStep > 0) v = std::floor(v / nStep) * nStep;
  else v = std::trunc(v);
  // Converting a double outside the range of int is undefined, so the result is held to the limits
  // first.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int(v);
}

// A negative time gives negative parts: -75 becomes -1 and -15.
void SplitSeconds(int nSeconds, int* pMin, int* pSec) {
  if (pMin) *pMin = nSeconds / 60;
  if (pSec) *pSec = nSeconds % 60;
}

void SplitMsMinSec(DWORD nMs, int* pMin, int* pSec) {
  const DWORD s = nMs / 1000;
  if (pMin) *pMin = int(s / 60);
  if (pSec) *pSec = int(s % 60);
}

// Minutes wrap at 60 here but run on in SplitMsMinSec: 3,725,000 ms is 1, 2 and 5 here, and 62 and
// 5 there.
void SplitMsHms(DWORD nMs, int* pHours, int* pMin, int* pSec) {
  const DWORD s = nMs / 1000;
  if (pHours) *pHours = int(s / 3600);
  if (pMin) *pMin = int(s / 60 % 60);
  if (pSec) *pSec = int(s % 60);
}

// The sign goes to both parts, so -150 gives -1 and -50; the result is true for any value.
bool SplitHundredths(int nValue, int* pWhole, int* pHundredths) {
  if (pWhole) *pWhole = nValue / 100;
  if (pHundredths) *pHundredths = nValue % 100;
  return true;
}

// Since PointInRect counts both edges, a half width of 10 around 100 covers 90 to 110, which is 21
// columns.
void MakeRect(RECT* pRect, int cx, int cy, int nHalfWidth, int nHalfHeight) {
  if (!pRect) return;
  pRect->left = cx - nHalfWidth;
  pRect->top = cy - nHalfHeight;
  pRect->right = cx + nHalfWidth;
  pRect->bottom = cy + nHalfHeight;
}

bool PointInRect(int x, int y, const RECT* pRect) {
  return pRect && pRect->left <= x && x <= pRect->right && pRect->top <= y && y <= pRect->bottom;
}

// Kept on the game clock, so a deadline saved with a game means the same after loading it.
DWORD BlockClicksFor(DWORD nMs) {
  // A new block replaces the old deadline, so a short one can end a longer one early.
  g_nClickBlockDeadline = g_nGameClock + nMs;
  if (g_nClickBlockDeadline == 0) g_nClickBlockDeadline = 1;  // 0 means none
  return g_nClickBlockDeadline;
}

// Deadline 5 with the clock at 0xFFFFFFFB differs by 10, so clicks are still blocked across the
// wrap. The signed reading also means that a deadline more than about 24 days ahead counts as
// passed.
bool AreClicksBlocked() {
  if (g_nClickBlockDeadline == 0) return false;
  // Compared as a signed difference, so the clock's wrap does not block for ever.
  return int32_t(g_nClickBlockDeadline - g_nGameClock) > 0;
}

void SafeStrNCpy(char* pDst, const char* pSrc, size_t nSize) {
  if (!pDst || nSize == 0) return;
  if (!pSrc) pSrc = "";
  // strncpy fills the rest of the buffer with zeros, so nSize bytes are written even for a short
  // text: nSize must not exceed the real buffer.
  std::strncpy(pDst, pSrc, nSize);
  pDst[nSize - 1] = 0;
}

// Appending "size" characters behind a text already there would run past the buffer: only what
// is left of the nSize bytes is used.
void SafeStrNCat(char* pDst, const char* pSrc, size_t nSize) {
  if (!pDst || !pSrc || nSize == 0) return;
  // The search stays inside nSize, so a destination without a terminator is not read past its end;
  // it counts as full and is only terminated.
  const void* pEnd = std::memchr(pDst, 0, nSize);
  const size_t nLen = pEnd ? size_t(static_cast<const char*>(pEnd) - pDst) : nSize;
  if (nLen >= nSize) {
    pDst[nSize - 1] = 0;
    return;
  }
  // With "abcde" in 8 bytes, 8 - 1 - 5 leaves room for 2, so appending "xyz" gives "abcdexy".
  const size_t nCopy = std::min(std::strlen(pSrc), nSize - 1 - nLen);
  std::memcpy(pDst + nLen, pSrc, nCopy);
  pDst[nLen + nCopy] = 0;
}

bool EqualsIgnoringCase(const char* a, const char* b) {
  if (!a || !b) return false;
  for (;; ++a, ++b) {
    // Only A to Z are folded, whatever the locale; other bytes, such as those of accented letters
    // in UTF-8, must match exactly.
    const char ca = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
    const char cb = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

bool IsValidEmail(const char* pText) {
  if (!pText || std::strlen(pText) <= 5) return false;
  // Tests which characters occur, not their order or number.
  return std::strchr(pText, '@') && std::strchr(pText, '.') && !std::strchr(pText, ',') && !std::strchr(pText, ' ');
}

int FormatThousands(char* pBuffer, size_t nSize, int nValue, const char* pSeparator) {
  return FormatThousands64(pBuffer, nSize, nValue, pSeparator);
}

int FormatThousands64(char* pBuffer, size_t nSize, int64_t nValue, const char* pSeparator) {
  char sSeparator[64];
  SafeStrNCpy(sSeparator, pSeparator ? pSeparator : g_sThousandsSeparator, sizeof sSeparator);
  return FormatGroupedDecimal(nValue, sSeparator, 999, pBuffer, nSize);
}

int FormatMoney(char* pBuffer, size_t nSize, int nAmount) { return FormatMoney64(pBuffer, nSize, nAmount); }

int FormatMoney64(char* pBuffer, size_t nSize, int64_t nAmount) {
  if (!pBuffer || nSize == 0) return 0;
  const CSpriteNumCurrency& c = g_SpriteNumCurrency;
  const int64_t nDivisor = c.nDivisor >= 1 ? c.nDivisor : 1;
  // Multiplying before dividing keeps the fraction until the end: 5 x 3 / 2 gives 7, where 5 / 2 x
  // 3 would give 6. The 128-bit product lets a large amount reach the clamp below without
  // overflowing first.
  __int128 v = __int128(nAmount) * c.nMultiplier / nDivisor;
  if (v > INT64_MAX) v = INT64_MAX;
  if (v < INT64_MIN) v = INT64_MIN;
  char sNumber[96];
  FormatThousands64(sNumber, sizeof sNumber, int64_t(v), nullptr);
  const std::string text = c.bSymbolAtEnd ? std::string(sNumber) + g_sCurrencySymbol
                                          : std::string(g_sCurrencySymbol) + sNumber;
  return CopyOut(pBuffer, nSize, text.c_str());
}

int FormatTimeMs(char* pBuffer, size_t nSize, DWORD nMs) {
  if (!pBuffer || nSize == 0) return 0;
  int h, m, s;
  SplitMsHms(nMs, &h, &m, &s);
  // 3,599,000 ms reads "59:59" and 3,600,000 ms "1:00:00".
  int n = h >= 1 ? std::snprintf(pBuffer, nSize, "%i:%02i:%02i", h, m, s)
                 : std::snprintf(pBuffer, nSize, "%02i:%02i", m, s);
  // snprintf returns the length the whole text would have had, so it is cut to what the buffer
  // really holds.
  return n < 0 ? 0 : std::min(n, int(nSize - 1));
}

// Writes the form ParseIntList reads: 5 and 12 at width 3 give "005012". The width is a minimum,
// so a value with more digits takes more room and shifts the fields after it; callers need a width
// that fits their largest value.
int FormatIntList(char* pBuffer, size_t nSize, const int* pInts, int nCount, int nWidth) {
  if (!pBuffer || nSize == 0) return 0;
  pBuffer[0] = 0;
  if (!pInts) return 0;
  // printf takes a negative "*" width as left alignment, and the upper limit keeps one field
  // inside sField.
  if (nWidth < 0) nWidth = 0;
  if (nWidth > 32) nWidth = 32;
  std::string text;
  char sField[48];
  for (int i = 0; i < nCount; ++i) {
    std::snprintf(sField, sizeof sField, "%0*i", nWidth, pInts[i]);
    text += sField;
  }
  return CopyOut(pBuffer, nSize, text.c_str());
}

// A text cut short (an edited options file) ends the fields there; the rest read 0.
int ParseIntList(const char* pText, int* pInts, int nCount, int nWidth) {
  if (!pInts) return 0;
  // Cleared before the other checks, so a refused text still leaves zeros and no stale values.
  for (int i = 0; i < nCount; ++i) pInts[i] = 0;
  if (!pText || nWidth <= 0 || nWidth > 32) return 0;
  const size_t nLen = std::strlen(pText);
  int nRead = 0;
  char sField[33];
  // Only whole fields count: "0050127" at width 3 gives 5 and 12, and the lone "7" is ignored. The
  // width limit of 32 above matches sField with its terminator.
  for (int i = 0; i < nCount && size_t(i + 1) * size_t(nWidth) <= nLen; ++i) {
    std::memcpy(sField, pText + size_t(i) * nWidth, size_t(nWidth));
    sField[nWidth] = 0;
    pInts[i] = std::atoi(sField);
    ++nRead;
  }
  return nRead;
}

bool ParseVersionString(const char* pText, int* pMajor, int* pMinor) {
  if (!pText) return false;
  size_t nLen = std::strlen(pText);
  if (nLen < 3) return false;
  // One leading character that is no digit, as in "v1.5", is skipped; at least three must remain
  // behind it.
  if (pText[0] < '0' || pText[0] > '9') {
    if (nLen < 4) return false;
    ++pText;
    --nLen;
  }
  const int nMajor = std::atoi(pText);
  // Skips the major number and the one character behind it: 2 for "1.5", 3 for "10.2". The limit
  // keeps the minor number's start inside the text.
  const size_t nSkip = std::min(nMajor > 9 ? size_t(3) : size_t(2), nLen);
  if (pMajor) *pMajor = nMajor;
  if (pMinor) *pMinor = std::atoi(pText + nSkip);
  return true;
}

int GetLocalizedText(const char* pId, char* pBuffer, size_t nSize, const char* pDefault) {
  if (!pBuffer || nSize == 0) return 0;
  // The default goes in first, so a missing text returns 0 with the default in the buffer. An
  // entry that exists but is empty replaces the default and also returns 0.
  CopyOut(pBuffer, nSize, pDefault ? pDefault : "");
  if (!pId) return 0;
  const char* pText = g_Info.GetString("string", "ID", pId, "val", nullptr, true);
  if (!pText) return 0;
  return CopyOut(pBuffer, nSize, pText);
}

namespace {

// The argument kinds a printf format reads, one letter each ("i" int, "l" long, "L" 64-bit,
// "d" double, "s" text, "p" pointer); false for a conversion that is not allowed (%n) or not
// understood. "I64" is rewritten as "ll" in pOut.
bool FormatKinds(const char* p, std::string& kinds, std::string& out) {
  kinds.clear();
  out.clear();
  while (*p) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    out += *p++;
    if (*p == '%') {
      out += *p++;
      continue;
    }
    while (*p && std::strchr("-+ #0", *p)) out += *p++;
    // A "*" takes an int argument of its own, so "%*d" reads as "ii".
    if (*p == '*') {
      kinds += 'i';
      out += *p++;
    } else {
      while (*p >= '0' && *p <= '9') out += *p++;
    }
    if (*p == '.') {
      out += *p++;
      if (*p == '*') {
        kinds += 'i';
        out += *p++;
      } else {
        while (*p >= '0' && *p <= '9') out += *p++;
      }
    }
    char nSize = 'i';
    // "%I64d of %s" gives the kinds "Ls" and becomes "%lld of %s".
    if (std::strncmp(p, "I64", 3) == 0) {
      nSize = 'L';
      out += "ll";
      p += 3;
    } else if (p[0] == 'l' && p[1] == 'l') {
      nSize = 'L';
      out += "ll";
      p += 2;
    } else if (*p == 'l') {
      nSize = 'l';
      out += *p++;
    } else if (*p == 'h') {
      // Short and char arguments are promoted to int in a variable argument list, so the kind
      // stays "i".
      out += *p++;
      if (*p == 'h') out += *p++;
    }
    const char c = *p;
    // A text that ends inside a conversion, such as "50%", is refused. The test must come before
    // strchr, which would find the terminator in any list.
    if (!c) return false;
    if (std::strchr("diuxXoc", c)) kinds += nSize;
    else if (std::strchr("eEfgGaA", c) && nSize == 'i') kinds += 'd';
    else if (c == 's' && nSize == 'i') kinds += 's';
    else if (c == 'p' && nSize == 'i') kinds += 'p';
    else return false;
    out += *p++;
  }
  return true;
}

}  // namespace

// A translated text is outside data: it may only format what the caller passes, in the same
// kinds and order as the built-in text, and always within the buffer.
int SprintfLocalizedText(char* pBuffer, size_t nSize, const char* pId, const char* pBuiltInFormat, ...) {
  if (!pBuffer || nSize == 0) return 0;
  pBuffer[0] = 0;
  std::string builtInKinds, builtIn;
  if (!pBuiltInFormat) pBuiltInFormat = "";
  if (!FormatKinds(pBuiltInFormat, builtInKinds, builtIn)) return 0;
  char sText[256];
  std::string format = builtIn;
  // For a built-in "%i of %i" the kinds are "ii": "%i / %i" is accepted, while "%s / %i" gives
  // "si" and is refused. A translation is cut to 255 characters before it is checked.
  if (pId && GetLocalizedText(pId, sText, sizeof sText, nullptr) > 0) {
    std::string kinds, localized;
    if (FormatKinds(sText, kinds, localized) && kinds == builtInKinds) format = localized;
    else g_Log.Printf("Localized text %s does not fit its arguments; the built-in text is used\n", pId);
  }
  va_list args;
  va_start(args, pBuiltInFormat);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int n = std::vsnprintf(pBuffer, nSize, format.c_str(), args);
#pragma GCC diagnostic pop
  va_end(args);
  if (n < 0) {
    pBuffer[0] = 0;
    return 0;
  }
  return std::min(n, int(nSize - 1));
}

void GetInfoValue(char* pBuffer, size_t nSize, const char* pSection, const char* pKey, const char* pDefault) {
  if (!pBuffer || nSize == 0) return;
  const char* pValue = (pSection && pKey) ? g_Info.GetString(pSection, nullptr, nullptr, pKey, pDefault) : pDefault;
  CopyOut(pBuffer, nSize, pValue ? pValue : "");
}

void DebugLog(const char* pFormat, ...) {
  if (!pFormat || !g_Log.IsOpen()) return;
  char sLine[512];
  va_list args;
  va_start(args, pFormat);
  std::vsnprintf(sLine, sizeof sLine, pFormat, args);
  va_end(args);
  // The finished line is passed as an argument, so a percent sign in it is not taken for a
  // conversion.
  g_Log.Printf("%s", sLine);
}

void DebugTrace(const char* pFormat, ...) {
  if (!pFormat) return;
  char sLine[512];
  va_list args;
  va_start(args, pFormat);
  std::vsnprintf(sLine, sizeof sLine, pFormat, args);
  va_end(args);
  OutputDebugStringA(sLine);
}

namespace {

// The result is dropped: with or without a block for this name, the caller reports only the load
// that follows.
void LoadMetaBlock(CQelInfo* pInfo, const char* pName) {
  if (g_sMetaFile.empty()) return;
  pInfo->Load(pName, g_bMetaFileOnDisk ? nullptr : g_pRez, g_sMetaFile.c_str());
}

}  // namespace

bool LoadInfoFileWithOverride(CQelInfo* pInfo, const char* pName) {
  if (!pInfo || !pName) return false;
  LoadMetaBlock(pInfo, pName);
  return pInfo->Load(pName, g_pRez);
}

bool LoadInfoFileFromPath(CQelInfo* pInfo, const char* pName, const char* pPath) {
  if (!pInfo || !pName || !pPath) return false;
  LoadMetaBlock(pInfo, pName);
  return pInfo->Load(pPath, nullptr);
}

bool WriteIniInt(const char* pSection, const char* pKey, int nValue, const char* pFile) {
  if (!pSection || !pKey || !pFile) return false;
  // The longest int, "-2147483648", needs 12 bytes with its terminator.
  char sValue[16];
  std::snprintf(sValue, sizeof sValue, "%i", nValue);
  return WritePrivateProfileStringA(pSection, pKey, sValue, pFile) != 0;
}

bool GetClipboardText(char* pBuffer, size_t nSize) {
  if (!pBuffer || nSize == 0) return false;
  pBuffer[0] = 0;
  std::string text;
  if (!QelGetClipboardText(text)) return false;
  CopyOut(pBuffer, nSize, text.c_str());
  return true;
}

bool SetClipboardText(const char* pText) { return pText && QelSetClipboardText(pText); }

bool FileExists(const char* pName) { return pName && QelFileExists(pName); }

bool GetSpecialFolderPath(char* pBuffer, size_t nSize, int nFolder, bool bCreate) {
  if (!pBuffer || nSize == 0) return false;
  pBuffer[0] = 0;
  std::string folder;
  // A path that does not fit is refused, not cut, since a cut path would name another folder.
  if (!QelGetSpecialFolderPath(nFolder, bCreate, folder) || folder.size() >= nSize) return false;
  CopyOut(pBuffer, nSize, folder.c_str());
  return true;
}

// The data folder holds every profile's options and saves: it is made for the user alone, never
// open to every account.
bool CreateSharedDirectory(const char* pPath, const char*) {
  // An existing folder gives false just as a failure does, so a caller cannot read false as "no
  // folder".
  if (!pPath || !*pPath || QelIsDirectory(pPath)) return false;
  return QelCreatePrivateDirectory(pPath);
}

bool FindExternalImage(const char* pName, char* pBuffer, size_t nSize) {
  if (!pName || !pBuffer || nSize == 0) return false;
  pBuffer[0] = 0;
  const std::string& folder = QelGetProgramFolder();
  // The 4 is the length of each extension tried below, so a path that is found always fits whole.
  if (folder.size() + std::strlen(pName) + 4 >= nSize) return false;
  for (const char* pExt : {".png", ".jpg", ".jp2"}) {
    const std::string path = folder + pName + pExt;
    if (QelFileExists(path.c_str())) {
      CopyOut(pBuffer, nSize, path.c_str());
      return true;
    }
  }
  return false;
}

bool CreateGuidString(char* pBuffer, size_t nSize, bool bNoBraces) {
  if (!pBuffer || nSize == 0) return false;
  pBuffer[0] = 0;
  GUID g;
  if (!QelCreateGuid(&g)) return false;
  char sText[80];
  // The fields are not zero-padded, so the length varies. At most there are 32 digits and 10
  // dashes, 44 characters with braces, so a buffer of 45 bytes always suffices.
  std::snprintf(sText, sizeof sText, "%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X", unsigned(g.Data1), unsigned(g.Data2),
                unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                g.Data4[6], g.Data4[7]);
  const std::string text = bNoBraces ? std::string(sText) : "{" + std::string(sText) + "}";
  if (text.size() >= nSize) return false;
  CopyOut(pBuffer, nSize, text.c_str());
  return true;
}

// The link goes to the desktop's handler as one argument, never through a shell or into a
// command line; only web links are opened.
bool LaunchUrl(const char* pUrl) {
  if (!pUrl) return false;
  if (QelOpenWebLink(pUrl)) return true;
  g_Log.Printf("LaunchUrl: the link was not opened\n");
  return false;
}

int AskYesNo(const char* pText, const char* pCaption, HWND hOwner) {
  return MessageBoxA(hOwner, pText ? pText : "", pCaption ? pCaption : "", MB_YESNO | MB_ICONQUESTION) == IDYES ? IDYES : IDNO;
}

// SDL's boxes take UTF-8, so the texts need no code-page conversion in any language.
int ShowTextMessageBox(const char* pTextId, const char* pCaptionId, HWND hOwner, UINT nType) {
  char sText[511];
  char sCaption[127];
  GetLocalizedText(pTextId, sText, sizeof sText, nullptr);
  // A missing caption falls back to the game's title, while a missing body leaves the box without
  // text.
  GetLocalizedText(pCaptionId, sCaption, sizeof sCaption, kGameTitle);
  return MessageBoxA(hOwner, sText, sCaption, nType);
}

int ShowMessageBox(const char* pText, const char* pCaption, HWND hOwner, UINT nType) {
  return MessageBoxA(hOwner, pText ? pText : "", pCaption ? pCaption : "", nType);
}
