// CQelTextFace: one FreeType face of the text system and its coverage-to-intensity gamma table,
// plus the process-wide FreeType library the faces are opened with. FreeType stays behind this
// header: callers see the face only as an opaque handle.
#pragma once

#include <cstddef>

#include "platform/QelTypes.h"

class CQelLog;
struct FT_FaceRec_;
struct FT_LibraryRec_;

class CQelTextFace {
 public:
  static constexpr int kDefaultGamma = 3000;

  CQelTextFace() = default;
  ~CQelTextFace() { Unload(); }
  CQelTextFace(const CQelTextFace&) = delete;
  CQelTextFace& operator=(const CQelTextFace&) = delete;

  void SetLog(CQelLog* pLog) { m_pLog = pLog; }

  // Opens face nIndex of a font file on disk, or of a font file held in memory (the bytes must
  // outlive the face). The library is started on demand. False, with a log line, on failure.
  bool LoadFromFile(const char* pPath, int nIndex);
  bool LoadFromMemory(const BYTE* pData, size_t nSize, int nIndex);
  void Unload();
  bool IsLoaded() const { return m_bLoaded; }
  FT_FaceRec_* GetFace() const { return m_pFace; }

  // gamma x 1000; table[i] = (int)(255 x (i / 255) ^ (1 / gamma)), truncated. A value of 0 or
  // less cannot be raised to, so it is logged and the default is used.
  void SetGamma(int nGammaThousandths);
  float GetGamma() const { return m_fGamma; }
  BYTE Gamma(unsigned nCoverage) const { return m_GammaTable[nCoverage & 0xFF]; }

  // The process-wide library: started once, released only while no face is open (releasing it
  // would free the open faces under their owners).
  static bool InitLibrary();
  static bool DoneLibrary();
  static bool IsLibraryInitialized() { return s_pLibrary != nullptr; }

 private:
  bool Opened(int nError, const char* pWhat);

  FT_FaceRec_* m_pFace = nullptr;
  bool m_bLoaded = false;
  float m_fGamma = 0.0f;
  BYTE m_GammaTable[256] = {};
  CQelLog* m_pLog = nullptr;

  static FT_LibraryRec_* s_pLibrary;
  static int s_nOpenFaces;
};
