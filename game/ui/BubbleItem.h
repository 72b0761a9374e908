// One frame of a speech bubble: an image set whose frame 0 is the clean bubble and frame 1 the
// working copy the text is drawn into, the text's rectangle in the picture, the bubble's place on
// the screen, and the close or continue button it may carry.
#pragma once

#include <string>

#include "game/shell/TextStyle.h"
#include "platform/QelTypes.h"

class CImage;
class CImageSet;

enum : int {
  BUBBLEBUTTON_NONE = 0,
  BUBBLEBUTTON_CLOSE = 1,
  BUBBLEBUTTON_CONTINUE = 2,
};

class CBubbleItem {
 public:
  static constexpr int kNameSize = 128;
  static constexpr const char* kCloseButton = "GAME_BUTTONS_BUBBLES_CLOSE";
  static constexpr const char* kContinueButton = "GAME_BUTTONS_BUBBLES_CONTINUE";

  CBubbleItem() { Clear(); }
  void Clear();
  // Stores the set's name (127 characters at most), the text rectangle and the place.
  bool Init(const char* pImageSet, int nLeft, int nTop, int nRight, int nBottom, int x, int y);
  void Release() { Clear(); }

  CImageSet* GetImageSet() const;
  CImage* GetCleanImage() const;
  CImage* GetWorkImage() const;
  // The text laid out in the style (without clipping) lies inside the text rectangle.
  bool TextFits(const char* pText, const CTextStyle& style) const;
  // Shrinks a copy of the style by nStep down to nFloor until the text fits; a text that does not
  // fit even then is cut after a whole character and ends in an ellipsis, so nothing is drawn
  // outside the bubble. Then the clean frame is copied over the working one and the text drawn
  // into it. The size and the text drawn are kept (GetLaidOutSize, GetLaidOutText).
  bool LayoutText(const char* pText, const CTextStyle& style, int nStep, int nFloor);
  // A close (kind 1) or continue (kind 2) button at the text rectangle's lower right corner in
  // the play screen's GUI controls; kind 0 needs no button. False outside the play screen.
  bool CreateButton(int nKind, int nCommand, int nControlId, int dx, int dy, int nShowDelay);
  // Where the button of a kind stands on the screen.
  void GetButtonPlace(int nKind, int* pX, int* pY) const;
  // The text rectangle at the bubble's place (edges inclusive) holds the point.
  bool HitTest(int x, int y) const;

  int GetLaidOutSize() const { return m_nLaidOutSize; }
  const std::string& GetLaidOutText() const { return m_sLaidOut; }

  char m_szImageSet[kNameSize];
  RECT m_TextRect;
  int m_nX;
  int m_nY;
  int m_nDepth;
  int m_nButtonKind;
  int m_nLineCount;

 private:
  int m_nLaidOutSize;
  std::string m_sLaidOut;
};
