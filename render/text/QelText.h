// CQelText: the text renderer. It loads the fonts that the game's info file lists (from the
// archives or from the system font folder), lays UTF-8 text out inside a rectangle (kerning,
// forced and automatic line breaks, alignment, an optional drop shadow) and draws it with
// gamma-corrected anti-aliasing into an image of the image kit or into a texture, or only
// measures it. The results of the last draw stay readable until the next one, so callers can
// tell whether a text fits.
//
// Units: font sizes and the spacing adjustment are 26.6 fixed point (a size of 1280 draws
// 20-pixel glyphs); rectangles, offsets and line spacing are pixels. Colours have red in the
// low byte (0x00BBGGRR); opacity 255 is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/QelLinkedList.h"
#include "render/text/QelTextFace.h"
#include "platform/QelTypes.h"

class CQelD3DTexture;
class CQelInfo;
class CQelKitImage;
class CQelLog;
class CQelRez;

// Layout flags of the draw calls.
enum : DWORD {
  QELTEXT_VALIGN_TOP = 0x1,         // neither top nor bottom: centred vertically
  QELTEXT_VALIGN_BOTTOM = 0x2,
  QELTEXT_HALIGN_LEFT = 0x4,        // neither left nor right: centred horizontally
  QELTEXT_HALIGN_RIGHT = 0x8,
  QELTEXT_NO_WRAP = 0x10,           // only forced line breaks
  QELTEXT_WRAP_ON_CHARS = 0x20,     // lines may break after any character
  QELTEXT_MEASURE_ONLY = 0x40,      // the rectangle returns the text's bounds; nothing is drawn
  QELTEXT_HINTING = 0x80,           // glyphs are hinted for measuring and drawing
  QELTEXT_SNAP_BOTTOM = 0x100,      // baseline moved so the line's most common glyph bottom is on a pixel
  QELTEXT_SNAP_TOP = 0x200,         // the same with the most common glyph top
  QELTEXT_FULL_HEIGHT = 0x400,      // lines measure ascender to descender instead of their ink
  QELTEXT_CLIP = 0x800,             // pixels outside the rectangle are not drawn
  QELTEXT_BBOX_ENDS = 0x1000,       // line ends use the font's bounding box
  QELTEXT_NO_ANTIALIAS = 0x2000,
};

// One loaded font of the text system.
struct CQelTextFont : CQelLinkNode {
  // The font file when it was read from the archive. Declared before the face, so that the face
  // that reads from it is closed first.
  std::unique_ptr<char[]> pData;
  size_t nDataSize = 0;
  CQelTextFace face;
  std::string sName;
  bool bWrapOnChars = false;
};

class CQelText {
 public:
  // The font folder when none is given: Debian's TrueType folder (the fonts of fonts-dejavu-core
  // are "dejavu/DejaVuSans.ttf" below it).
  static constexpr const char* kDefaultFontFolder = "/usr/share/fonts/truetype/";
  // The largest font size drawn (26.6): 1024-pixel glyphs.
  static constexpr int kMaxSize = 1024 * 64;

  CQelText();
  ~CQelText();
  CQelText(const CQelText&) = delete;
  CQelText& operator=(const CQelText&) = delete;

  // The log of the load and draw lines; null for none.
  void SetLog(CQelLog* pLog) { m_pLog = pLog; }
  CQelLog* GetLog() const { return m_pLog; }

  // Stores the info file and the archive source (neither owned) and the font folder (null: the
  // default folder); with bLoadFontsNow loads the default fonts, then the others. False when
  // already initialised.
  bool Init(CQelInfo* pInfo, CQelRez* pRez, const char* pFontFolder, bool bLoadFontsNow);
  // Deletes every font and clears the state.
  void Term();
  bool IsInitialized() const { return m_bInitialized; }

  // Loads the "font" entries of the info file that are marked "default" (bLoadDefaultFonts) or
  // those that are not. True without an info file; false when it has no "font" entries.
  bool LoadFontsFromInfoFile(bool bLoadDefaultFonts);
  // Opens a font (a system font from the font folder, else from the archive source, else from
  // disk under the name as given) and appends it to the font list; null on failure.
  CQelTextFont* AddFont(const char* pFile, const char* pName, bool bSystem, int nIndex, bool bWrapOnChars,
                        int nGamma);
  // The first font whose name equals pName ignoring ASCII case; null when none.
  CQelTextFont* FindFont(const char* pName) const;
  CQelTextFont* GetDefaultFont() const { return m_pDefaultFont; }
  const char* GetFontFolder() const { return m_sFontFolder.c_str(); }
  CQelInfo* GetInfo() const { return m_pInfo; }
  CQelRez* GetRez() const { return m_pRez; }

