// Image scripts (".qvm"): small text programs that build an image of the image kit from a blank
// canvas or another image, drawing further images onto it, recolouring, masking, filtering,
// rotating and resampling it. The first line is "QVM 1.0"; then one command per line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/QelKitImage.h"
#include "platform/QelTypes.h"

class CQelRez;
class CQelText;

class CQelImageScript {
 public:
  // Results of Run below 0.
  enum : int {
    RESULT_NO_SCRIPT = -1,  // no data, under 8 bytes, wrong magic, no second line, nested too deep
    RESULT_BAD_VERSION = -2,
    RESULT_START_NOT_FIRST = -3,
    RESULT_NO_CANVAS = -4,
    RESULT_STARTSIZE_FAILED = -5,
    RESULT_STARTIMAGE_FAILED = -6,
    RESULT_UNKNOWN_COMMAND = -7,
    // The run (with the scripts it ran) would have done more work than a script may; the
    // target image is then left empty.
    RESULT_OVER_BUDGET = -8,
  };
  static constexpr int kMaxLine = 1023;
  static constexpr int kSharedBufferSize = 65536;
  // Scripts drawing scripts nest at most this deep, and one top-level run starts at most
  // kMaxNestedRuns of them, so a script that draws itself ends.
  static constexpr int kMaxNesting = 8;
  static constexpr int kMaxNestedRuns = 64;
  // The work one top-level run may do, nested scripts included, in pixels touched (each weighted
  // by what touching it costs, below): a quarter of a second or so. Every command takes its cost
  // before it starts, so a run over budget stops before the work that would exceed it.
  static constexpr int64_t kWorkBudget = int64_t(256) << 20;
  // Largest source item read.
  static constexpr int kMaxSourceSize = 64 << 20;

  // Runs the script into pImage; new canvases get the image type and bit depth. Returns the
  // number of command lines executed, or one of the results above. A canvas made before a
  // failure stays in the image, except after RESULT_OVER_BUDGET.
  static int Run(CQelRez* pSource, const BYTE* pData, int nSize, CQelKitImage* pImage,
                 int nImageType, int nBitDepth, CQelText* pText, int nLevel);

  // The next line of the script from *ppPos (comments dropped, at most kMaxLine characters);
  // false at the end of the data.
  static bool ReadLine(const char** ppPos, const char* pEnd, std::string* pLine);
  // The next token of a line from *pPos (quotes and backslash escapes); false at its end.
  static bool NextToken(const std::string& sLine, size_t* pPos, std::string* pToken);
  // Equal ignoring ASCII case (command names and words).
  static bool SameWord(const char* a, const char* b);
  // A whole token equal to the word ignoring ASCII case: a NUL inside the token does not end it.
  static bool SameWord(const std::string& sToken, const char* sWord) {
    return sToken.find('\0') == std::string::npos && SameWord(sToken.c_str(), sWord);
  }

 private:
  struct Colour {
    int r, g, b;
  };
  typedef bool (CQelImageScript::*Command)();
  struct CommandEntry {
    const char* sName;
    Command pCommand;
  };
  static const CommandEntry kCommands[];

  // What one top-level run shares with the scripts it runs.
  struct RunState {
    int nNestedRuns = kMaxNestedRuns;
    int64_t nWorkLeft = kWorkBudget;
    bool bOverBudget = false;
  };
  // The weights of a pixel touched, about what it costs next to the others.
  enum : int64_t {
    kCostNew = 5,        // a canvas or plane made
    kCostPixel = 15,     // read or written once
    kCostNear = 60,      // a pixel and its eight neighbours, each maybe set
    kCostDraw = 20,      // drawn from a source
    kCostDecode = 20,    // decoded from a source item
    kCostFilter = 120,   // a 3 x 3 convolution
    kCostNearest = 30,   // a sample: nearest pixel,
    kCostBilinear = 50,  // four pixels,
    kCostCubic = 120,    // sixteen pixels
    kCostAverage = 10,   // a source pixel averaged into a smaller picture
    kCostGlyph = 4,      // a glyph pixel laid out or drawn
  };

  CQelImageScript(CQelRez* pSource, CQelKitImage* pImage, int nImageType, int nBitDepth,
                  CQelText* pText, int nLevel, RunState* pRun);
  static int RunNested(CQelRez* pSource, const BYTE* pData, int nSize, CQelKitImage* pImage,
                       int nImageType, int nBitDepth, CQelText* pText, int nLevel, RunState* pRun);
  // Takes nPixels x nWeight from the run's budget; false (and the run over budget) when it would
  // run out.
  bool Afford(int64_t nPixels, int64_t nWeight);
  // The weight of one sample by that interpolation.
  static int64_t SampleCost(int nInterpolation);
  int Execute(const char* pPos, const char* pEnd);

