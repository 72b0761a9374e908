/*
 * Draws or measures multi-line UTF-8 text with FreeType, into a 24-bit image, a 32-bit texture or
 * both. The entry points look up a text id if given one, decode to UTF-32 and end in DrawUtf32,
 * which sets the size on the font's face, places the glyphs on one long line, splits that into
 * lines, aligns the block in the rectangle and draws it line by line. The decoded text, glyphs and
 * lines are members that the next call overwrites, so calls on one object must not overlap. The
 * object owns its fonts, loaded from the info file or through AddFont.
 */
#include "render/text/QelText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstring>

#include "render/QelD3DTexture.h"
#include "platform/QelDiskName.h"
#include "engine/core/QelInfo.h"
#include "platform/QelKitImage.h"
#include "engine/core/QelLog.h"
#include "engine/core/QelRez.h"
#include "engine/core/QelUtf.h"

namespace {

// Floor division by 64: 26.6 to whole pixels, also for negative values.
inline long long PixFloor(long long v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }
// Rounds up by flooring the negated value: 65 gives -PixFloor(-65) = 2, and -65 gives -1.
inline long long PixCeil(long long v) { return -PixFloor(-v); }

// Positions are summed in 64 bits and pinned to the int range only when they leave the layout, so
// extreme rectangles or spacings saturate instead of wrapping round.
inline int ClampInt(long long v) { return int(std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, v))); }

inline bool IsForcedBreak(uint32_t c) { return c == 0 || c == 10 || c == 13; }

