/*
 * Reads numbers and text from one section entry and falls back to the caller's default whenever a
 * value is absent, malformed or out of range. The two parsers accept a value only if nothing but
 * blanks surrounds it. Failures go through Problem, which counts them per object and adds file,
 * section and key, then to Report, which writes the log and calls the sink shared by all objects.
 */
#include "game/sim/InfoCheck.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/core/QelInfo.h"
#include "game/shell/GameHelpers.h"

InfoProblemSinkFn CInfoCheck::s_pfnSink = nullptr;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whole text (blanks around it allowed) as a decimal integer.
bool ParseWhole(const char* p, long long* pValue) {
  while (IsBlank(*p)) ++p;
  char* pEnd = nullptr;
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  const long long n = std::strtoll(p, &pEnd, 10);
  if (pEnd == p || errno == ERANGE) return false;
  while (IsBlank(*pEnd)) ++pEnd;
  // Anything left after the blanks refuses the text: "12 " gives 12, "12x" and "1 2" fail.
  if (*pEnd) return false;
  *pValue = n;
  return true;
}

bool ParseDecimal(const char* p, double* pValue) {
  while (IsBlank(*p)) ++p;
  char* pEnd = nullptr;
  const double v = std::strtod(p, &pEnd);
  // Refuses the words "inf" and "nan", which strtod accepts, and an overflow such as "1e999".
  if (pEnd == p || !std::isfinite(v)) return false;
  while (IsBlank(*pEnd)) ++pEnd;
  if (*pEnd) return false;
  *pValue = v;
  return true;
}

}  // namespace

bool CInfoCheck::Has(const char* pKey) const { return m_pEntry && m_pEntry->FindPair(pKey); }

int CInfoCheck::Int(const char* pKey, int nDefault, int nMin, int nMax, bool bRequired) {
  const CQelInfoPair* pPair = m_pEntry ? m_pEntry->FindPair(pKey) : nullptr;
  if (!pPair) {
    if (bRequired) Problem(pKey, "missing");
    return nDefault;
  }
  // Wider than int, so that 3000000000 is reported as outside the range instead of wrapping into
  // it.
  long long n;
  if (!ParseWhole(pPair->GetValue(), &n)) {
    Problem(pKey, "\"%s\" is not a whole number", pPair->GetValue());
    return nDefault;
  }
  if (n < nMin || n > nMax) {
    Problem(pKey, "%lld is outside %d..%d", n, nMin, nMax);
    return nDefault;
  }
  // The cast loses nothing, because n now lies between two int limits.
  return int(n);
}

float CInfoCheck::Float(const char* pKey, float fDefault, float fMin, float fMax, bool bRequired) {
  const CQelInfoPair* pPair = m_pEntry ? m_pEntry->FindPair(pKey) : nullptr;
  if (!pPair) {
    if (bRequired) Problem(pKey, "missing");
    return fDefault;
  }
  double v;
  if (!ParseDecimal(pPair->GetValue(), &v)) {
    Problem(pKey, "\"%s\" is not a number", pPair->GetValue());
    return fDefault;
  }
  if (v < fMin || v > fMax) {
    Problem(pKey, "%g is outside %g..%g", v, double(fMin), double(fMax));
    return fDefault;
  }
  return float(v);
}

const char* CInfoCheck::Text(const char* pKey, bool bRequired) {
  const CQelInfoPair* pPair = m_pEntry ? m_pEntry->FindPair(pKey) : nullptr;
  if (!pPair && bRequired) Problem(pKey, "missing");
  return pPair ? pPair->GetValue() : nullptr;
}

void CInfoCheck::Problem(const char* pKey, const char* pFormat, ...) {
  ++m_nProblems;
  char sWhat[256];
  va_list args;
  va_start(args, pFormat);
  std::vsnprintf(sWhat, sizeof sWhat, pFormat, args);
  va_end(args);
  if (pKey) Report("%s: [%s] %s: %s", m_pFile, m_pSection, pKey, sWhat);
  else Report("%s: [%s]: %s", m_pFile, m_pSection, sWhat);
}

void CInfoCheck::Report(const char* pFormat, ...) {
  char sLine[400];
  va_list args;
  va_start(args, pFormat);
  std::vsnprintf(sLine, sizeof sLine, pFormat, args);
  va_end(args);
  DebugLog("%s\n", sLine);
  // The sink gets the line without its line break, in a local buffer it must copy to keep.
  if (s_pfnSink) s_pfnSink(sLine);
}
