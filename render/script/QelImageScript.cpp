/*
 * Interprets image scripts: the header is checked, the data is split into lines and tokens, and
 * each command name is looked up in a table of member functions. Execute puts a line into m_sLine
 * and the parameter readers move m_nPos along it, so a command must read its parameters in the
 * order they are written. Sources come from the archive through ReadSource, which starts a further
 * interpreter when the item is itself a script. One RunState is passed down to such nested
 * scripts, so they all draw on the same work budget and the same count of runs.
 */
#include "render/script/QelImageScript.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/QelRez.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The name with its extension replaced by ".*" (the whole name plus ".*" when it has no dot in
// its last part, or only a leading one).
std::string AnyTypeName(const std::string& sName) {
  const size_t nBase = sName.find_last_of("\\/:");
  const size_t nStart = nBase == std::string::npos ? 0 : nBase + 1;
  const size_t nDot = sName.rfind('.');
  // "pic.png" gives "pic.*", "a.b/pic" gives "a.b/pic.*" because its dot lies before the last
  // part, and "dir/.x" gives "dir/.x.*".
  if (nDot == std::string::npos || nDot <= nStart) return sName + ".*";
  return sName.substr(0, nDot) + ".*";
}

bool EndsWith(const char* sName, const char* sEnd) {
  const size_t n = std::strlen(sName), m = std::strlen(sEnd);
  // The length test comes first so that the pointer cannot land before the start of the name.
  return n >= m && CQelImageScript::SameWord(sName + n - m, sEnd);
}

}  // namespace

CQelImageScript::CQelImageScript(CQelRez* pSource, CQelKitImage* pImage, int nImageType,
                                 int nBitDepth, CQelText* pText, int nLevel, RunState* pRun)
    : m_pSource(pSource),
      m_pImage(pImage),
      m_nImageType(nImageType),
      m_nBitDepth(nBitDepth),
      m_pText(pText),
      m_nLevel(nLevel),
      m_pRun(pRun) {}

int CQelImageScript::Run(CQelRez* pSource, const BYTE* pData, int nSize, CQelKitImage* pImage,
                         int nImageType, int nBitDepth, CQelText* pText, int nLevel) {
  RunState run;
  const int nResult = RunNested(pSource, pData, nSize, pImage, nImageType, nBitDepth, pText, nLevel, &run);
  // Half a picture from a run stopped for its cost is no picture.
  if (nResult == RESULT_OVER_BUDGET && pImage) pImage->Destroy();
  return nResult;
}

// Once a request has failed, all later ones fail too, whatever their size. With 1000 left and a
// weight of 15 the limit is 1000 / 15 = 66 pixels: 66 pass and take 990, while 67 end the run.
bool CQelImageScript::Afford(int64_t nPixels, int64_t nWeight) {
  if (m_pRun->bOverBudget) return false;
  // Counted in 64 bits: the factors come from the script and may be large.
  if (nPixels < 0 || nPixels > m_pRun->nWorkLeft / std::max<int64_t>(nWeight, 1)) {
    m_pRun->bOverBudget = true;
    return false;
  }
  // The product cannot overflow or exceed the budget, because the count was compared with the
  // budget divided by the weight.
  m_pRun->nWorkLeft -= nPixels * nWeight;
  return true;
}

// Interpolations without a case of their own take the highest of the three weights.
int64_t CQelImageScript::SampleCost(int nInterpolation) {
  switch (nInterpolation) {
    case IM_NEAREST_NEIGHBOUR:
      return kCostNearest;
    case IM_BILINEAR:
    case IM_BOX:
    case IM_HERMITE:
    case IM_HAMMING:
      return kCostBilinear;
    default:
      return kCostCubic;
  }
}

int CQelImageScript::RunNested(CQelRez* pSource, const BYTE* pData, int nSize, CQelKitImage* pImage,
                               int nImageType, int nBitDepth, CQelText* pText, int nLevel,
                               RunState* pRun) {
  // The minimum of 8 bytes keeps both header comparisons inside the data. Levels 0 to kMaxNesting
  // are allowed.
  if (!pData || nSize < 8 || !pImage || nLevel < 0 || nLevel > kMaxNesting) return RESULT_NO_SCRIPT;
  if (std::memcmp(pData, "QVM ", 4) != 0) return RESULT_NO_SCRIPT;
  if (std::memcmp(pData + 4, "1.0", 3) != 0) return RESULT_BAD_VERSION;
  const char* pPos = reinterpret_cast<const char*>(pData);
  // Whatever follows the version on the first line is skipped; ReadLine later passes over the line
  // end as leading space.
  const char* pEnd = pPos + nSize;
  while (pPos < pEnd && !IsLineEnd(*pPos)) ++pPos;
  CQelImageScript script(pSource, pImage, nImageType, nBitDepth, pText, nLevel, pRun);
  const int nResult = script.Execute(pPos, pEnd);
  return pRun->bOverBudget ? RESULT_OVER_BUDGET : nResult;
}

