// Routing of mouse input through the container, hover and press bookkeeping, capacity, removal
// and the release of a press whose button-up was lost.
#include <gtest/gtest.h>

#include <memory>

#include "tests/gui/GuiFixture.h"

namespace {

using CtrlMgr = GuiFixture;

TEST_F(CtrlMgr, RoutesPressAndReleaseToTheControlUnderTheMouse) {
  CRecordingCtrl a(1, 10, 10, 49, 29);
  ASSERT_TRUE(m_Mgr.Add(&a, false));
  EXPECT_EQ(a.GetOwnerWnd(), m_hWnd);  // given the container's window

  EXPECT_TRUE(Click(20, 15));
  EXPECT_EQ(a.m_sCalls, "P+ D10,5 U10,5 ");
  EXPECT_EQ(m_Mgr.GetPressedCtrl(), &a);  // until the next press or the release in Update
  EXPECT_TRUE(a.HasFlag(GUICTRL_PRESSED));

  // Pressed, then released outside: the control's up is not called and the press is dropped.
  a.m_sCalls.clear();
  EXPECT_TRUE(m_Mgr.OnLButtonDown(MK_LBUTTON, 49, 29));
  EXPECT_FALSE(m_Mgr.OnLButtonUp(0, 50, 29));
  EXPECT_EQ(a.m_sCalls, "P- P+ D39,19 P- ");
  EXPECT_EQ(m_Mgr.GetPressedCtrl(), nullptr);
  EXPECT_FALSE(a.HasFlag(GUICTRL_PRESSED));

  // Nothing under the point; no pressed control for an up; no right-button up routing.
  EXPECT_FALSE(m_Mgr.OnLButtonDown(MK_LBUTTON, 5, 5));
  EXPECT_FALSE(m_Mgr.OnLButtonUp(0, 20, 15));
  a.m_sCalls.clear();
  EXPECT_TRUE(m_Mgr.OnRButtonDown(MK_RBUTTON, 10, 10));
  EXPECT_EQ(a.m_sCalls, "P+ R0,0 ");

  // The control's own answer is the result.
  a.m_bResult = false;
  EXPECT_FALSE(m_Mgr.OnLButtonDown(MK_LBUTTON, 10, 10));
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(CtrlMgr, OverlappingControlsTheFirstAddedWins) {
  CRecordingCtrl first(1, 0, 0, 99, 99), second(2, 50, 50, 149, 149);
  ASSERT_TRUE(m_Mgr.Add(&second, false) && m_Mgr.Add(&first, false));
  EXPECT_EQ(m_Mgr.HitTest(60, 60), &second);
  EXPECT_EQ(m_Mgr.HitTest(10, 10), &first);
  EXPECT_EQ(m_Mgr.HitTest(149, 149), &second);  // edges inclusive
  EXPECT_EQ(m_Mgr.HitTest(150, 150), nullptr);
  Click(60, 60);
  EXPECT_EQ(first.m_sCalls, "");
  EXPECT_EQ(second.m_sCalls, "P+ D10,10 U10,10 ");
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(CtrlMgr, DisabledAndBlockedControlsConsumeInputWithoutBeingCalled) {
  struct Case {
    DWORD nFlags;
    bool bMoveConsumed;
    const char* pMoveCalls;
  };
  const Case cases[] = {
      {GUICTRL_HOVER_TRACK | GUICTRL_DISABLED, true, ""},
      {GUICTRL_HOVER_TRACK | GUICTRL_INPUT_BLOCKED, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nFlags);
    CRecordingCtrl a(1, 0, 0, 9, 9, c.nFlags);
    ASSERT_TRUE(m_Mgr.Add(&a, false));
    EXPECT_EQ(m_Mgr.OnMouseMove(0, 5, 5), c.bMoveConsumed);
    EXPECT_TRUE(m_Mgr.OnLButtonDown(MK_LBUTTON, 5, 5));
    EXPECT_TRUE(m_Mgr.OnRButtonDown(MK_RBUTTON, 5, 5));
    EXPECT_EQ(a.m_sCalls, c.pMoveCalls);
    EXPECT_EQ(m_Mgr.GetPressedCtrl(), nullptr);
    EXPECT_FALSE(a.HasFlag(GUICTRL_HOVERED));
    m_Mgr.RemoveAll();
  }

  // Blocked after the press: the release is consumed and the control stays pressed.
  CRecordingCtrl b(2, 0, 0, 9, 9);
  ASSERT_TRUE(m_Mgr.Add(&b, false));
  m_Mgr.OnLButtonDown(MK_LBUTTON, 1, 1);
  b.SetFlags(GUICTRL_INPUT_BLOCKED);
  b.m_sCalls.clear();
  EXPECT_TRUE(m_Mgr.OnLButtonUp(0, 1, 1));
  EXPECT_EQ(b.m_sCalls, "");
  EXPECT_EQ(m_Mgr.GetPressedCtrl(), &b);
  // A disabled control cannot become the pressed one.
  b.m_nFlags = GUICTRL_DISABLED;
  m_Mgr.SetPressedCtrl(nullptr);
  m_Mgr.SetPressedCtrl(&b);
  EXPECT_EQ(m_Mgr.GetPressedCtrl(), nullptr);
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(CtrlMgr, HoverIsEnteredOnceAndEndsOnLeavingOrAClick) {
  CRecordingCtrl a(1, 0, 0, 9, 9), keep(2, 20, 0, 29, 9, GUICTRL_HOVER_TRACK | GUICTRL_KEEP_HOVER);
  CRecordingCtrl plain(3, 40, 0, 49, 9, 0);
  ASSERT_TRUE(m_Mgr.Add(&a, false) && m_Mgr.Add(&keep, false) && m_Mgr.Add(&plain, false));

  EXPECT_TRUE(m_Mgr.OnMouseMove(0, 1, 2));
  EXPECT_TRUE(m_Mgr.OnMouseMove(0, 3, 4));
  EXPECT_EQ(a.m_sCalls, "M1,2 N1 M3,4 ");
  EXPECT_EQ(m_Mgr.GetHoverCtrl(), &a);
  EXPECT_TRUE(a.HasFlag(GUICTRL_HOVERED));

  // Off every control: the hover ends; false since nothing is under the mouse.
  EXPECT_FALSE(m_Mgr.OnMouseMove(0, 15, 5));
  EXPECT_FALSE(a.HasFlag(GUICTRL_HOVERED));
  EXPECT_EQ(m_Mgr.GetHoverCtrl(), nullptr);
  EXPECT_EQ(m_Mgr.GetCtrlUnderMouse(), nullptr);

  // A control without hover tracking is under the mouse but never hovered.
  EXPECT_TRUE(m_Mgr.OnMouseMove(0, 45, 5));
  EXPECT_EQ(m_Mgr.GetCtrlUnderMouse(), &plain);
  EXPECT_EQ(m_Mgr.GetHoverCtrl(), nullptr);

  // A click ends the hover unless the control keeps it.
  m_Mgr.OnMouseMove(0, 5, 5);
  Click(5, 5);
  EXPECT_FALSE(a.HasFlag(GUICTRL_HOVERED));
  EXPECT_EQ(m_Mgr.GetHoverCtrl(), nullptr);
  m_Mgr.OnMouseMove(0, 25, 5);
  Click(25, 5);
  EXPECT_TRUE(keep.HasFlag(GUICTRL_HOVERED));
  EXPECT_EQ(m_Mgr.GetHoverCtrl(), &keep);
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(CtrlMgr, AddRefusesNullNoIdDuplicatesAndThe129thControl) {
  std::vector<std::unique_ptr<CRecordingCtrl>> ctrls;
  for (int i = 0; i < CQelGuiCtrlMgr::kMaxCtrls; ++i) {
    ctrls.push_back(std::make_unique<CRecordingCtrl>(i, i, 0, i, 0));
    ASSERT_TRUE(m_Mgr.Add(ctrls.back().get(), false)) << i;
  }
  CRecordingCtrl extra(500, 0, 0, 1, 1);
  EXPECT_FALSE(m_Mgr.Add(&extra, true));
  EXPECT_FALSE(extra.HasFlag(GUICTRL_OWNED));  // refused: still the caller's
  EXPECT_EQ(m_Mgr.GetCount(), CQelGuiCtrlMgr::kMaxCtrls);
  EXPECT_EQ(m_Mgr.HitTest(127, 0), ctrls[127].get());

  m_Mgr.RemoveAll();
  CRecordingCtrl noId(-1, 0, 0, 1, 1);
  EXPECT_FALSE(m_Mgr.Add(&noId, false));
  EXPECT_FALSE(m_Mgr.Add(nullptr, false));
  ASSERT_TRUE(m_Mgr.Add(&extra, false));
  EXPECT_FALSE(m_Mgr.Add(&extra, true));
  EXPECT_EQ(m_Mgr.GetCount(), 1);

  // A control with a window of its own keeps it.
  CRecordingCtrl own(7, 0, 0, 1, 1);
  HWND hOther = reinterpret_cast<HWND>(&own);
  own.SetOwnerWnd(hOther);
  ASSERT_TRUE(m_Mgr.Add(&own, false));
  EXPECT_EQ(own.GetOwnerWnd(), hOther);
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(CtrlMgr, RemovalForgetsReferencesAndDeletesOwnedControls) {
  bool bOwnedGone = false, bPlainGone = false;
  auto* pOwned = new CRecordingCtrl(1, 0, 0, 9, 9, GUICTRL_HOVER_TRACK, &bOwnedGone);
  CRecordingCtrl plain(2, 20, 0, 29, 9, GUICTRL_HOVER_TRACK, &bPlainGone);
  CRecordingCtrl third(3, 40, 0, 49, 9);
  ASSERT_TRUE(m_Mgr.Add(pOwned, true) && m_Mgr.Add(&plain, false) && m_Mgr.Add(&third, false));
  EXPECT_EQ(m_Mgr.FindById(2), &plain);
  EXPECT_EQ(m_Mgr.FindById(9), nullptr);

  // The pressed and hovered control goes: the press ends, and the next button-up is not routed.
  m_Mgr.OnMouseMove(0, 25, 5);
  m_Mgr.OnLButtonDown(MK_LBUTTON, 25, 5);
  plain.m_sCalls.clear();
  EXPECT_TRUE(m_Mgr.RemoveById(2));
  EXPECT_EQ(plain.m_sCalls, "P- ");
  EXPECT_EQ(m_Mgr.GetPressedCtrl(), nullptr);
  EXPECT_EQ(m_Mgr.GetHoverCtrl(), nullptr);
  EXPECT_EQ(m_Mgr.GetCtrlUnderMouse(), nullptr);
  EXPECT_FALSE(m_Mgr.OnLButtonUp(0, 25, 5));
  EXPECT_FALSE(bPlainGone);
  EXPECT_FALSE(m_Mgr.Remove(&plain));
  EXPECT_FALSE(m_Mgr.RemoveById(2));

  // The gap closes; iteration goes on past a control removed under it.
  EXPECT_EQ(m_Mgr.GetFirst(), pOwned);
  EXPECT_TRUE(m_Mgr.Remove(pOwned));
  EXPECT_TRUE(bOwnedGone);
  EXPECT_EQ(m_Mgr.GetNext(), &third);
  EXPECT_EQ(m_Mgr.GetNext(), nullptr);
  EXPECT_EQ(m_Mgr.HitTest(45, 5), &third);
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(CtrlMgr, UpdateRemovesFlaggedControlsAtMost31AtATime) {
  int nDeleted = 0;
  struct Counted : CRecordingCtrl {
    Counted(int nId, int* p) : CRecordingCtrl(nId, 0, 0, 1, 1), m_pCount(p) {}
    ~Counted() override { ++*m_pCount; }
    int* m_pCount;
  };
  for (int i = 0; i < 45; ++i) {
    auto* p = new Counted(i, &nDeleted);
    if (i >= 5) p->SetFlags(GUICTRL_REMOVE);
    ASSERT_TRUE(m_Mgr.Add(p, true));
  }
  EXPECT_EQ(m_Mgr.Update(), 45);
  EXPECT_EQ(nDeleted, 31);
  EXPECT_EQ(m_Mgr.GetCount(), 14);
  EXPECT_EQ(m_Mgr.Update(), 14);
  EXPECT_EQ(nDeleted, 40);
  EXPECT_EQ(m_Mgr.GetCount(), 5);
  m_Mgr.RemoveAll();
  EXPECT_EQ(nDeleted, 45);
  EXPECT_EQ(m_Mgr.GetCount(), 0);
  m_Mgr.RemoveAll();  // before the test's own controls go
}

// A control whose Update removes others from its container (as game code may) during the pass.
TEST_F(CtrlMgr, RemovalDuringTheUpdatePassIsSafe) {
  struct Remover : CRecordingCtrl {
    Remover(CQelGuiCtrlMgr* p) : CRecordingCtrl(1, 0, 0, 1, 1), m_pMgr(p) {}
    bool Update() override {
      m_pMgr->RemoveById(2);
      m_pMgr->RemoveById(1);  // itself, owned: deleted here
      return true;
    }
    CQelGuiCtrlMgr* m_pMgr;
  };
  bool bSecondGone = false;
  auto* pRemover = new Remover(&m_Mgr);
  pRemover->SetFlags(GUICTRL_REMOVE);  // also flagged: its removal must not touch it again
  auto* pSecond = new CRecordingCtrl(2, 0, 0, 1, 1, 0, &bSecondGone);
  CRecordingCtrl third(3, 0, 0, 1, 1);
  ASSERT_TRUE(m_Mgr.Add(&third, false) && m_Mgr.Add(pRemover, true) && m_Mgr.Add(pSecond, true));
  EXPECT_EQ(m_Mgr.Update(), 2);  // third and the remover; the removed second is skipped
  EXPECT_TRUE(bSecondGone);
  EXPECT_EQ(m_Mgr.GetCount(), 1);
  EXPECT_EQ(third.m_nUpdates, 1);
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(CtrlMgr, APressWithoutItsButtonUpIsDroppedAfterFourUpdates) {
  CRecordingCtrl a(1, 0, 0, 9, 9);
  ASSERT_TRUE(m_Mgr.Add(&a, false));
  // Held down: the press stays.
  SetButton(VK_LBUTTON, true);
  m_Mgr.OnLButtonDown(MK_LBUTTON, 1, 1);
  for (int i = 0; i < 10; ++i) m_Mgr.Update();
  EXPECT_EQ(m_Mgr.GetPressedCtrl(), &a);
  // The button-up went elsewhere.
  SetButton(VK_LBUTTON, false);
  for (int i = 0; i < 3; ++i) m_Mgr.Update();
  EXPECT_EQ(m_Mgr.GetPressedCtrl(), &a);
  a.m_sCalls.clear();
  m_Mgr.Update();
  EXPECT_EQ(m_Mgr.GetPressedCtrl(), nullptr);
  EXPECT_EQ(a.m_sCalls, "P- ");
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(CtrlMgr, AnotherContainerWithoutAPressDoesNotKeepALostPressAlive) {
  CQelGuiCtrlMgr other;
  other.Init(m_hWnd, nullptr);
  CRecordingCtrl a(1, 0, 0, 9, 9);
  ASSERT_TRUE(m_Mgr.Add(&a, false));
  m_Mgr.OnLButtonDown(MK_LBUTTON, 1, 1);
  for (int i = 0; i < 4; ++i) {
    m_Mgr.Update();
    other.Update();
  }
  EXPECT_EQ(m_Mgr.GetPressedCtrl(), nullptr);
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(CtrlMgr, WithSwappedButtonsTheReleaseWatchesTheRightButton) {
  CQelGuiCtrlMgr::SetButtonsSwapped(true);
  EXPECT_EQ(CQelGuiCtrlMgr::GetPrimaryButtonKey(), VK_RBUTTON);
  EXPECT_EQ(CQelGuiCtrlMgr::GetSecondaryButtonKey(), VK_LBUTTON);
  CRecordingCtrl a(1, 0, 0, 9, 9);
  ASSERT_TRUE(m_Mgr.Add(&a, false));
  SetButton(VK_RBUTTON, true);  // the primary button, held
  m_Mgr.OnLButtonDown(MK_LBUTTON, 1, 1);
  for (int i = 0; i < 6; ++i) m_Mgr.Update();
  EXPECT_EQ(m_Mgr.GetPressedCtrl(), &a);
  SetButton(VK_LBUTTON, true);
  SetButton(VK_RBUTTON, false);
  for (int i = 0; i < 4; ++i) m_Mgr.Update();
  EXPECT_EQ(m_Mgr.GetPressedCtrl(), nullptr);
  SetButton(VK_LBUTTON, false);
  m_Mgr.RemoveAll();  // before the test's own controls go
}

}  // namespace
