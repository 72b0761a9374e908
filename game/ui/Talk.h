// One conversation of a talk file: its lines in file order, the order they are said in (shuffled
// once from a seed, so a saved seed gives the same order again), the next line to say, and how
// the talk is spoken (mood, side, red text, looping).
#pragma once

#include <cstdint>
#include <string>

class CQelInfoEntry;

enum : int {
  TALKMOOD_NORMAL = 0,
  TALKMOOD_LOOKING = 1,
  TALKMOOD_HAPPY = 2,
  TALKMOOD_CONCERNED = 3,
};

enum : int {
  TALKSIDE_RIGHT = 0,
  TALKSIDE_LEFT = 1,
};

struct CTalkLine {
  static constexpr int kTextSize = 514;
  static constexpr int kMaxLength = 511;
  char szText[kTextSize];
  int32_t nFontAdjX;
  int32_t nFontAdjY;
};

class CTalk {
 public:
  static constexpr int kMaxLines = 64;
  static constexpr int kIdSize = 64;

  CTalk() { Clear(); }
  // No lines; the red flag is set until a file says otherwise.
  void Clear();
  // The section's lines ("text1", "text2", ... up to 64, stopping at the first missing or empty
  // one) and keys. Problems are logged with the file's name and the section; false when the
  // section has no first line (it is not a talk).
  bool Read(const CQelInfoEntry& entry, const char* pSection, const char* pFile, int nSeed);
  // False for a null text or when 64 lines are held; a text is cut to 511 characters.
  bool AddLine(const char* pText, int nAdjX, int nAdjY);
  // The lines in the order the seed gives (file order for a seed of 0 or fewer than two lines).
  void Shuffle(int nSeed);
  // The line at the cursor, and the cursor moves on (round again when the talk loops); null
  // past the end.
  const CTalkLine* NextLine();
  const CTalkLine* GetFirstLine() const;
  // The first line's text replaced (cut to 511 characters); false without lines.
  bool SetFirstLineText(const char* pText);
  const CTalkLine* GetLine(int nOrder) const;

  const char* GetId() const { return m_szId; }
  int GetLineCount() const { return m_nLineCount; }

  // The run state a saved game keeps: cursor, loop, mood, side, seed, red flag.
  char m_szId[kIdSize];
  int m_nCursor;
  int m_nLoop;
  int m_nMood;
  int m_nSide;
  int m_nSeed;
  int m_nRed;

 private:
  CTalkLine m_aLines[kMaxLines];
  int m_nLineCount;
  // Index of the line said at each place of the order.
  uint8_t m_anOrder[kMaxLines];
};

// The order of n lines for a seed: the seed's own 15-bit generator fills a shuffle bag, so the
// game's other random numbers are not touched and a seed always gives the same order.
void TalkShuffleOrder(int nSeed, int nCount, uint8_t* pOrder);