// Only A to Z are lowered, so the result does not depend on the C locale. The loop stops where the
// shorter word ends, and the last comparison then tells "fill" from "fillmask".
bool CQelImageScript::SameWord(const char* a, const char* b) {
  auto Lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (; *a && *b; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return false;
  return *a == *b;
}

// Some names share a function. The four text names all lead to CmdText, which reads the name again
// to tell them apart. The two start commands are missing here because Execute handles them itself.
const CQelImageScript::CommandEntry CQelImageScript::kCommands[] = {
    {"draw", &CQelImageScript::CmdDraw},
    {"drawtrans", &CQelImageScript::CmdDrawTrans},
    {"drawaltmask", &CQelImageScript::CmdDrawAltMask},
    {"fill", &CQelImageScript::CmdFill},
    {"setifcolor", &CQelImageScript::CmdSetIfColor},
    {"setifnotcolor", &CQelImageScript::CmdSetIfNotColor},
    {"setifcolorandonedge", &CQelImageScript::CmdSetIfColorAndOnEdge},
    {"setifcolorandnearcolor", &CQelImageScript::CmdSetIfColorAndNearColor},
    {"rotateleft", &CQelImageScript::CmdRotateLeft},
    {"rotateright", &CQelImageScript::CmdRotateRight},
    {"rotate180", &CQelImageScript::CmdRotate180},
    {"flip", &CQelImageScript::CmdFlip},
    {"flipy", &CQelImageScript::CmdFlip},
    {"mirror", &CQelImageScript::CmdMirror},
    {"flipx", &CQelImageScript::CmdMirror},
    {"flipinregion", &CQelImageScript::CmdFlipInRegion},
    {"flipyinregion", &CQelImageScript::CmdFlipInRegion},
    {"mirrorinregion", &CQelImageScript::CmdMirrorInRegion},
    {"flipxinregion", &CQelImageScript::CmdMirrorInRegion},
    {"recolorrange", &CQelImageScript::CmdRecolorRange},
    {"resample", &CQelImageScript::CmdResample},
    {"resamplepercent", &CQelImageScript::CmdResamplePercent},
    {"translate", &CQelImageScript::CmdTranslate},
    {"rotate", &CQelImageScript::CmdRotate},
    {"createmask", &CQelImageScript::CmdCreateMask},
    {"fillmask", &CQelImageScript::CmdFillMask},
    {"setmaskifcolor", &CQelImageScript::CmdSetMaskIfColor},
    {"computemaskfromcolor", &CQelImageScript::CmdComputeMaskFromColor},
    {"grayscale", &CQelImageScript::CmdGrayscale},
    {"greyscale", &CQelImageScript::CmdGrayscale},
    {"filter3", &CQelImageScript::CmdFilter3},
    {"outline", &CQelImageScript::CmdOutline},
    {"maketransparent", &CQelImageScript::CmdMakeTransparent},
    {"light", &CQelImageScript::CmdLight},
    {"gamma", &CQelImageScript::CmdGamma},
    {"text", &CQelImageScript::CmdText},
    {"textallimg", &CQelImageScript::CmdText},
    {"textraw", &CQelImageScript::CmdText},
    {"textallimgraw", &CQelImageScript::CmdText},
};

int CQelImageScript::Execute(const char* pPos, const char* pEnd) {
  if (!ReadLine(&pPos, pEnd, &m_sLine)) return RESULT_NO_SCRIPT;
  int nCount = 0;
  bool bHaveCanvas = false;
  do {
    m_nPos = 0;
    std::string sName;
    // A line of blanks can arrive here when it follows a whole-line comment. It is not counted,
    // and continue still reads the next line, since it jumps to the loop's condition.
    if (!ReadToken(&sName)) continue;
    const bool bStartSize = SameWord(sName, "startsize");
    if (bStartSize || SameWord(sName, "startimage")) {
      if (bHaveCanvas) return RESULT_START_NOT_FIRST;
      if (!(bStartSize ? CmdStartSize() : CmdStartImage())) {
        // The budget is asked about first, because Run empties the image only for that result.
        if (m_pRun->bOverBudget) return RESULT_OVER_BUDGET;
        return bStartSize ? RESULT_STARTSIZE_FAILED : RESULT_STARTIMAGE_FAILED;
      }
      bHaveCanvas = true;
      ++nCount;
      continue;
    }
    Command pCommand = nullptr;
    for (const CommandEntry& e : kCommands)
      if (SameWord(sName, e.sName)) pCommand = e.pCommand;
    // An unknown name is reported even before a canvas exists, and it ends the run, unlike a known
    // command that fails.
    if (!pCommand) return RESULT_UNKNOWN_COMMAND;
    if (!bHaveCanvas) return RESULT_NO_CANVAS;
    // A command that fails changes nothing more; the script goes on and the line counts. One
    // stopped for its cost ends the run.
    (this->*pCommand)();
    if (m_pRun->bOverBudget) return RESULT_OVER_BUDGET;
    ++nCount;
  } while (ReadLine(&pPos, pEnd, &m_sLine));
  return nCount;
}

// Leading white space includes line ends, so blank lines vanish here and an empty result can only
// mean the end of the data.
bool CQelImageScript::ReadLine(const char** ppPos, const char* pEnd, std::string* pLine) {
  pLine->clear();
  const char* p = *ppPos;
  while (p < pEnd && IsSpace(*p)) ++p;
  bool bBackslash = false;
  while (p < pEnd && !IsLineEnd(*p)) {
    // A backslash anywhere earlier in the line makes '#' an ordinary character, so an escaped one
    // can reach NextToken.
    if (*p == '#' && !bBackslash) {
      while (p < pEnd && !IsLineEnd(*p)) ++p;
      while (p < pEnd && IsLineEnd(*p)) ++p;
      if (!pLine->empty()) break;
      continue;  // a comment filling its whole line: copying goes on with the next line
    }
    if (int(pLine->size()) == kMaxLine) break;  // cut: the next line starts at this character
    if (*p == '\\') bBackslash = true;
    pLine->push_back(*p++);
  }
  *ppPos = p;
  return !pLine->empty();
}

// A quote may open in the middle of a token: ab"c d"e gives the token "abc d" and then the token
// "e". An empty pair of quotes is a valid, empty token, which allows a parameter to be passed
// over.
bool CQelImageScript::NextToken(const std::string& sLine, size_t* pPos, std::string* pToken) {
  pToken->clear();
  size_t i = *pPos;
  while (i < sLine.size() && IsSpace(sLine[i])) ++i;
  if (i >= sLine.size()) {
    *pPos = i;
    return false;
  }
  bool bQuoted = false;
  while (i < sLine.size()) {
    const char c = sLine[i];
    if (!bQuoted && IsSpace(c)) break;
    ++i;
    if (c == '\\') {
      // The character after a backslash is taken as it stands, so a quote, a space or a backslash
      // can be part of a token.
      if (i < sLine.size()) pToken->push_back(sLine[i++]);
    } else if (c == '"') {
      if (bQuoted) break;  // the closing quote ends the token at once
      bQuoted = true;
    } else {
      pToken->push_back(c);
    }
  }
  *pPos = i;
  return true;
}

// ---- parameter readers ----

bool CQelImageScript::ReadInt(int* pValue) {
  std::string s;
  // Only the end of the line fails, and then *pValue keeps its value; commands therefore preset a
  // default and ignore the result. A token without a leading number reads as 0 and succeeds.
  if (!ReadToken(&s)) return false;
  // The leading decimal integer, as atoi reads it, held within the int range.
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  *pValue = int(std::clamp<long long>(v, INT_MIN, INT_MAX));
  return true;
}

bool CQelImageScript::ReadByte(int* pValue) {
  if (!ReadInt(pValue)) return false;
  *pValue = std::clamp(*pValue, 0, 255);
  return true;
}

bool CQelImageScript::ReadBool(bool* pValue) {
  std::string s;
  if (!ReadToken(&s)) return false;
  if (SameWord(s, "true")) {
    *pValue = true;
  } else if (SameWord(s, "false")) {
    *pValue = false;
  } else {
    // The token is used up even when it is neither word, so the parameters after it keep their
    // places.
    return false;
  }
  return true;
}

bool CQelImageScript::ReadColour(Colour* pColour) {
  // Read into a local first, so a line that ends within the three numbers leaves the caller's
  // default colour whole.
  Colour c;
  if (!ReadByte(&c.r) || !ReadByte(&c.g) || !ReadByte(&c.b)) return false;
  *pColour = c;
  return true;
}

// The position is handed to the image kit as the constant itself, so the order of the name lists
// must follow the kit's numbering.
bool CQelImageScript::ReadNamed(const char* const* pNames, int nNames, int* pValue) {
  std::string s;
  if (!ReadToken(&s)) return false;
  for (int i = 0; i < nNames; ++i)
    if (SameWord(s, pNames[i])) {
      *pValue = i + 1;
      return true;
    }
  return false;
}

bool CQelImageScript::ReadOverflow(int* pValue) {
  static const char* const kNames[] = {"COLOR", "BACKGROUND", "TRANSPARENT", "WRAP", "REPEAT", "MIRROR"};
  return ReadNamed(kNames, 6, pValue);
}

bool CQelImageScript::ReadInterpolation(int* pValue) {
  static const char* const kNames[] = {
      "NEAREST_NEIGHBOUR", "BILINEAR", "BSPLINE", "BICUBIC", "BICUBIC2", "LANCZOS", "BOX", "HERMITE",
      "HAMMING", "SINC", "BLACKMAN", "BESSEL", "GAUSSIAN", "QUADRATIC", "MITCHELL", "CATROM"};
  return ReadNamed(kNames, 16, pValue);
}

bool CQelImageScript::ReadRect(RECT* pRect, LONG nMaxRight, LONG nMaxBottom) {
  int v[4];
  for (int& n : v)
    if (!ReadInt(&n)) return false;
  // The corners may come in either order: 5 9 2 1 becomes 2 1 5 9. On a canvas 100 wide, 120 to
  // 150 becomes left 120 and right 99.
  RECT r{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min(r.right, nMaxRight);
  r.bottom = std::min(r.bottom, nMaxBottom);
  // A rectangle wholly outside comes out with right below left (or bottom below top): empty.
  *pRect = r;
  return true;
}

// ---- source images ----

bool CQelImageScript::ReadSource(const std::string& sName, bool bAllowScript, CQelKitImage* pOut) {
  if (!m_pSource) return false;
  std::string sUse = sName;
  int nSize = 0;
  // This first read passes no buffer and only asks for the size. The second one below fetches the
  // data and the item's full name.
  if (!m_pSource->ReadItem(sUse.c_str(), nullptr, &nSize, nullptr, nullptr)) {
    sUse = AnyTypeName(sName);
    nSize = 0;
    if (!m_pSource->ReadItem(sUse.c_str(), nullptr, &nSize, nullptr, nullptr)) return false;
  }
  if (nSize <= 0 || nSize > kMaxSourceSize) return false;

  // Small sources of a top-level script share one buffer; nested scripts never use it, because
  // their caller's data may still be in it.
  static BYTE s_Shared[kSharedBufferSize];
  std::unique_ptr<BYTE[]> pOwn;
  BYTE* pBuffer = s_Shared;
  if (m_nLevel > 0 || nSize > kSharedBufferSize) {
    pOwn.reset(new (std::nothrow) BYTE[size_t(nSize)]);
    if (!pOwn) return false;
    pBuffer = pOwn.get();
  }
  // The full name is needed because a lookup by ".*" does not tell which type was found, and its
  // ending chooses the decoder.
  char sFull[kMaxLine + 1] = "";
  char* pFull = sFull;
  int nFullSize = int(sizeof(sFull));
  void* pData = pBuffer;
  int nRead = nSize;
  if (!m_pSource->ReadItem(sUse.c_str(), &pData, &nRead, &pFull, &nFullSize) || nRead <= 0 ||
      pData != pBuffer)
    return false;

  pOut->Destroy();
  if (EndsWith(sFull, "qvm")) {
    // The count drops before the nested run starts, so a script that draws itself uses it up: 64
    // starts pass, and the next one brings it to -1 and fails.
    if (!bAllowScript || --m_pRun->nNestedRuns < 0) return false;
    const int nResult = RunNested(m_pSource, pBuffer, nRead, pOut, m_nImageType, m_nBitDepth, m_pText,
                                  m_nLevel + 1, m_pRun);
    return nResult >= 0 && pOut->IsValid();
  }
  static const struct {
    const char* sEnd;
    DWORD nFormat;
  } kFormats[] = {{"jpg", CXIMAGE_FORMAT_JPG}, {"png", CXIMAGE_FORMAT_PNG}, {"tga", CXIMAGE_FORMAT_TGA},
                  {"pcx", CXIMAGE_FORMAT_PCX}, {"jp2", CXIMAGE_FORMAT_JP2}};
  // Decoding is paid for afterwards because the picture's size is known only then. If the budget
  // does not cover it, the read fails and the run ends.
  for (const auto& f : kFormats)
    if (EndsWith(sFull, f.sEnd))
      return pOut->Decode(pBuffer, size_t(nRead), f.nFormat) &&
             Afford(int64_t(pOut->GetWidth()) * pOut->GetHeight(), kCostDecode);
  return false;
}