  // Parameter readers: each takes the next token of the current line.
  bool ReadToken(std::string* pToken) { return NextToken(m_sLine, &m_nPos, pToken); }
  bool ReadInt(int* pValue);
  bool ReadByte(int* pValue);
  bool ReadBool(bool* pValue);
  bool ReadColour(Colour* pColour);
  // A word of the list (ignoring case) as its 1-based position.
  bool ReadNamed(const char* const* pNames, int nNames, int* pValue);
  bool ReadOverflow(int* pValue);
  bool ReadInterpolation(int* pValue);
  // Four integers (inclusive), stored only when all four are read: ordered, then clamped into
  // 0..nMaxRight and 0..nMaxBottom.
  bool ReadRect(RECT* pRect, LONG nMaxRight, LONG nMaxBottom);
  bool ReadCanvasRect(RECT* pRect) { return ReadRect(pRect, Width() - 1, Height() - 1); }
  RECT CanvasRect() const { return RECT{0, 0, Width() - 1, Height() - 1}; }

  // Reads and decodes a source image by name; nested scripts only when bAllowScript.
  bool ReadSource(const std::string& sName, bool bAllowScript, CQelKitImage* pOut);

  LONG Width() const { return LONG(m_pImage->GetWidth()); }
  LONG Height() const { return LONG(m_pImage->GetHeight()); }
  // Canvas access with y from the top.
  RGBQUAD Get(LONG x, LONG y) const { return m_pImage->GetPixelColor(x, Height() - 1 - y); }
  void Set(LONG x, LONG y, RGBQUAD c) { m_pImage->SetPixelColor(x, Height() - 1 - y, c); }
  static bool Matches(const RGBQUAD& c, const Colour& k) {
    return c.rgbRed == k.r && c.rgbGreen == k.g && c.rgbBlue == k.b;
  }
  static RGBQUAD Quad(const Colour& c) { return RGBQUAD{BYTE(c.b), BYTE(c.g), BYTE(c.r), 0}; }

  // Commands (QelImageScriptCommands.cpp).
  bool CmdStartSize();
  bool CmdStartImage();
  bool CmdDraw();
  bool CmdDrawTrans();
  bool CmdDrawAltMask();
  bool CmdFill();
  bool CmdSetIfColor();
  bool CmdSetIfNotColor();
  bool CmdSetIfColorAndOnEdge();
  bool CmdSetIfColorAndNearColor();
  bool CmdRotateLeft();
  bool CmdRotateRight();
  bool CmdRotate180();
  bool CmdFlip();
  bool CmdMirror();
  bool CmdFlipInRegion();
  bool CmdMirrorInRegion();
  bool CmdRecolorRange();
  bool CmdResample();
  bool CmdResamplePercent();
  bool CmdTranslate();
  bool CmdRotate();
  bool CmdCreateMask();
  bool CmdFillMask();
  bool CmdSetMaskIfColor();
  bool CmdComputeMaskFromColor();
  bool CmdGrayscale();
  bool CmdFilter3();
  bool CmdOutline();
  bool CmdMakeTransparent();
  bool CmdLight();
  bool CmdGamma();
  bool CmdText();

  // The parameters of a text command, after the script and before the info file's overrides.
  struct TextParams {
    std::string sText;  // the text id, or the text itself
    RECT rect{};
    std::string sFont;
    int nSizeX = 0, nSizeY = 0;
    Colour colour{255, 255, 255};
    int nOpacity = 85;
    int nShadowX = 0, nShadowY = 0;
    Colour shadow{0, 0, 0};
    int nShadowOpacity = 127;
    int nLineSpacing = 0;
    std::string sHoriz, sVert, sWrap, sNoAntiAlias;
    int nSpacingAdj = 0;
  };
  // Scale-to-fit measures at most this often.
  static constexpr int kMaxFitSteps = 256;
  bool DrawText(TextParams* pParams, bool bRaw);
  // Draws (or with the measure flag measures) the text by id, or raw.
  bool TextCall(const TextParams& p, bool bRaw, int* pLeft, int* pTop, int* pRight, int* pBottom,
                DWORD nFlags);

  // Shared by the commands.
  bool SetIfColor(bool bMatch, bool bEdgeOnly);
  bool ResampleTo(int64_t nWidth, int64_t nHeight);
  // Draws a source onto the canvas (draw, drawtrans, drawaltmask): pMask gives the alpha when set,
  // pTrans the colour to skip.
  void DrawSource(const CQelKitImage& src, const CQelKitImage* pMask, LONG x, LONG y,
                  const RECT& srcRect, bool bCopyAlpha, bool bAlphaMax, bool bAlphaBlend,
                  const Colour* pTrans);
  bool ReadDrawTail(const CQelKitImage& src, bool* pCopyAlpha, RECT* pSrcRect);

  CQelRez* m_pSource;
  CQelKitImage* m_pImage;
  int m_nImageType;
  int m_nBitDepth;
  CQelText* m_pText;
  int m_nLevel;
  RunState* m_pRun;
  std::string m_sLine;
  size_t m_nPos = 0;
};
