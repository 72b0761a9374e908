// The picture of the mall area under the plots: frame 0 of the image set "GAME_DUMMY_MAPS" holds
// it clean, frame 1 with the plots drawn on it.
#pragma once

class CImage;
class CImageSet;

class CMapBackground {
 public:
  static constexpr int kNameSize = 64;
  static constexpr const char* kSetName = "GAME_DUMMY_MAPS";

  CMapBackground() { Clear(); }
  void Clear();
  // The picture of that name from "MAPS_BACKGROUNDS" (PNG, else JPG, else JP2) into frames 0 and
  // 1; false on any failure.
  bool Set(const char* pName);
  const char* GetName() const { return m_szName; }
  CImage* GetClean() const;
  CImage* GetDrawn() const;

 private:
  // Looked up by name at each use: the set belongs to the image manager.
  static CImageSet* GetSet();

  char m_szName[kNameSize];
};
