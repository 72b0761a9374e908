// The bar across the bottom of the play screen with its buttons: the mall directory in the
// sandbox, and the next area once the career opens it.
#pragma once

class CSaveReader;
class CSaveWriter;

enum : int {
  CMD_BOTTOMBAR_MALL_DIRECTORY = 45307,
  CMD_BOTTOMBAR_NEXT_AREA = 45278,
};

class CBottomBar {
 public:
  static constexpr int kDepth = 1000507;

  void Reset();
  void Term();
  bool AddNextAreaButton(bool bBlink);
  bool AddMallDirectoryButton(bool bBlink);
  void RemoveNextAreaButton();
  static void AddBackground();
  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

  bool IsShown() const { return m_bShown; }
  bool IsNextAreaShown() const { return m_bNextAreaShown; }

 private:
  bool m_bShown = false;
  bool m_bNextAreaShown = false;
};

extern CBottomBar g_BottomBar;
