// Free helpers shared by the game's screens and managers: clamped interpolation and countdowns,
// number and time text, bounded string copies, localised and info-file text, the debug log, info
// files with meta-file overrides, the system services (ini, clipboard, folders, files, GUIDs, web
// links) and message boxes. Text buffers are always given with their size and always terminated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/QelLog.h"
#include "platform/QelTypes.h"
#include "game/shell/RegistryValues.h"

class CQelInfo;

// The number settings of the build parameters, set at start-up. The currency multiplier,
// divisor and symbol-at-end flag are the engine's currency record (g_SpriteNumCurrency), which
// number sprites read too.
extern char g_sThousandsSeparator[64];  // ","
extern char g_sCurrencySymbol[64];      // "$"
// Game-clock time until which the play screen swallows left clicks; 0 when none.
extern DWORD g_nClickBlockDeadline;

// t <= a gives from (tested first), t >= b gives to, else the truncated linear step between.
int InterpolateInt(int a, int b, int from, int to, int t);
unsigned InterpolateUInt(unsigned a, unsigned b, unsigned from, unsigned to, unsigned t);
float InterpolateFloat(float a, float b, float from, float to, float t);
int64_t InterpolateInt64(int64_t a, int64_t b, int64_t from, int64_t to, int64_t t);
// While the frame delta is below the timer it counts down and gives false; then the timer is
// reloaded and it gives true (once per frame, however long the frame).
bool UpdateCountdown(int* pTimer, int nReload);
// value x percent / 100, rounded down to a multiple of step (step > 0) or truncated.
int PercentOf(int nValue, int nPercent, int nStep);
void SplitSeconds(int nSeconds, int* pMin, int* pSec);
void SplitMsMinSec(DWORD nMs, int* pMin, int* pSec);
void SplitMsHms(DWORD nMs, int* pHours, int* pMin, int* pSec);
bool SplitHundredths(int nValue, int* pWhole, int* pHundredths);
void MakeRect(RECT* pRect, int cx, int cy, int nHalfWidth, int nHalfHeight);
// Edges inclusive.
bool PointInRect(int x, int y, const RECT* pRect);
// Blocks left clicks in play for ms of game time; returns the deadline.
DWORD BlockClicksFor(DWORD nMs);
// Whether a click now falls before the deadline.
bool AreClicksBlocked();

// strncpy with the last byte always the terminator; nothing for size 0.
void SafeStrNCpy(char* pDst, const char* pSrc, size_t nSize);
// Appends what fits (the buffer is nSize bytes in all), always terminated inside it.
void SafeStrNCat(char* pDst, const char* pSrc, size_t nSize);
// Equal ignoring ASCII case; false when either is null.
bool EqualsIgnoringCase(const char* a, const char* b);
// Longer than 5 characters, with an "@" and a ".", and neither a "," nor a blank.
bool IsValidEmail(const char* pText);
// Values above 999 with the separator (null: g_sThousandsSeparator; up to 63 characters of it)
// between groups of three.
int FormatThousands(char* pBuffer, size_t nSize, int nValue, const char* pSeparator);
int FormatThousands64(char* pBuffer, size_t nSize, int64_t nValue, const char* pSeparator);
// The amount converted by the currency factors, grouped, with the currency symbol.
int FormatMoney(char* pBuffer, size_t nSize, int nAmount);
int FormatMoney64(char* pBuffer, size_t nSize, int64_t nAmount);
// "h:mm:ss" from one hour on, else "mm:ss".
int FormatTimeMs(char* pBuffer, size_t nSize, DWORD nMs);
// Every int zero-padded to width digits, one after the other.
int FormatIntList(char* pBuffer, size_t nSize, const int* pInts, int nCount, int nWidth);
// Reads count fields of width characters; fields past the end of the text read 0. Returns the
// number of whole fields read.
int ParseIntList(const char* pText, int* pInts, int nCount, int nWidth);
// "v1.5" gives 1 and 5, "v10.2" 10 and 2; false for a text too short.
bool ParseVersionString(const char* pText, int* pMajor, int* pMinor);

// The text of the "string" entry with that ID (else the default, else empty) in the buffer;
// returns the localised text's length, 0 when it is missing.
int GetLocalizedText(const char* pId, char* pBuffer, size_t nSize, const char* pDefault);
// The localised text used as a printf format for the arguments. The built-in format says what
// the arguments are: the localised text is used only when its conversions are the same ones in
// the same order, else the built-in format is. Returns the length written.
int SprintfLocalizedText(char* pBuffer, size_t nSize, const char* pId, const char* pBuiltInFormat, ...);
// The key's value in that section of the main info store, else the default.
void GetInfoValue(char* pBuffer, size_t nSize, const char* pSection, const char* pKey, const char* pDefault);
// One line of the debug log, when the log is open.
void DebugLog(const char* pFormat, ...) QEL_PRINTF_FORMAT(1, 2);
// One line (at most 511 characters) to the debugger output only.
void DebugTrace(const char* pFormat, ...) QEL_PRINTF_FORMAT(1, 2);

// The block of that name from the meta file when there is one, then the file itself from the
// archive; the result of the last load.
bool LoadInfoFileWithOverride(CQelInfo* pInfo, const char* pName);
// The same meta block, then the file at the path from disk.
bool LoadInfoFileFromPath(CQelInfo* pInfo, const char* pName, const char* pPath);

bool WriteIniInt(const char* pSection, const char* pKey, int nValue, const char* pFile);
// At most size - 1 characters of the clipboard's text; false when it has none.
bool GetClipboardText(char* pBuffer, size_t nSize);
bool SetClipboardText(const char* pText);
bool FileExists(const char* pName);
// The special folder with a trailing "/"; false (and empty) when it cannot be had.
bool GetSpecialFolderPath(char* pBuffer, size_t nSize, int nFolder, bool bCreate);
// Creates the folder for the user alone; the access-list source is not used. True when it was
// created (false when it existed already).
bool CreateSharedDirectory(const char* pPath, const char* pAclSourcePath);
// The first of name.png, .jpg, .jp2 in the program folder that exists.
bool FindExternalImage(const char* pName, char* pBuffer, size_t nSize);
// Eleven upper-case hexadecimal fields, in braces unless bNoBraces.
bool CreateGuidString(char* pBuffer, size_t nSize, bool bNoBraces);
// Opens an http or https link in the desktop's browser; other links are refused.
bool LaunchUrl(const char* pUrl);

// Yes/No question: IDYES or IDNO (a Cancel answer counts as No).
int AskYesNo(const char* pText, const char* pCaption, HWND hOwner);
// Body and caption (default "Vendaro!") looked up as localised texts.
int ShowTextMessageBox(const char* pTextId, const char* pCaptionId, HWND hOwner, UINT nType);
int ShowMessageBox(const char* pText, const char* pCaption, HWND hOwner, UINT nType);
