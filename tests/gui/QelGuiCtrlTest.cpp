// Push buttons, check and radio buttons, sliders and the blink, driven through a container with
// scripted mouse input; commands are read back from the owner window's queue.
#include <gtest/gtest.h>

#include <climits>

#include "tests/gui/GuiFixture.h"
#include "platform/QelClock.h"
#include "platform/QelCursor.h"
#include "gui/QelGuiButtonCtrl.h"
#include "gui/QelGuiRadioCtrl.h"
#include "gui/QelGuiSliderCtrl.h"

namespace {

using Controls = GuiFixture;

TEST_F(Controls, AButtonPostsItsCommandOnlyWhenReleasedOverIt) {
  CQelGuiButtonCtrl button;
  ASSERT_TRUE(button.Create(5, 100, 100, 199, 139, 31001, 0, GUICTRL_HOVER_TRACK));
  ASSERT_TRUE(m_Mgr.Add(&button, false));

  EXPECT_TRUE(Click(150, 120));
  EXPECT_EQ(Commands(), Cmds{31001});
  EXPECT_FALSE(button.m_bPressed);

  // Pressed, dragged off and released: nothing, and the press is cleared.
  m_Mgr.OnLButtonDown(MK_LBUTTON, 150, 120);
  EXPECT_TRUE(button.m_bPressed);
  m_Mgr.OnMouseMove(MK_LBUTTON, 250, 120);
  EXPECT_FALSE(m_Mgr.OnLButtonUp(0, 250, 120));
  EXPECT_FALSE(button.m_bPressed);
  EXPECT_EQ(Commands(), Cmds{});

  // Removed while pressed: the release finds nothing, no command.
  m_Mgr.OnLButtonDown(MK_LBUTTON, 150, 120);
  ASSERT_TRUE(m_Mgr.Remove(&button));
  EXPECT_FALSE(button.m_bPressed);
  EXPECT_FALSE(m_Mgr.OnLButtonUp(0, 150, 120));
  EXPECT_EQ(Commands(), Cmds{});

  // Without an owner window nothing is posted anywhere.
  CQelGuiButtonCtrl loose;
  loose.Create(6, 0, 0, 9, 9, 31002, 0, 0);
  loose.OnLButtonDown(0, 1, 1);
  EXPECT_TRUE(loose.OnLButtonUp(0, 1, 1));
  EXPECT_EQ(Commands(), Cmds{});
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(Controls, CheckAndRadioButtonsPostTheirCommands) {
  struct Case {
    DWORD nFlags;
    bool bChecked;  // before the click
    int nUncheck, nCheck;
    bool bCheckedAfter;
    Cmds posted;
  };
  const Case cases[] = {
      {0, false, 40, 41, true, {41}},
      {0, true, 40, 41, false, {40}},
      {GUICTRL_RADIO, false, 40, 41, true, {41}},
      {GUICTRL_RADIO, true, 40, 41, true, {}},  // a checked radio stays checked, silently
      {0, false, 40, GUICMD_NONE, true, {}},
      {0, true, GUICMD_NONE, 41, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nFlags << " " << c.bChecked << " " << c.nUncheck << " " << c.nCheck);
    CQelGuiRadioCtrl radio;
    ASSERT_TRUE(radio.Create(1, 0, 0, 19, 19, c.nUncheck, c.nCheck, 0, c.nFlags));
    ASSERT_TRUE(radio.SetCheck(c.bChecked ? 1 : 0));
    ASSERT_TRUE(m_Mgr.Add(&radio, false));
    m_Mgr.OnLButtonDown(MK_LBUTTON, 5, 5);
    EXPECT_TRUE(radio.IsChecked());  // shown checked while the button is down
    Click(5, 5);
    EXPECT_EQ(radio.IsChecked(), c.bCheckedAfter);
    EXPECT_EQ(Commands(), c.posted);
    ASSERT_TRUE(m_Mgr.Remove(&radio));
  }
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(Controls, ARadioGroupChecksOneAndAnAbandonedPressRestoresTheState) {
  CQelGuiRadioCtrl radios[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(radios[i].Create(10 + i, i * 30, 0, i * 30 + 19, 19, GUICMD_NONE, 500 + i, 0, GUICTRL_RADIO));
    ASSERT_TRUE(m_Mgr.Add(&radios[i], false));
  }
  radios[0].SetCheck(1);
  // The game unchecks the others when one posts its check command.
  Click(35, 5);
  EXPECT_EQ(Commands(), Cmds{501});
  radios[0].SetCheck(0);
  Click(35, 5);
  EXPECT_EQ(Commands(), Cmds{});
  EXPECT_TRUE(radios[1].IsChecked());

  // Pressed on the unchecked third and released elsewhere: it goes back to unchecked.
  m_Mgr.OnLButtonDown(MK_LBUTTON, 65, 5);
  EXPECT_TRUE(radios[2].IsChecked());
  EXPECT_FALSE(m_Mgr.OnLButtonUp(0, 200, 5));
  EXPECT_FALSE(radios[2].IsChecked());
  EXPECT_EQ(Commands(), Cmds{});

  EXPECT_FALSE(radios[2].SetCheck(2));
  EXPECT_FALSE(radios[2].IsChecked());
  m_Mgr.RemoveAll();  // before the test's own controls go
}

// The track's end points and value range of a slider of the given knob size.
struct SliderTrack {
  int x0, y0, x1, y1, nMin, nMax;
};

bool MakeSlider(CQelGuiSliderCtrl* p, const SliderTrack& t, int nValue, HWND hClip = nullptr, int nKnob = 11) {
  int h = nKnob / 2;
  return p->Create(3, std::min(t.x0, t.x1) - h, std::min(t.y0, t.y1) - h, std::max(t.x0, t.x1) + h,
                   std::max(t.y0, t.y1) + h, 70, 71, 72, t.x0, t.y0, t.x1, t.y1, t.nMin, t.nMax, nValue, nKnob, nKnob,
                   hClip, 0, 0);
}

TEST(SliderMaths, ValueAndKnobPositionsAlongTheTrack) {
  struct Case {
    SliderTrack track;
    int nValue, nKnobX, nKnobY;
  };
  const Case values[] = {
      {{100, 50, 300, 50, 0, 10}, 5, 191, 50},   // 100 + 5 x 201 / 11
      {{100, 50, 300, 50, 0, 10}, 10, 282, 50},  // the maximum does not reach the end point
      {{100, 50, 300, 50, 0, 10}, 99, 282, 50},  // clamped
      {{300, 50, 100, 50, 0, 10}, 0, 300, 50},
      {{300, 50, 100, 50, 0, 10}, 10, 118, 50},  // 300 - 10 x 201 / 11
      {{40, 200, 40, 100, -5, 5}, -5, 40, 200},  // vertical, upward
      {{40, 200, 40, 100, -5, 5}, 0, 40, 155},   // 200 - 5 x 101 / 11
  };
  for (const Case& c : values) {
    SCOPED_TRACE(testing::Message() << c.track.x0 << "," << c.track.y0 << " value " << c.nValue);
    CQelGuiSliderCtrl s;
    ASSERT_TRUE(MakeSlider(&s, c.track, c.nValue));
    EXPECT_EQ(s.m_nKnobX, c.nKnobX);
    EXPECT_EQ(s.m_nKnobY, c.nKnobY);
  }

  struct Pos {
    SliderTrack track;
    int px, py, nValue, nKnobX, nKnobY;
  };
  const Pos positions[] = {
      {{100, 50, 300, 50, 0, 10}, 300, 50, 10, 300, 50},
      {{100, 50, 300, 50, 0, 10}, 90, 70, 0, 100, 50},  // only x counts on a horizontal track
      {{100, 50, 300, 50, 0, 10}, 200, 0, 5, 200, 50},  // 100 x 11 / 201
      {{300, 50, 100, 50, 0, 10}, 110, 50, 10, 110, 50},
      {{300, 50, 100, 50, 0, 10}, 90, 50, 10, 100, 50},
      {{40, 200, 40, 100, 0, 10}, 0, 150, 5, 40, 150},  // 50 x 11 / 101
      {{40, 200, 40, 100, 0, 10}, 0, 250, 0, 40, 200},
      {{100, 50, 300, 50, 0, 10}, INT_MIN, 50, 0, 100, 50},  // far-off points stay at their own end
      {{100, 50, 300, 50, 0, 10}, INT_MAX, 50, 10, 300, 50},
      {{300, 50, 100, 50, 0, 10}, INT_MAX, 50, 0, 300, 50},
      {{300, 50, 100, 50, 0, 10}, INT_MIN, 50, 10, 100, 50},
  };
  for (const Pos& c : positions) {
    SCOPED_TRACE(testing::Message() << c.track.x0 << "," << c.track.y0 << " at " << c.px << "," << c.py);
    CQelGuiSliderCtrl s;
    ASSERT_TRUE(MakeSlider(&s, c.track, 0));
    s.SetKnobPos(c.px, c.py);
    EXPECT_EQ(s.GetValue(), c.nValue);
    EXPECT_EQ(s.m_nKnobX, c.nKnobX);
    EXPECT_EQ(s.m_nKnobY, c.nKnobY);
  }

  // Refused: a single-point track, an empty range, a knob below 1 pixel.
  CQelGuiSliderCtrl s;
  EXPECT_FALSE(MakeSlider(&s, {5, 5, 5, 5, 0, 10}, 0));
  EXPECT_FALSE(MakeSlider(&s, {0, 5, 9, 5, 3, 3}, 0));
  EXPECT_FALSE(MakeSlider(&s, {0, 5, 9, 5, 0, 3}, 0, nullptr, 0));
  EXPECT_EQ(s.GetId(), -1);

  // Moving the centre carries the track and the knob.
  ASSERT_TRUE(MakeSlider(&s, {100, 50, 300, 50, 0, 10}, 5));
  s.SetCentre(s.m_nCentreX + 10, s.m_nCentreY + 20, false);
  EXPECT_EQ(s.m_nKnobX, 201);
  EXPECT_EQ(s.m_nKnobY, 70);
  EXPECT_EQ(s.GetRect().left, 105);
  EXPECT_EQ(s.GetValue(), 5);
}

TEST_F(Controls, DraggingASliderPostsPressChangeAndRelease) {
  CQelGuiSliderCtrl s;
  ASSERT_TRUE(MakeSlider(&s, {100, 50, 300, 50, 0, 10}, 5));
  ASSERT_TRUE(m_Mgr.Add(&s, false));

  // On the knob (191): grabbed 3 pixels right of it, no jump.
  EXPECT_TRUE(m_Mgr.OnLButtonDown(MK_LBUTTON, 194, 52));
  EXPECT_EQ(Commands(), Cmds{70});
  EXPECT_TRUE(s.IsDragging());
  EXPECT_EQ(s.m_nKnobX, 191);
  EXPECT_EQ(s.m_nGrabX, 3);
  m_Mgr.OnMouseMove(MK_LBUTTON, 194, 55);  // across the track only: the knob stays
  EXPECT_EQ(Commands(), Cmds{});
  m_Mgr.OnMouseMove(MK_LBUTTON, 213, 50);
  EXPECT_EQ(s.m_nKnobX, 210);
  EXPECT_EQ(s.GetValue(), 6);  // 110 x 11 / 201
  EXPECT_EQ(Commands(), Cmds{71});
  EXPECT_TRUE(m_Mgr.OnLButtonUp(0, 213, 50));
  EXPECT_EQ(Commands(), Cmds{72});
  EXPECT_FALSE(s.IsDragging());

  // Off the knob: it jumps there without a change command.
  m_Mgr.OnLButtonDown(MK_LBUTTON, 300, 50);
  EXPECT_EQ(s.GetValue(), 10);
  EXPECT_EQ(s.m_nGrabX, 0);
  EXPECT_EQ(Commands(), Cmds{70});

  // An abandoned drag ends without a command; commands of -1 are never posted.
  m_Mgr.OnLButtonUp(0, 400, 50);
  EXPECT_FALSE(s.IsDragging());
  s.m_nPressCommand = s.m_nChangeCommand = s.m_nReleaseCommand = GUICMD_NONE;
  m_Mgr.OnLButtonDown(MK_LBUTTON, 150, 50);
  m_Mgr.OnMouseMove(MK_LBUTTON, 120, 50);
  m_Mgr.OnLButtonUp(0, 120, 50);
  EXPECT_EQ(Commands(), Cmds{});
  EXPECT_EQ(s.GetValue(), 1);
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(Controls, ADraggedSliderHoldsTheCursorOnItsTrack) {
  auto Screen = [&](int x, int y) {
    POINT pt{x, y};
    ClientToScreen(m_hWnd, &pt);
    return pt;
  };
  RECT free{};
  ASSERT_TRUE(GetClipCursor(&free));

  CQelGuiSliderCtrl horizontal, vertical;
  ASSERT_TRUE(MakeSlider(&horizontal, {100, 50, 300, 50, 0, 10}, 5, m_hWnd));
  ASSERT_TRUE(MakeSlider(&vertical, {40, 200, 40, 100, 0, 10}, 0, m_hWnd));
  ASSERT_TRUE(m_Mgr.Add(&horizontal, false) && m_Mgr.Add(&vertical, false));

  // A row around the grab point, across the control's width.
  m_Mgr.OnLButtonDown(MK_LBUTTON, 191, 52);
  RECT clip{};
  ASSERT_TRUE(GetClipCursor(&clip));
  POINT a = Screen(95, 51), b = Screen(305, 53);
  EXPECT_EQ(clip.left, a.x);
  EXPECT_EQ(clip.top, a.y);
  EXPECT_EQ(clip.right, b.x);
  EXPECT_EQ(clip.bottom, b.y);
  m_Mgr.OnLButtonUp(0, 191, 52);
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(clip.right, free.right);

  // A column on a vertical track; removing the slider mid-drag frees the cursor.
  m_Mgr.OnLButtonDown(MK_LBUTTON, 41, 199);
  ASSERT_TRUE(GetClipCursor(&clip));
  a = Screen(40, 95);
  b = Screen(42, 205);
  EXPECT_EQ(clip.left, a.x);
  EXPECT_EQ(clip.top, a.y);
  EXPECT_EQ(clip.right, b.x);
  EXPECT_EQ(clip.bottom, b.y);
  ASSERT_TRUE(m_Mgr.Remove(&vertical));
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(clip.right, free.right);
  EXPECT_EQ(clip.bottom, free.bottom);
  m_Mgr.RemoveAll();  // before the test's own controls go
}

TEST_F(Controls, ABlinkTogglesItsPhaseAndEndsOff) {
  CQelScopedFakeClock clock(5000);
  CQelGuiCtrl ctrl;
  ctrl.Create(1, 0, 0, 9, 9, 0, 0);
  ctrl.StartBlink(1000, 200);
  int nToggles = 0;
  bool bOn = false;
  for (int t = 0; t < 1200; t += 20) {
    clock->Advance(20);
    EXPECT_TRUE(ctrl.Update());
    if (ctrl.HasFlag(GUICTRL_BLINK_ON) != bOn) {
      bOn = !bOn;
      ++nToggles;
    }
  }
  EXPECT_GE(nToggles, 4);
  EXPECT_LE(nToggles, 6);
  EXPECT_FALSE(ctrl.HasFlag(GUICTRL_BLINK_ON));
  EXPECT_EQ(ctrl.m_nBlinkLeft, 0);

  // A long stall counts as 100 ms at most.
  ctrl.StartBlink(300, 1000);
  clock->Advance(10000);
  ctrl.Update();
  EXPECT_EQ(ctrl.m_nBlinkLeft, 200);
  m_Mgr.RemoveAll();  // before the test's own controls go
}

}  // namespace
