/*
 * Opens font faces through one shared FreeType library and builds the table that turns glyph
 * coverage into drawn intensity. Both loaders first close the face held so far, start the library
 * if needed and hand their result to Opened, which alone marks the face loaded and raises the
 * open-face count. Unload lowers that count again, and DoneLibrary refuses to release the library
 * until it is back at zero.
 */
#include "render/text/QelTextFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "engine/core/QelLog.h"

FT_LibraryRec_* CQelTextFace::s_pLibrary = nullptr;
int CQelTextFace::s_nOpenFaces = 0;

bool CQelTextFace::InitLibrary() {
  if (s_pLibrary) return true;
  FT_Library pLibrary = nullptr;
  if (FT_Init_FreeType(&pLibrary) != 0) return false;
  s_pLibrary = pLibrary;
  return true;
}

bool CQelTextFace::DoneLibrary() {
  if (!s_pLibrary || s_nOpenFaces > 0) return false;
  FT_Done_FreeType(s_pLibrary);
  s_pLibrary = nullptr;
  return true;
}

bool CQelTextFace::Opened(int nError, const char* pWhat) {
  if (nError != 0 || !m_pFace) {
    if (m_pLog) m_pLog->Printf("CQelTextFace: FreeType error %i opening %s\n", nError, pWhat);
    m_pFace = nullptr;
    return false;
  }
  m_bLoaded = true;
  ++s_nOpenFaces;
  return true;
}

bool CQelTextFace::LoadFromFile(const char* pPath, int nIndex) {
  Unload();
  // A negative index asks FreeType only to count the faces; it is no face to draw with.
  if (!pPath || nIndex < 0 || !InitLibrary()) return Opened(-1, pPath ? pPath : "(null)");
  FT_Face pFace = nullptr;
  int nError = FT_New_Face(s_pLibrary, pPath, nIndex, &pFace);
  m_pFace = pFace;
  return Opened(nError, pPath);
}

bool CQelTextFace::LoadFromMemory(const BYTE* pData, size_t nSize, int nIndex) {
  Unload();
  // FT_Long has only 32 bits on some platforms, so a larger size is refused before the cast could
  // cut it.
  if (!pData || nSize == 0 || nSize > size_t(0x7FFFFFFF) || nIndex < 0 || !InitLibrary())
    return Opened(-1, "font data");
  FT_Face pFace = nullptr;
  int nError = FT_New_Memory_Face(s_pLibrary, pData, FT_Long(nSize), nIndex, &pFace);
  m_pFace = pFace;
  return Opened(nError, "font data");
}

void CQelTextFace::Unload() {
  // A second call ends here, so the count falls once per opened face.
  if (!m_bLoaded) return;
  FT_Done_Face(m_pFace);
  m_pFace = nullptr;
  m_bLoaded = false;
  --s_nOpenFaces;
}

void CQelTextFace::SetGamma(int nGammaThousandths) {
  if (nGammaThousandths <= 0) {
    if (m_pLog)
      m_pLog->Printf("CQelTextFace: gamma %i is not above 0, using %i\n", nGammaThousandths, kDefaultGamma);
    nGammaThousandths = kDefaultGamma;
  }
  m_fGamma = float(nGammaThousandths) / 1000.0f;
  // With gamma 3.0, coverage 32 becomes 127, while 0 and 255 keep their values.
  for (int i = 0; i < 256; ++i)
    m_GammaTable[i] = BYTE(int(255.0 * std::pow(double(i) / 255.0, 1.0 / double(m_fGamma))));
}