// Folds ASCII letters only; bytes of multi-byte UTF-8 characters must match exactly. The locale
// plays no part.
bool EqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca >= 'A' && ca <= 'Z') ca = char(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = char(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

// The face's bounding box edge in 26.6 at the current size (font units x x_ppem / units_per_EM).
long long ScaledBBoxX(FT_Face pFace, FT_Pos nFontUnits) {
  // Guards the division for faces that have no units per EM. Example: 1000 font units at x_ppem 16
  // and 2048 units per EM give 1000 * 16 * 64 / 2048 = 500, about 7.8 pixels.
  if (!pFace->units_per_EM) return 0;
  return (long long)nFontUnits * pFace->size->metrics.x_ppem * 64 / pFace->units_per_EM;
}

// Used for ink measuring and drawing. LayOut loads without hinting whatever the flag says, so
// hinting does not move the line breaks.
FT_Int32 DrawLoadFlags(DWORD nFlags) { return (nFlags & QELTEXT_HINTING) ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING; }

}  // namespace

// One entry per code of the text, at the same index, so a Line's code range also selects its
// glyphs. Codes up to 31 keep zero metrics and the pen reached so far.
struct CQelText::Glyph {
  uint32_t nCode = 0;
  FT_UInt nIndex = 0;    // glyph index; unused for codes up to 31, which have no glyph
  long long nPen = 0;    // 26.6 pen position of the glyph (kerning included), from the text's start
  long long nBearing = 0;
  long long nWidth = 0;
};

// Holds indices rather than pointers into the text and m_Glyphs. An empty line has nFirst equal to
// nEnd and bHasGlyphs false; it takes up height but is never drawn.
struct CQelText::Line {
  size_t nFirst = 0;  // code range [first, end) of the text
  size_t nEnd = 0;
  bool bHasGlyphs = false;
  long long nLeft = 0;  // pixels, relative to the first glyph's pen position
  long long nRight = 0;
  long long nTop = 0;
  long long nBottom = 0;
};

// Image and texture may both be set, and a glyph then goes to each. The clip rectangle counts only
// with bClip; the bounds of the target itself are applied in either case.
struct CQelText::Target {
  CQelKitImage* pImage = nullptr;
  CQelD3DTexture* pTexture = nullptr;
  bool bClip = false;
  long long nClipLeft = 0, nClipTop = 0, nClipRight = 0, nClipBottom = 0;  // inclusive
};

// The lowest byte of nColor is red, then green, then blue, so 0x0000FF is pure red. Shadow and
// text are drawn by the same DrawLine with different styles.
struct CQelText::Style {
  DWORD nColor = 0;
  BYTE nOpacity = 0;
};

CQelText::CQelText() : m_pLog(&g_Log) {}

CQelText::~CQelText() {
  // Term returns at once when Init has not run, yet AddFont works without Init, so the fonts are
  // deleted separately here. After a full Term the list is already empty and the second call does
  // nothing.
  Term();
  DeleteFonts();
}

bool CQelText::Init(CQelInfo* pInfo, CQelRez* pRez, const char* pFontFolder, bool bLoadFontsNow) {
  if (m_bInitialized) return false;
  m_pInfo = pInfo;
  m_pRez = pRez;
  m_sFontFolder = pFontFolder ? pFontFolder : kDefaultFontFolder;
  // AddFont joins folder and file name directly, so the folder must end in a separator; an empty
  // folder becomes a lone backslash.
  if (m_sFontFolder.empty() || (m_sFontFolder.back() != '\\' && m_sFontFolder.back() != '/')) m_sFontFolder += '\\';
  m_bInitialized = true;
  // Fonts marked as default go first, so that the second pass picks a fallback only if none of
  // them loaded. The outcome does not change Init's result: it returns true even with no font at
  // all.
  if (bLoadFontsNow) {
    LoadFontsFromInfoFile(true);
    LoadFontsFromInfoFile(false);
  }
  return true;
}

void CQelText::Term() {
  if (!m_bInitialized) return;
  DeleteFonts();
  m_sFontFolder.clear();
  m_pInfo = nullptr;
  m_pRez = nullptr;
  ClearLastResults();
  m_bInitialized = false;
}

// A node is unlinked before it is deleted, so the list never points at freed memory.
// m_pDefaultFont points into the same list and has to be cleared with it; font pointers handed out
// by AddFont or FindFont become invalid here.
void CQelText::DeleteFonts() {
  while (CQelLinkNode* pNode = m_Fonts.GetHead()) {
    m_Fonts.Remove(pNode);
    delete static_cast<CQelTextFont*>(pNode);
  }
  m_pDefaultFont = nullptr;
}

// Runs at the start of a draw and on the early failures, so that the results of an earlier text
// are not taken for those of a failed call.
void CQelText::ClearLastResults() {
  m_nLastLines = 0;
  m_nLastHorizOverflow = 0;
  m_nLastVertOverflow = 0;
  m_nLastLeft = m_nLastRight = m_nLastTop = m_nLastBottom = 0;
}

// One pass over the "font" section, loading just the entries whose "default" value matches the
// argument. Returns false only when the section is absent or empty; a font that fails to load is
// logged and the pass goes on.
bool CQelText::LoadFontsFromInfoFile(bool bLoadDefaultFonts) {
  if (m_pLog) m_pLog->Printf("CQelText::LoadFontsFromInfoFile bLoadDefaultFonts = %i\n", bLoadDefaultFonts ? 1 : 0);
  if (!m_pInfo) return true;
  CQelInfoSection* pSection = m_pInfo->FindSection("font");
  if (!pSection || !pSection->GetFirstEntry()) return false;
  for (CQelInfoEntry* pEntry = pSection->GetFirstEntry(); pEntry; pEntry = pEntry->GetNextEntry()) {
    const char* pFile = pEntry->GetString("file", nullptr);
    if (!pFile || !*pFile) continue;
    const char* pName = pEntry->GetString("name", nullptr);
    // An empty name counts as none, which makes AddFont build the name from the face's family and
    // style.
    if (pName && !*pName) pName = nullptr;
    if (m_pLog)
      m_pLog->Printf("CQelText::LoadFontsFromInfoFile attempting to load font file %s\n", pName ? pName : pFile);
    if (pEntry->GetBool("default", false) != bLoadDefaultFonts) continue;

    int nIndex = pEntry->GetInt("index", 0);
    bool bWrap = pEntry->GetBool("wrap_on_chars", false);
    CQelTextFont* pFont = AddFont(pFile, pName, pEntry->GetBool("system", false), nIndex, bWrap,
                                  pEntry->GetInt("gamma", CQelTextFace::kDefaultGamma));
    if (pFont) {
      // In the default pass the last font that loads wins; in the other pass the first one is
      // taken, and only while there is no default yet.
      if (bLoadDefaultFonts || !m_pDefaultFont) m_pDefaultFont = pFont;
      continue;
    }
    if (m_pLog) m_pLog->PrintfKeepLast("failed to load font %s\n", pFile);
    // Alternate files are tried for non-default entries only. The alternate reuses the entry's
    // index and wrap setting, but takes the standard gamma instead of the entry's own.
    if (bLoadDefaultFonts) continue;
    const char* pAltFile = pEntry->GetString("altfile", nullptr);
    if (!pAltFile || !*pAltFile) continue;
    const char* pAltName = pEntry->GetString("altname", pName);
    if (pAltName && !*pAltName) pAltName = pName;
    CQelTextFont* pAlt = AddFont(pAltFile, pAltName, pEntry->GetBool("altsystem", false), nIndex, bWrap,
                                 CQelTextFace::kDefaultGamma);
    if (pAlt) {
      if (!m_pDefaultFont) m_pDefaultFont = pAlt;
    } else if (m_pLog) {
      m_pLog->PrintfKeepLast("failed to load alternate font %s\n", pFile);
    }
  }
  return true;
}

// Loads from one of three places: the font folder for system fonts, the archive if there is one,
// or else the path as given. Returns null on failure and adds nothing to the list. The returned
// font still belongs to this object.
CQelTextFont* CQelText::AddFont(const char* pFile, const char* pName, bool bSystem, int nIndex, bool bWrapOnChars,
                                int nGamma) {
  if (!pFile || !*pFile) return nullptr;
  std::unique_ptr<CQelTextFont> pFont(new CQelTextFont);
  pFont->face.SetLog(m_pLog);
  pFont->bWrapOnChars = bWrapOnChars;
  bool bLoaded = false;
  if (bSystem) {
    bLoaded = pFont->face.LoadFromFile(QelResolveDiskName((m_sFontFolder + pFile).c_str()).c_str(), nIndex);
  } else if (m_pRez) {
    void* pBuffer = nullptr;
    int nSize = -1;
    if (m_pRez->ReadItem(pFile, &pBuffer, &nSize, nullptr, nullptr) && pBuffer) {
      // The font takes over the buffer before the load, so it is released on failure too, and it
      // stays in place as long as the font does, as a FreeType memory face needs. A size left at
      // -1 becomes 0.
      pFont->pData.reset(static_cast<char*>(pBuffer));
      pFont->nDataSize = size_t(std::max(nSize, 0));
      bLoaded = pFont->face.LoadFromMemory(reinterpret_cast<const BYTE*>(pFont->pData.get()), pFont->nDataSize,
                                           nIndex);
    } else if (m_pLog) {
      m_pLog->Printf("CQelText::AddFont: no archive item %s\n", pFile);
    }
  } else {
    bLoaded = pFont->face.LoadFromFile(QelResolveDiskName(pFile).c_str(), nIndex);
  }
  if (!bLoaded) return nullptr;

  pFont->face.SetGamma(nGamma);
  FT_Face pFace = pFont->face.GetFace();
  const char* pFamily = pFace->family_name ? pFace->family_name : "";
  const char* pStyle = pFace->style_name ? pFace->style_name : "";
  if (m_pLog)
    m_pLog->Printf("Load font family = %s xMin=%i yMin=%i xMax=%i yMax=%i maxAdvance=%i\n", pFamily,
                   int(pFace->bbox.xMin), int(pFace->bbox.yMin), int(pFace->bbox.xMax), int(pFace->bbox.yMax),
                   int(pFace->max_advance_width));
  // This is the name FindFont compares with: a face with family "Sans" and style "Bold" is found
  // as "Sans Bold" when no name was given.
  pFont->sName = pName ? std::string(pName) : std::string(pFamily) + " " + pStyle;
  // The list holds plain pointers, so ownership passes from the unique_ptr to the list, which
  // DeleteFonts later empties.
  m_Fonts.AddTail(pFont.get());
  return pFont.release();
}

// With duplicate names the font added first is found, because AddFont appends at the tail. A null
// or unknown name gives null, and DrawUtf32 then turns to the default font.
CQelTextFont* CQelText::FindFont(const char* pName) const {
  if (!pName) return nullptr;
  for (CQelLinkNode* pNode = m_Fonts.GetHead(); pNode; pNode = pNode->pNext) {
    CQelTextFont* pFont = static_cast<CQelTextFont*>(pNode);
    if (EqualNoCase(pFont->sName.c_str(), pName)) return pFont;
  }
  return nullptr;
}

// ---- drawing entry points ----

bool CQelText::Draw(CQelKitImage* pImage, CQelD3DTexture* pTexture, const char* pText, int* pLeft, int* pTop,
                    int* pRight, int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor,
                    BYTE nOpacity, int nShadowX, int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity,
                    int nLineSpacing, DWORD nFlags, int nSpacingAdj) {
  if (!pText) {
    ClearLastResults();
    return false;
  }
  size_t nBytes = strlen(pText);
  // A code point takes at least one UTF-8 byte, so the byte count is enough room for the codes,
  // plus one for the closing zero. A two-byte character, for instance, fills one of its two slots,
  // and the zero is written where decoding stopped.
  m_Utf32.assign(nBytes + 1, 0);
  const uint8_t* pSrc = reinterpret_cast<const uint8_t*>(pText);
  uint32_t* pDst = m_Utf32.data();
  if (DecodeUtf8ToUtf32(&pSrc, pSrc + nBytes, &pDst, m_Utf32.data() + nBytes, true) != QEL_UTF_OK) {
    ClearLastResults();
    if (m_pLog) m_pLog->PrintfKeepLast("CQelText::Draw : Unable to draw string because of illegal UTF8! (sText=%s)\n", pText);
    return false;
  }
  *pDst = 0;
  return DrawUtf32(pImage, pTexture, m_Utf32.data(), pLeft, pTop, pRight, pBottom, pFontName, nSizeX, nSizeY, nColor,
                   nOpacity, nShadowX, nShadowY, nShadowColor, nShadowOpacity, nLineSpacing, nFlags, nSpacingAdj);
}

bool CQelText::DrawToImage(CQelKitImage* pImage, const char* pText, int* pLeft, int* pTop, int* pRight, int* pBottom,
                           const char* pFontName, int nSizeX, int nSizeY, DWORD nColor, BYTE nOpacity, int nShadowX,
                           int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity, int nLineSpacing, DWORD nFlags,
                           int nSpacingAdj) {
  return Draw(pImage, nullptr, pText, pLeft, pTop, pRight, pBottom, pFontName, nSizeX, nSizeY, nColor, nOpacity,
              nShadowX, nShadowY, nShadowColor, nShadowOpacity, nLineSpacing, nFlags, nSpacingAdj);
}

bool CQelText::DrawToTexture(CQelD3DTexture* pTexture, const char* pText, int* pLeft, int* pTop, int* pRight,
                             int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor, BYTE nOpacity,
                             int nShadowX, int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity, int nLineSpacing,
                             DWORD nFlags, int nSpacingAdj) {
  return Draw(nullptr, pTexture, pText, pLeft, pTop, pRight, pBottom, pFontName, nSizeX, nSizeY, nColor, nOpacity,
              nShadowX, nShadowY, nShadowColor, nShadowOpacity, nLineSpacing, nFlags, nSpacingAdj);
}

bool CQelText::DrawTextId(CQelKitImage* pImage, CQelD3DTexture* pTexture, const char* pTextId, int* pLeft, int* pTop,
                          int* pRight, int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor,
                          BYTE nOpacity, int nShadowX, int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity,
                          int nLineSpacing, DWORD nFlags, int nSpacingAdj) {
  const char* pText = nullptr;
  if (m_pInfo && pTextId) {
    // Looks in the "text" section for the entry whose "id" matches and takes its "val" string. An
    // unknown id, an entry without "val" or no info file at all fails without drawing, with the
    // last results cleared.
    CQelInfoEntry* pEntry = m_pInfo->FindEntry("text", "id", pTextId);
    if (pEntry) pText = pEntry->GetString("val", nullptr);
  }
  if (!pText) {
    ClearLastResults();
    return false;
  }
  return Draw(pImage, pTexture, pText, pLeft, pTop, pRight, pBottom, pFontName, nSizeX, nSizeY, nColor, nOpacity,
              nShadowX, nShadowY, nShadowColor, nShadowOpacity, nLineSpacing, nFlags, nSpacingAdj);
}

bool CQelText::DrawTextIdToImage(CQelKitImage* pImage, const char* pTextId, int* pLeft, int* pTop, int* pRight,
                                 int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor,
                                 BYTE nOpacity, int nShadowX, int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity,
                                 int nLineSpacing, DWORD nFlags, int nSpacingAdj) {
  return DrawTextId(pImage, nullptr, pTextId, pLeft, pTop, pRight, pBottom, pFontName, nSizeX, nSizeY, nColor,
                    nOpacity, nShadowX, nShadowY, nShadowColor, nShadowOpacity, nLineSpacing, nFlags, nSpacingAdj);
}

bool CQelText::DrawTextIdToTexture(CQelD3DTexture* pTexture, const char* pTextId, int* pLeft, int* pTop, int* pRight,
                                   int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor,
                                   BYTE nOpacity, int nShadowX, int nShadowY, DWORD nShadowColor,
                                   BYTE nShadowOpacity, int nLineSpacing, DWORD nFlags, int nSpacingAdj) {
  return DrawTextId(nullptr, pTexture, pTextId, pLeft, pTop, pRight, pBottom, pFontName, nSizeX, nSizeY, nColor,
                    nOpacity, nShadowX, nShadowY, nShadowColor, nShadowOpacity, nLineSpacing, nFlags, nSpacingAdj);
}

// ---- layout ----

bool CQelText::LayOut(CQelTextFont* pFont, const uint32_t* pText, size_t nLength, int /*nWidth*/, DWORD /*nFlags*/,
                      int nSpacingAdj) {
  FT_Face pFace = pFont->face.GetFace();
  bool bKerning = FT_HAS_KERNING(pFace);
  m_Glyphs.resize(nLength);
  long long nPen = 0;
  FT_UInt nPrev = 0;
  for (size_t i = 0; i < nLength; ++i) {
    Glyph& g = m_Glyphs[i];
    g = Glyph();
    g.nCode = pText[i];
    g.nPen = nPen;
    if (g.nCode <= 31) continue;
    g.nIndex = FT_Get_Char_Index(pFace, g.nCode);
    // Glyph index 0 is the face's missing-glyph shape, so it takes no part in kerning. The kerning
    // is added before g.nPen is stored, which makes the stored pen the place where the glyph
    // stands.
    if (bKerning && nPrev && g.nIndex) {
      FT_Vector delta;
      if (FT_Get_Kerning(pFace, nPrev, g.nIndex, FT_KERNING_DEFAULT, &delta) == 0) nPen += delta.x;
    }
    if (FT_Load_Glyph(pFace, g.nIndex, FT_LOAD_NO_HINTING) != 0) {
      if (m_pLog) m_pLog->Printf("CQelText::DrawUtf32: glyph %u of U+%04X cannot be loaded\n", g.nIndex, g.nCode);
      return false;
    }
    g.nPen = nPen;
    g.nBearing = pFace->glyph->metrics.horiBearingX;
    g.nWidth = pFace->glyph->metrics.width;
    // nSpacingAdj is in 26.6 as well: an advance of 640 with an adjustment of 32 moves the pen by
    // 672, or 10.5 pixels.
    nPen += pFace->glyph->advance.x + nSpacingAdj;
    nPrev = g.nIndex;
  }
  return true;
}

// Splits the laid-out text into lines. A line ends at a forced break (CR, LF; a CR LF or LF CR
// pair counts once) or where wrapping breaks it; the codes up to 32 that follow a break are
// skipped, and each further forced break among them ends an empty line. A wrap break is set
// after the last break candidate (a glyph above 32 followed by a space or the end of the text,
// or by anything when wrapping on characters). A word that has no candidate before the line's
// edge stays whole and runs past it (the overflow flag tells); it is not cut.
bool CQelText::BreakLines(const uint32_t* pText, size_t nLength, int nWidth, bool bWrap, bool bWrapOnChars) {
  m_Lines.clear();
  // Right edge of glyph j in whole pixels from the line's first pen position. It uses bearing and
  // ink width, not the advance, so blank space after the last glyph cannot force a wrap.
  auto RelRight = [this](size_t j, long long nPen0) {
    const Glyph& g = m_Glyphs[j];
    return PixFloor(g.nPen - nPen0 + g.nBearing + g.nWidth);
  };
  auto SkipBreak = [&](size_t i) {
    uint32_t c = pText[i++];
    // Only a mixed pair is joined: CR LF moves on by two, while LF LF moves by one and leaves the
    // second LF to end an empty line.
    if (i < nLength && ((c == 13 && pText[i] == 10) || (c == 10 && pText[i] == 13))) ++i;
    return i;
  };
  size_t i = 0;
  bool bAfterWrap = false;
  while (i < nLength) {
    // The codes up to 32 before the line's first glyph.
    if (pText[i] <= 32) {
      if (IsForcedBreak(pText[i])) {
        size_t nAt = i;
        // In "a", LF, LF, "b" the first LF ends the line of "a" and the second arrives here,
        // giving three lines. A single break at the end of the text adds no line.
        i = SkipBreak(i);
        // A forced break right after a wrap ends the line the wrap ended.
        if (!bAfterWrap) {
          Line empty;
          empty.nFirst = empty.nEnd = nAt;
          m_Lines.push_back(empty);
        }
        bAfterWrap = false;
      } else {
        ++i;
      }
      continue;
    }
    bAfterWrap = false;
    Line line;
    line.nFirst = i;
    line.bHasGlyphs = true;
    long long nPen0 = m_Glyphs[i].nPen;
    long long nStartX = PixFloor(m_Glyphs[i].nBearing);
    long long nCandidate = -1;
    size_t j = i;
    for (; j < nLength; ++j) {
      uint32_t c = pText[j];
      if (IsForcedBreak(c)) break;
      // Example with glyphs 10 pixels wide and nWidth 35: in "ab cd" the candidate is b at index
      // 1, and c would end at 40, so the lines are [0, 2) and [3, 5). The test comes before the
      // candidate update, so the glyph that overflows cannot itself become the break.
      if (bWrap && c > 31 && j > line.nFirst && nCandidate >= 0 && RelRight(j, nPen0) - nStartX > nWidth) {
        bAfterWrap = true;
        break;
      }
      if (c > 32 && (bWrapOnChars || j + 1 == nLength || pText[j + 1] == 32)) nCandidate = (long long)j;
    }
    if (bAfterWrap) {
      // The candidate lies at or after line.nFirst, so the line holds at least one code and the
      // outer loop moves forward.
      line.nEnd = size_t(nCandidate) + 1;
      i = line.nEnd;
    } else {
      line.nEnd = j;
      i = j < nLength ? SkipBreak(j) : j;
    }
    m_Lines.push_back(line);
  }
  // Text of blanks and breaks alone yields false. DrawUtf32 stops on that, and can therefore use
  // front() and back() of m_Lines without a check for an empty list.
  for (const Line& line : m_Lines)
    if (line.bHasGlyphs) return true;
  return false;
}

// The vertical ink of a line as drawn: rows relative to the line's y, bottom exclusive. A line
// without ink keeps the values it has.
bool CQelText::MeasureInk(CQelTextFont* pFont, const Line& line, DWORD nFlags, int* pTop, int* pBottom) {
  FT_Face pFace = pFont->face.GetFace();
  long long nAscender = PixFloor(pFace->size->metrics.ascender);
  long long nTop = LLONG_MAX, nBottom = LLONG_MIN;
  for (size_t j = line.nFirst; j < line.nEnd; ++j) {
    const Glyph& g = m_Glyphs[j];
    if (g.nCode <= 31) continue;
    if (FT_Load_Glyph(pFace, g.nIndex, DrawLoadFlags(nFlags)) != 0) return false;
    const FT_Glyph_Metrics& m = pFace->glyph->metrics;
    // Spaces have no ink and would otherwise pull the range towards the baseline.
    if (m.width <= 0 || m.height <= 0) continue;
    nTop = std::min(nTop, nAscender - PixCeil(m.horiBearingY));
    nBottom = std::max(nBottom, nAscender - PixFloor(m.horiBearingY - m.height));
  }
  if (nTop <= nBottom) {
    *pTop = ClampInt(nTop);
    *pBottom = ClampInt(nBottom);
  }
  return true;
}

bool CQelText::DrawUtf32(CQelKitImage* pImage, CQelD3DTexture* pTexture, const uint32_t* pText, int* pLeft, int* pTop,
                         int* pRight, int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor,
                         BYTE nOpacity, int nShadowX, int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity,
                         int nLineSpacing, DWORD nFlags, int nSpacingAdj) {
  ClearLastResults();
  // One size may be 0, because FreeType then takes the other for both. The four rectangle pointers
  // are needed even when only drawing, as they carry the input rectangle.
  if (!pText || !pText[0] || (nSizeX == 0 && nSizeY == 0) || !pLeft || !pTop || !pRight || !pBottom) return false;
  CQelTextFont* pFont = FindFont(pFontName);
  if (!pFont) pFont = m_pDefaultFont;
  if (!pFont || !pFont->face.IsLoaded()) return false;
  FT_Face pFace = pFont->face.GetFace();
  // Glyph bitmaps grow with the square of the size: a size beyond any text is refused before
  // FreeType allocates for it.
  if (nSizeX > kMaxSize || nSizeY > kMaxSize) {
    if (m_pLog) m_pLog->Printf("CQelText::DrawUtf32: size %i x %i is too large\n", nSizeX, nSizeY);
    return false;
  }
  // At 72 dpi a point is a pixel, so the sizes are 26.6 pixels: 1024 means 16. The size is kept by
  // the face, which other draws share, so it must be set on each call before metrics or glyphs are
  // read.
  if (FT_Set_Char_Size(pFace, nSizeX, nSizeY, 72, 72) != 0) {
    if (m_pLog) m_pLog->Printf("CQelText::DrawUtf32: size %i x %i cannot be set\n", nSizeX, nSizeY);
    return false;
  }

  // A rectangle with swapped edges is accepted and put in order here; the caller's values are
  // changed only in measure mode.
  long long nRectLeft = std::min(*pLeft, *pRight), nRectRight = std::max(*pLeft, *pRight);
  long long nRectTop = std::min(*pTop, *pBottom), nRectBottom = std::max(*pTop, *pBottom);
  const bool bMeasure = (nFlags & QELTEXT_MEASURE_ONLY) != 0;
  long long nOutLeft = INT_MAX, nOutTop = INT_MAX, nOutRight = INT_MIN, nOutBottom = INT_MIN;

  size_t nLength = Utf32Length(pText);
  int nWidth = ClampInt(nRectRight - nRectLeft);
  if (!LayOut(pFont, pText, nLength, nWidth, nFlags, nSpacingAdj)) return false;
  bool bWrap = !(nFlags & QELTEXT_NO_WRAP);
  bool bWrapOnChars = pFont->bWrapOnChars || (nFlags & QELTEXT_WRAP_ON_CHARS);
  if (!BreakLines(pText, nLength, nWidth, bWrap, bWrapOnChars)) return false;

  const FT_Size_Metrics& metrics = pFace->size->metrics;
  const long long nLineHeight = PixFloor(metrics.ascender - metrics.descender);
  // A given spacing is in pixels. Otherwise it is 1.1 times the face's own line height, converted
  // from 26.6 in the same step: 1280 * 11 / 640 = 22 pixels for a height of 20.
  const long long nSpacing = nLineSpacing ? nLineSpacing : (long long)metrics.height * 11 / 640;
  const bool bBBoxEnds = (nFlags & QELTEXT_BBOX_ENDS) != 0;
  for (Line& line : m_Lines) {
    line.nTop = 0;
    line.nBottom = nLineHeight;
    if (line.bHasGlyphs) {
      long long nPen0 = m_Glyphs[line.nFirst].nPen;
      // A line with glyphs starts at a code above 32, so at least one glyph replaces these extreme
      // starting values.
      long long nLeft = LLONG_MAX, nRight = LLONG_MIN;
      size_t nLast = line.nFirst;
      for (size_t j = line.nFirst; j < line.nEnd; ++j) {
        const Glyph& g = m_Glyphs[j];
        if (g.nCode <= 31) continue;
        nLeft = std::min(nLeft, PixFloor(g.nPen - nPen0 + g.nBearing));
        nRight = std::max(nRight, PixFloor(g.nPen - nPen0 + g.nBearing + g.nWidth));
        nLast = j;
      }
      // Takes the left end from the face's bounding box instead of the glyph, so lines start at
      // the same pen offset whatever their first letter is. DrawLine must use the same xMin for
      // its first pen. The right end can only grow.
      if (bBBoxEnds) {
        nLeft = PixFloor(ScaledBBoxX(pFace, pFace->bbox.xMin));
        nRight = std::max(nRight, PixFloor(m_Glyphs[nLast].nPen - nPen0 + ScaledBBoxX(pFace, pFace->bbox.xMax)));
      }
      line.nLeft = nLeft;
      line.nRight = nRight;
    }
    line.nRight += nShadowX;
    line.nBottom += nShadowY;
  }

  // The first and the last line measured as they will be drawn.
  int nFirstTop = 0, nFirstBottom = ClampInt(nLineHeight);
  int nLastTop = 0, nLastBottom = ClampInt(nLineHeight);
  if (!(nFlags & QELTEXT_FULL_HEIGHT)) {
    if (m_Lines.front().bHasGlyphs && !MeasureInk(pFont, m_Lines.front(), nFlags, &nFirstTop, &nFirstBottom))
      return false;
    if (m_Lines.back().bHasGlyphs && !MeasureInk(pFont, m_Lines.back(), nFlags, &nLastTop, &nLastBottom)) return false;
  }
  const long long nLines = (long long)m_Lines.size();
  // Counts from the first line's y, not from its ink. Three lines at spacing 22 with nLastBottom
  // 18 and a shadow of 1 give 44 + 18 + 1 = 63.
  const long long nBlockHeight = nSpacing * (nLines - 1) + nLastBottom + nShadowY;
  // y of the first line, chosen so that the ink meets the edge or the middle. Centred in rows 0 to
  // 100 with block height 63 and nFirstTop 4: (100 - 59) / 2 - 4 = 16, so the ink runs from 20 to
  // 79. The top flag wins over the bottom flag, and neither means centred.
  long long y0;
  if (nFlags & QELTEXT_VALIGN_TOP)
    y0 = nRectTop - nFirstTop;
  else if (nFlags & QELTEXT_VALIGN_BOTTOM)
    y0 = nRectBottom - nBlockHeight;
  else
    y0 = nRectTop + ((nRectBottom - nRectTop) - (nBlockHeight - nFirstTop)) / 2 - nFirstTop;
  const long long nBlockTop = y0 + nFirstTop, nBlockBottom = y0 + nBlockHeight;
  // The results are stored before drawing starts, so measuring and drawing report the same values.
  m_nLastLines = ClampInt(nLines);
  m_nLastTop = ClampInt(nBlockTop);
  m_nLastBottom = ClampInt(nBlockBottom);
  nOutTop = nBlockTop;
  nOutBottom = nBlockBottom;
  if (nBlockBottom > nRectBottom) m_nLastVertOverflow = 1;

  Target target;
  // An invalid image counts as none. With no target left the call still lays the text out, fills
  // the last results and returns true.
  target.pImage = pImage && pImage->IsValid() ? pImage : nullptr;
  target.pTexture = pTexture;
  target.bClip = (nFlags & QELTEXT_CLIP) != 0;
  target.nClipLeft = nRectLeft;
  target.nClipTop = nRectTop;
  target.nClipRight = nRectRight;
  target.nClipBottom = nRectBottom;
  const bool bDraw = !bMeasure && (target.pImage || target.pTexture);
  const bool bShadow = nShadowX != 0 || nShadowY != 0;

  long long y = y0;
  for (const Line& line : m_Lines) {
    if (line.bHasGlyphs) {
      long long nLineWidth = line.nRight + nShadowX - line.nLeft;
      long long x;
      if (nFlags & QELTEXT_HALIGN_LEFT)
        x = nRectLeft;
      else if (nFlags & QELTEXT_HALIGN_RIGHT)
        x = nRectRight - nLineWidth;
      else
        x = nRectLeft + (nRectRight - nLineWidth - nRectLeft) / 2;
      // Left and right are overwritten by each line with glyphs, so they end up describing the
      // last such line, while nOutLeft and nOutRight collect the widest extent of the block.
      m_nLastLeft = ClampInt(x);
      m_nLastRight = ClampInt(x + nLineWidth);
      nOutLeft = std::min(nOutLeft, x);
      nOutRight = std::max(nOutRight, x + nLineWidth);
      // Only the right end counts: a right-aligned line that runs out at the left is no overflow.
      if (x + nLineWidth > nRectRight) m_nLastHorizOverflow = 1;
      if (bDraw) {
        // The shadow goes first so that the line's own text covers it. A failure in either call
        // ends the draw, with earlier lines already in the target.
        if (bShadow &&
            !DrawLine(pFont, line, ClampInt(x + nShadowX), ClampInt(y + nShadowY), target,
                      Style{nShadowColor, nShadowOpacity}, nFlags, nSpacingAdj))
          return false;
        if (!DrawLine(pFont, line, ClampInt(x), ClampInt(y), target, Style{nColor, nOpacity}, nFlags, nSpacingAdj))
          return false;
      }
    }
    // Stands outside the glyph test, so empty lines move the following text down as well.
    y += nSpacing;
  }
  if (bMeasure) {
    *pLeft = ClampInt(nOutLeft);
    *pTop = ClampInt(nOutTop);
    *pRight = ClampInt(nOutRight);
    *pBottom = ClampInt(nOutBottom);
  }
  return true;
}

// ---- glyph drawing ----

bool CQelText::DrawLine(CQelTextFont* pFont, const Line& line, int x, int y, const Target& target, const Style& style,
                        DWORD nFlags, int nSpacingAdj) {
  FT_Face pFace = pFont->face.GetFace();
  const FT_Int32 nLoadFlags = DrawLoadFlags(nFlags);
  const bool bKerning = FT_HAS_KERNING(pFace);
  // Rounds the ascender just as MeasureInk does, so the measured rows and the drawn rows refer to
  // the same baseline.
  const long long nBaseline = (long long)y + PixFloor(pFace->size->metrics.ascender);

  // Sub-pixel baseline shift that puts the line's most common glyph bottom (or top) on a pixel.
  FT_Pos nShiftY = 0;
  if (nFlags & (QELTEXT_SNAP_BOTTOM | QELTEXT_SNAP_TOP)) {
    std::vector<FT_Pos> edges;
    for (size_t j = line.nFirst; j < line.nEnd; ++j) {
      const Glyph& g = m_Glyphs[j];
      if (g.nCode <= 32) continue;
      if (FT_Load_Glyph(pFace, g.nIndex, nLoadFlags) != 0) return false;
      const FT_Glyph_Metrics& m = pFace->glyph->metrics;
      if (m.height <= 0) continue;
      edges.push_back((nFlags & QELTEXT_SNAP_BOTTOM) ? m.horiBearingY - m.height : m.horiBearingY);
    }
    // Sorting puts equal edges side by side, so one pass over the runs finds the most frequent. On
    // a tie the lowest edge stays, because a later run must be strictly longer to replace it.
    std::sort(edges.begin(), edges.end());
    FT_Pos nEdge = 0;
    size_t nBest = 0;
    for (size_t k = 0; k < edges.size();) {
      size_t n = k;
      while (n < edges.size() && edges[n] == edges[k]) ++n;
      if (n - k > nBest) {
        nBest = n - k;
        nEdge = edges[k];
      }
      k = n;
    }
    // Moves the edge to the nearest whole pixel: 20 gives a shift of -20, while -10 has fraction
    // 54 and gives +10. With no edges nEdge is 0 and nothing shifts.
    FT_Pos nFraction = nEdge & 63;
    nShiftY = nFraction < 32 ? -nFraction : 64 - nFraction;
  }

  // A texture that does not exist leaves the width at 0, which skips the texture part below.
  long long nTexWidth = 0, nTexHeight = 0;
  if (target.pTexture && target.pTexture->Exists()) {
    nTexWidth = target.pTexture->GetXSizeInt();
    nTexHeight = target.pTexture->GetYSizeInt();
  }
  const long long nImgWidth = target.pImage ? target.pImage->GetWidth() : 0;
  const long long nImgHeight = target.pImage ? target.pImage->GetHeight() : 0;
  const BYTE nRed = BYTE(style.nColor), nGreen = BYTE(style.nColor >> 8), nBlue = BYTE(style.nColor >> 16);
  const CQelTextFace& face = pFont->face;

  long long nPen = 0;
  FT_UInt nPrev = 0;
  bool bFirst = true;
  for (size_t j = line.nFirst; j < line.nEnd; ++j) {
    const Glyph& g = m_Glyphs[j];
    if (g.nCode <= 31) continue;
    if (bKerning && nPrev && g.nIndex) {
      FT_Vector delta;
      if (FT_Get_Kerning(pFace, nPrev, g.nIndex, FT_KERNING_DEFAULT, &delta) == 0) nPen += delta.x;
    }
    if (FT_Load_Glyph(pFace, g.nIndex, nLoadFlags) != 0) {
      if (m_pLog) m_pLog->Printf("CQelText::DrawUtf32: glyph %u of U+%04X cannot be loaded\n", g.nIndex, g.nCode);
      return false;
    }
    FT_GlyphSlot pSlot = pFace->glyph;
    if (bFirst) {
      // The line starts at x: the first glyph is moved left by its bearing (or the face's xMin).
      nPen = (long long)x * 64 - ((nFlags & QELTEXT_BBOX_ENDS) ? ScaledBBoxX(pFace, pFace->bbox.xMin) : pSlot->metrics.horiBearingX);
      bFirst = false;
    }
    // The outline takes the fraction of the pen before rendering and gx adds the whole pixels.
    // With x 10 and a bearing of 96 the pen is 640 - 96 = 544, or 8 pixels and 32/64; the shifted
    // ink starts at 2, so gx is 10. Embedded bitmaps have no outline and land on whole pixels.
    if (pSlot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Translate(&pSlot->outline, FT_Pos(nPen & 63), nShiftY);
    if (FT_Render_Glyph(pSlot, FT_RENDER_MODE_NORMAL) != 0) {
      if (m_pLog) m_pLog->Printf("CQelText::DrawUtf32: glyph %u of U+%04X cannot be rendered\n", g.nIndex, g.nCode);
      return false;
    }
    const FT_Bitmap& bm = pSlot->bitmap;
    const long long gx = PixFloor(nPen) + pSlot->bitmap_left;
    // bitmap_top counts upwards from the baseline while y grows downwards, hence the subtraction.
    const long long gy = nBaseline - pSlot->bitmap_top;
    // The pen has to move before the empty-bitmap test below, or spaces would take up no width.
    nPen += pSlot->advance.x + nSpacingAdj;
    nPrev = g.nIndex;
    if (bm.width == 0 || bm.rows == 0 || bm.pitch <= 0 || !bm.buffer) continue;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) continue;

    // The part of the bitmap that lands inside the clip (when asked for).
    long long x0 = gx, y0 = gy, x1 = gx + bm.width - 1, y1 = gy + bm.rows - 1;
    // The clip edges are inclusive, like x1 and y1. Without the flag the text may run out of the
    // rectangle, but not out of the target, as each target clamps again to its own size.
    if (target.bClip) {
      x0 = std::max(x0, target.nClipLeft);
      y0 = std::max(y0, target.nClipTop);
      x1 = std::min(x1, target.nClipRight);
      y1 = std::min(y1, target.nClipBottom);
    }
    auto Coverage = [&](long long px, long long py) -> unsigned {
      const unsigned char* pRow = bm.buffer + size_t(py - gy) * bm.pitch;
      size_t col = size_t(px - gx);
      // Monochrome rows pack eight pixels per byte with the leftmost in the highest bit: column 10
      // is byte 1, mask 0x20.
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) return (pRow[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
      return pRow[col];
    };
    auto Intensity = [&](unsigned c) -> unsigned {
      // Coverage scaled by opacity / 255, so that full coverage at full opacity is the colour itself.
      unsigned t = face.Gamma(c * style.nOpacity / 255);
      // Decides on the value after opacity and gamma, then recomputes from full coverage, so the
      // pixels that stay share one strength and the text opacity still applies.
      if (nFlags & QELTEXT_NO_ANTIALIAS) {
        c = t >= 128 ? 255 : 0;
        t = face.Gamma(c * style.nOpacity / 255);
      }
      return t;
    };

    if (target.pImage) {
      long long ix0 = std::max(x0, 0LL), iy0 = std::max(y0, 0LL);
      long long ix1 = std::min(x1, nImgWidth - 1), iy1 = std::min(y1, nImgHeight - 1);
      for (long long py = iy0; py <= iy1; ++py) {
        BYTE* pRow = target.pImage->GetRow(DWORD(nImgHeight - 1 - py));  // kit rows count from the bottom
        for (long long px = ix0; px <= ix1; ++px) {
          unsigned t = Intensity(Coverage(px, py));
          if (t == 0) continue;
          BYTE* p = pRow + px * 3;
          // Full strength is copied directly, because the division by 256 below would turn 200
          // into 199. At t 128, 200 over 100 gives 49 + 100 = 149, with each part rounded down on
          // its own.
          if (t == 255) {
            p[0] = nBlue;
            p[1] = nGreen;
            p[2] = nRed;
          } else {
            p[0] = BYTE(p[0] * (255 - t) / 256 + nBlue * t / 256);
            p[1] = BYTE(p[1] * (255 - t) / 256 + nGreen * t / 256);
            p[2] = BYTE(p[2] * (255 - t) / 256 + nRed * t / 256);
          }
        }
      }
    }
    if (nTexWidth > 0) {
      long long tx0 = std::max(x0, 0LL), ty0 = std::max(y0, 0LL);
      long long tx1 = std::min(x1, nTexWidth - 1), ty1 = std::min(y1, nTexHeight - 1);
      // A glyph wholly outside must not reach LockRect with an inverted rectangle. The image has
      // been served by now, so nothing else is lost.
      if (tx0 > tx1 || ty0 > ty1) continue;
      // Only the glyph's own texels are locked: the change is the same as under a whole lock.
      RECT r{LONG(tx0), LONG(ty0), LONG(tx1), LONG(ty1)};
      D3DLOCKED_RECT locked;
      if (!target.pTexture->LockRect(&locked, &r, 0)) return false;
      for (long long py = ty0; py <= ty1; ++py) {
        // The locked bits start at the rectangle's top-left texel, so rows and columns are counted
        // from ty0 and tx0, and Pitch steps in bytes.
        uint32_t* pRow = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + (py - ty0) * locked.Pitch);
        for (long long px = tx0; px <= tx1; ++px) {
          unsigned t = Intensity(Coverage(px, py));
          if (t == 0) continue;
          uint32_t old = pRow[px - tx0];
          unsigned r0 = (old >> 16) & 0xFF, g0 = (old >> 8) & 0xFF, b0 = old & 0xFF;
          // Dividing by 255 makes t 255 give the colour exactly, so no special case is needed: 200
          // over 100 at t 128 gives 38300 / 255 = 150. The texture's own alpha is kept in the
          // write below.
          unsigned rN = (nRed * t + r0 * (255 - t)) / 255;
          unsigned gN = (nGreen * t + g0 * (255 - t)) / 255;
          unsigned bN = (nBlue * t + b0 * (255 - t)) / 255;
          pRow[px - tx0] = (old & 0xFF000000u) | (rN << 16) | (gN << 8) | bN;
        }
      }
      target.pTexture->UnlockRect();
    }
  }
  return true;
}