  // Lays out and draws UTF-8 text into the image and/or the texture (either may be null; with
  // neither the text is only laid out). The rectangle is inclusive; with QELTEXT_MEASURE_ONLY it
  // returns the bounds of the laid-out text. pFontName null or unknown: the default font.
  // False for invalid UTF-8, empty text, both sizes 0, no usable font, no line, or a glyph that
  // cannot be loaded (the lines drawn until then stay drawn).
  bool Draw(CQelKitImage* pImage, CQelD3DTexture* pTexture, const char* pText, int* pLeft, int* pTop, int* pRight,
            int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor, BYTE nOpacity, int nShadowX,
            int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity, int nLineSpacing, DWORD nFlags,
            int nSpacingAdj);
  // The same for 0-terminated UTF-32 text.
  bool DrawUtf32(CQelKitImage* pImage, CQelD3DTexture* pTexture, const uint32_t* pText, int* pLeft, int* pTop,
                 int* pRight, int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor,
                 BYTE nOpacity, int nShadowX, int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity,
                 int nLineSpacing, DWORD nFlags, int nSpacingAdj);
  bool DrawToImage(CQelKitImage* pImage, const char* pText, int* pLeft, int* pTop, int* pRight, int* pBottom,
                   const char* pFontName, int nSizeX, int nSizeY, DWORD nColor, BYTE nOpacity, int nShadowX,
                   int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity, int nLineSpacing, DWORD nFlags,
                   int nSpacingAdj);
  bool DrawToTexture(CQelD3DTexture* pTexture, const char* pText, int* pLeft, int* pTop, int* pRight,
                     int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor, BYTE nOpacity,
                     int nShadowX, int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity, int nLineSpacing,
                     DWORD nFlags, int nSpacingAdj);
  // The text is the "val" of the info file's "text" entry whose "id" is pTextId.
  bool DrawTextIdToImage(CQelKitImage* pImage, const char* pTextId, int* pLeft, int* pTop, int* pRight,
                         int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor, BYTE nOpacity,
                         int nShadowX, int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity, int nLineSpacing,
                         DWORD nFlags, int nSpacingAdj);
  bool DrawTextIdToTexture(CQelD3DTexture* pTexture, const char* pTextId, int* pLeft, int* pTop, int* pRight,
                           int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor,
                           BYTE nOpacity, int nShadowX, int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity,
                           int nLineSpacing, DWORD nFlags, int nSpacingAdj);

  // Results of the last draw.
  int GetLastLineCount() const { return m_nLastLines; }
  bool GetLastHorizOverflow() const { return m_nLastHorizOverflow != 0; }
  bool GetLastVertOverflow() const { return m_nLastVertOverflow != 0; }
  int GetLastLeft() const { return m_nLastLeft; }    // of the last line drawn
  int GetLastRight() const { return m_nLastRight; }  // of the last line drawn
  int GetLastTop() const { return m_nLastTop; }      // of the text block
  int GetLastBottom() const { return m_nLastBottom; }

  // The process-wide FreeType library (started once; see CQelTextFace).
  static bool InitLibrary() { return CQelTextFace::InitLibrary(); }
  static bool DoneLibrary() { return CQelTextFace::DoneLibrary(); }

 private:
  struct Glyph;
  struct Line;
  struct Target;
  struct Style;

  bool DrawTextId(CQelKitImage* pImage, CQelD3DTexture* pTexture, const char* pTextId, int* pLeft, int* pTop,
                  int* pRight, int* pBottom, const char* pFontName, int nSizeX, int nSizeY, DWORD nColor,
                  BYTE nOpacity, int nShadowX, int nShadowY, DWORD nShadowColor, BYTE nShadowOpacity,
                  int nLineSpacing, DWORD nFlags, int nSpacingAdj);
  bool LayOut(CQelTextFont* pFont, const uint32_t* pText, size_t nLength, int nWidth, DWORD nFlags,
              int nSpacingAdj);
  bool BreakLines(const uint32_t* pText, size_t nLength, int nWidth, bool bWrap, bool bWrapOnChars);
  bool MeasureInk(CQelTextFont* pFont, const Line& line, DWORD nFlags, int* pTop, int* pBottom);
  bool DrawLine(CQelTextFont* pFont, const Line& line, int x, int y, const Target& target, const Style& style,
                DWORD nFlags, int nSpacingAdj);
  void ClearLastResults();
  void DeleteFonts();

  CQelLinkedList m_Fonts;
  CQelInfo* m_pInfo = nullptr;
  CQelRez* m_pRez = nullptr;
  CQelTextFont* m_pDefaultFont = nullptr;
  std::string m_sFontFolder;
  bool m_bInitialized = false;

  int m_nLastLines = 0;
  BYTE m_nLastHorizOverflow = 0;
  BYTE m_nLastVertOverflow = 0;
  int m_nLastLeft = 0;
  int m_nLastRight = 0;
  int m_nLastTop = 0;
  int m_nLastBottom = 0;

  CQelLog* m_pLog = nullptr;

  // Scratch of the layout, kept between draws so that drawing does not allocate.
  std::vector<Glyph> m_Glyphs;
  std::vector<Line> m_Lines;
  std::vector<uint32_t> m_Utf32;
};
