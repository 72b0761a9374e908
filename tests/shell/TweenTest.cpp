// Tweens on sprites of the game's engine, started headless; the game clock is stepped by hand.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/kiv/KivFixtures.h"
#include "engine/kiv/DynamicMgr.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameServices.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/Tween.h"

namespace {

// Starts tweens on sprites and steps the game clock by hand to check which values they write and
// when they give the sprite back. Frame moves the clock and runs Update, which calls
// TweenUserLogic; that offers the frame to UpdateSpriteTween first and counts who took it. A
// running tween lives in the logic record's m_nState and, when done, puts the caller's next state
// there, usually kShown. The tables of cases drive several tests through the same start signature.
constexpr int kShown = 15;

// A logic that borrows the tweens: a frame the tween took is not its own.
int g_nTweenFrames = 0, g_nOwnFrames = 0, g_nHandovers = 0;
// The state is read after the update, so kShown on a frame the tween took means that it ended
// there. That last frame still belongs to the tween; the logic gets its own frames from the next
// one on.
int TweenUserLogic(CDynamic* pDynamic) {
  CSprite* pSprite = static_cast<CSprite*>(pDynamic);
  if (UpdateSpriteTween(pSprite)) {
    ++g_nTweenFrames;
    if (pSprite->m_pLogic->m_nState == kShown) ++g_nHandovers;
    return 1;
  }
  ++g_nOwnFrames;
  return 1;
}

// What a tween may write, to compare a sprite before and after.
struct Look {
  int x, y, nAlpha;
  bool bHidden, bTranslucent;
  float fScale, fRotation;
  int nState;
  // Floats are compared exactly on purpose: an end value has to be the requested number, not one
  // close to it, and an untouched sprite must not change at all.
  bool operator==(const Look& o) const {
    return x == o.x && y == o.y && nAlpha == o.nAlpha && bHidden == o.bHidden && bTranslucent == o.bTranslucent &&
           fScale == o.fScale && fRotation == o.fRotation && nState == o.nState;
  }
};
Look LookOf(const CSprite* s) {
  // Look keeps a single scale, so the two axes must agree or a difference would go unseen. A
  // sprite without a logic record reports state -1.
  EXPECT_EQ(s->m_fScaleX, s->m_fScaleY);
  return Look{s->m_nPosX,
              s->m_nPosY,
              s->m_nTranslucency,
              (s->m_nDrawFlags & VISFLAG_HIDDEN) != 0,
              (s->m_nDrawFlags & VISFLAG_TRANSLUCENT) != 0,
              s->m_fScaleX,
              s->m_fRotation,
              s->m_pLogic ? s->m_pLogic->m_nState : -1};
}

class Tweens : public ::testing::Test {
 protected:
  void SetUp() override {
    kivfix::OpenLog();
    ASSERT_TRUE(g_Kiv.Init(kivfix::TestWindow(), 64, 48, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
    g_Kiv.m_pLogicMgr->Create(TweenUserLogic, "TweenUser", 0);
    g_nTweenFrames = g_nOwnFrames = g_nHandovers = 0;
    // Starting above zero lets a test place a start 500 ms in the past without the unsigned clock
    // wrapping round.
    g_nGameClock = 1000;
    g_nFrameDelta = 0;
  }
  void TearDown() override { g_Kiv.Term(); }
  CSprite* Make() {
    CSprite* s = g_Kiv.m_pDynamicMgr->CreateSprite(7, 10, 20, 5, "TweenUser", 0);
    s->m_pLogic->m_nState = kShown;
    // The value is set while the translucent flag stays off, so the sprite still draws opaque. A
    // tween that writes the value shows up against 128.
    s->m_nTranslucency = 128;
    return s;
  }
  // One frame of the game: the clock moves on by the delta, then the sprites' logics run.
  static void Frame(DWORD nDelta) {
    g_nFrameDelta = nDelta;
    // The clock moves before the logics run, so a tween started now and followed by Frame(100)
    // sees 100 ms elapsed on its first step.
    g_nGameClock += nDelta;
    g_Kiv.m_pDynamicMgr->Update(0);
  }
};

using StartFn = std::function<bool(CSprite*, DWORD, int, int)>;
struct Case {
  const char* sName;
  // Called with the sprite, the start time, the duration in ms and the state to set at the end.
  StartFn Start;
  // Frames needed when the start lies so far back that each phase is already over.
  int nPhases;
  Look End;  // nState unused
};

const std::vector<Case>& Cases() {
  // Translucency counts upwards to invisible: 0 is opaque, 255 is clear. A fade-in therefore falls
  // to its lower bound and stays translucent if that is above 0, as with 100. A fade-out rises to
  // its upper bound; at 255 it hides the sprite and drops the translucent flag, at 200 it leaves
  // the sprite visible and translucent.
  static const std::vector<Case> s_Cases = {
      {"fade in",
       [](CSprite* s, DWORD t, int d, int n) { return StartSpriteFadeIn(s, t, d, n, 0, 255); },
       1,
       {10, 20, 0, false, false, 1.0f, 0.0f, 0}},
      {"partial fade in",
       [](CSprite* s, DWORD t, int d, int n) { return StartSpriteFadeIn(s, t, d, n, 100, 255); },
       1,
       {10, 20, 100, false, true, 1.0f, 0.0f, 0}},
      {"fade out",
       [](CSprite* s, DWORD t, int d, int n) { return StartSpriteFadeOut(s, t, d, n, 0, 255); },
       1,
       {10, 20, 128, true, false, 1.0f, 0.0f, 0}},
      {"partial fade out",
       [](CSprite* s, DWORD t, int d, int n) { return StartSpriteFadeOut(s, t, d, n, 0, 200); },
       1,
       {10, 20, 200, false, true, 1.0f, 0.0f, 0}},
      {"move",
       [](CSprite* s, DWORD t, int d, int n) { return StartSpriteMove(s, t, d, n, 10, 20, 110, -40); },
       1,
       {110, -40, 128, false, false, 1.0f, 0.0f, 0}},
      {"zoom in", StartSpriteZoomIn, 1, {10, 20, 128, false, false, 1.0f, 0.0f, 0}},
      {"pop in", StartSpritePopIn, 2, {10, 20, 128, false, false, 1.0f, 0.0f, 0}},
      {"zoom out", StartSpriteZoomOut, 1, {10, 20, 128, true, false, -1.0f, 0.0f, 0}},
      {"move and zoom",
       [](CSprite* s, DWORD t, int d, int n) { return StartSpriteMoveZoom(s, t, d, n, 0, 0, 300, 200, 0.5f, 2.0f); },
       1,
       {300, 200, 128, false, false, 2.0f, 0.0f, 0}},
      {"pop out", StartSpritePopOut, 2, {10, 20, 128, true, false, -1.0f, 0.0f, 0}},
      {"general tween",
       [](CSprite* s, DWORD t, int d, int n) {
         // The pairs are from and to for translucency, scale, rotation, x and y. The y pair is
         // equal, so y is not written and the sprite keeps its 20 instead of going to 5. Reaching
         // 255 here does not hide the sprite, unlike a fade-out.
         return StartSpriteTween(s, t, d, n, CTweenParams{0, 255, 1.0f, 0.5f, 0.0f, 90.0f, 10, 60, 5, 5});
       },
       1,
       {60, 20, 255, false, true, 0.5f, 90.0f, 0}},
  };
  return s_Cases;
}

// Scale -1 in a case: the tween leaves the last frame's scale (it ends hidden).
void ExpectEnd(const Case& c, const CSprite* s) {
  Look l = LookOf(s), e = c.End;
  // The table leaves the state open because each caller of this check passes kShown as the next
  // state.
  e.nState = kShown;
  if (e.fScale < 0) e.fScale = l.fScale;
  // Opaque sprites ignore the transparency value; only a fade may have moved it.
  if (!e.bTranslucent && !l.bTranslucent) e.nAlpha = l.nAlpha;
  EXPECT_EQ(l, e) << c.sName << ": at (" << l.x << ", " << l.y << ") alpha " << l.nAlpha << " hidden " << l.bHidden
                  << " translucent " << l.bTranslucent << " scale " << l.fScale << " rotation " << l.fRotation;
}

TEST_F(Tweens, EachKindEndsExactlyAndHandsOverOnce) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.sName);
    // 450 ms in 100 ms frames: the fifth frame overshoots the end by 50 ms and clamps.
    CSprite* s = Make();
    ASSERT_TRUE(c.Start(s, g_nGameClock, 450, kShown));
    // Making the sprite and clearing away the previous one may count frames, so the counters start
    // again just before the measured run.
    g_nTweenFrames = g_nOwnFrames = g_nHandovers = 0;
    for (int i = 0; i < 8; ++i) Frame(100);
    // Steps fall at 100, 200, 300, 400 and 500 ms; the fifth is past 450 and ends the tween, which
    // leaves three of the eight frames to the logic. Pops give the same count, because their
    // change of phase costs no extra frame.
    EXPECT_EQ(g_nTweenFrames, 5);
    EXPECT_EQ(g_nHandovers, 1);
    EXPECT_EQ(g_nOwnFrames, 3);
    ExpectEnd(c, s);
    // Marked here and dropped by the update that follows, so that its logic does not add to the
    // next case's counts. The zero delta leaves the clock where it is.
    s->m_nFlags |= DYNFLAG_DELETE;
    Frame(0);
  }
}

TEST_F(Tweens, AStartAlreadyOverEndsAtOnce) {
  // One-phase tweens finish on their first step; a pop's second phase starts then and finishes
  // on the next.
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.sName);
    CSprite* s = Make();
    // The first frame comes 600 ms after a start that lasts 100 ms.
    ASSERT_TRUE(c.Start(s, g_nGameClock - 500, 100, kShown));
    g_nTweenFrames = g_nHandovers = 0;
    for (int i = 0; i < 3; ++i) Frame(100);
    EXPECT_EQ(g_nTweenFrames, c.nPhases);
    EXPECT_EQ(g_nHandovers, 1);
    ExpectEnd(c, s);
    s->m_nFlags |= DYNFLAG_DELETE;
    Frame(0);
  }
}

TEST_F(Tweens, ValuesBetweenStartAndEnd) {
  struct Mid {
    const char* sName;
    StartFn Start;
    int nAt;  // ms after the start (duration 400)
    int x, y, nAlpha;
    float fScale;
  };
  // Each value is from + (to - from) * nAt / 400. Fade in: 200 falls by a quarter to 150. Fade
  // out: 40 + 200 * 3/4 = 190. Move: x is 400 / 4 = 100, y is 100 - 200 / 4 = 50. The zooms run
  // between 0.05 and 1, so both stand at 0.525 halfway.
  const Mid mids[] = {
      {"fade in", [](CSprite* s, DWORD t, int d, int n) { return StartSpriteFadeIn(s, t, d, n, 0, 200); }, 100, 10, 20,
       150, 1.0f},
      {"fade out", [](CSprite* s, DWORD t, int d, int n) { return StartSpriteFadeOut(s, t, d, n, 40, 240); }, 300, 10,
       20, 190, 1.0f},
      {"move", [](CSprite* s, DWORD t, int d, int n) { return StartSpriteMove(s, t, d, n, 0, 100, 400, -100); }, 100,
       100, 50, 128, 1.0f},
      {"zoom in", StartSpriteZoomIn, 200, 10, 20, 128, 0.525f},
      {"zoom out", StartSpriteZoomOut, 200, 10, 20, 128, 0.525f},
      {"move and zoom",
       [](CSprite* s, DWORD t, int d, int n) { return StartSpriteMoveZoom(s, t, d, n, 0, 0, 40, 80, 1.0f, 3.0f); }, 300,
       30, 60, 128, 2.5f},
      {"general tween",
       [](CSprite* s, DWORD t, int d, int n) {
         // Only translucency and y have differing ends: 200 falls to 150 and y rises to 100 after
         // a quarter. Scale stays at the sprite's own 1 although the pair says 2.
         return StartSpriteTween(s, t, d, n, CTweenParams{200, 0, 2.0f, 2.0f, 0.0f, 0.0f, 0, 0, 0, 400});
       },
       100, 10, 100, 150, 1.0f},
  };
  for (const Mid& m : mids) {
    SCOPED_TRACE(m.sName);
    CSprite* s = Make();
    ASSERT_TRUE(m.Start(s, g_nGameClock, 400, kShown));
    // One single step covers the whole time, so the value has to come from the time since the
    // start and not from adding up frames.
    Frame(DWORD(m.nAt));
    EXPECT_EQ(s->m_nPosX, m.x);
    EXPECT_EQ(s->m_nPosY, m.y);
    EXPECT_EQ(s->m_nTranslucency, m.nAlpha);
    // A tolerance is needed here because values such as 0.525 have no exact float form; the ends
    // are compared exactly elsewhere.
    EXPECT_NEAR(s->m_fScaleX, m.fScale, 1e-5);
    EXPECT_EQ(s->m_fScaleY, s->m_fScaleX);
    EXPECT_EQ(s->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
    // While it runs, the tween keeps a state of its own in the record; the next state appears only
    // at the end.
    EXPECT_NE(s->m_pLogic->m_nState, kShown);
    s->m_nFlags |= DYNFLAG_DELETE;
    Frame(0);
  }
}

TEST_F(Tweens, FadesSetTranslucencyAndHiddenAsTheyGo) {
  CSprite* s = Make();
  // The start lies 100 ms ahead, so the first step comes 50 ms too early. The elapsed time must
  // then count as zero and not wrap to a huge unsigned number, which would end the fade at once.
  ASSERT_TRUE(StartSpriteFadeIn(s, g_nGameClock + 100, 200, kShown, 0, 255));
  EXPECT_NE(s->m_nDrawFlags & VISFLAG_HIDDEN, 0u);  // hidden until the first step
  Frame(50);                                        // before the start: shown, but fully transparent
  EXPECT_EQ(s->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  EXPECT_NE(s->m_nDrawFlags & VISFLAG_TRANSLUCENT, 0u);
  EXPECT_EQ(s->m_nTranslucency, 255);

  // A fade-out leaves the hidden flag alone until its end.
  s->m_nDrawFlags |= VISFLAG_HIDDEN;
  ASSERT_TRUE(StartSpriteFadeOut(s, g_nGameClock, 200, kShown, 0, 255));
  Frame(100);
  EXPECT_NE(s->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  EXPECT_NE(s->m_nDrawFlags & VISFLAG_TRANSLUCENT, 0u);
  // Half of 255 is 127.5, and the fraction is dropped.
  EXPECT_EQ(s->m_nTranslucency, 127);
}

TEST_F(Tweens, PopsSplitTheirTimeIntoTwoPhases) {
  struct Phase {
    int nAt;
    int nState;
    float fScale;
    bool bHidden;
  };
  // Pop-in of 500 ms: 400 growing to 1.1, 100 settling to 1; pop-out: 100 growing, 400 shrinking.
  const std::vector<Phase> popIn = {{0, TWEENSTATE_POP_IN_GROW, 0.05f, false},
                                    {200, TWEENSTATE_POP_IN_GROW, 0.575f, false},
                                    {400, TWEENSTATE_POP_IN_SETTLE, 1.1f, false},
                                    {450, TWEENSTATE_POP_IN_SETTLE, 1.05f, false},
                                    {500, kShown, 1.0f, false}};
  // Growth adds 0.1 in 100 ms, so 50 ms gives 1.05. The shrink runs from 1.1 to 0.05 over 400 ms
  // and is halfway, at 0.575, after 300. The end hides the sprite without writing a last scale, so
  // 0.575 remains.
  const std::vector<Phase> popOut = {{50, TWEENSTATE_POP_OUT_GROW, 1.05f, false},
                                     {100, TWEENSTATE_POP_OUT_SHRINK, 1.1f, false},
                                     {300, TWEENSTATE_POP_OUT_SHRINK, 0.575f, false},
                                     {500, kShown, 0.575f, true}};
  for (int nKind = 0; nKind < 2; ++nKind) {
    SCOPED_TRACE(nKind ? "pop out" : "pop in");
    CSprite* s = Make();
    const DWORD nStart = g_nGameClock;
    ASSERT_TRUE(nKind ? StartSpritePopOut(s, nStart, 500, kShown) : StartSpritePopIn(s, nStart, 500, kShown));
    for (const Phase& p : nKind ? popOut : popIn) {
      // Turns the time since the start into a delta from the current clock. Pop-in begins with a
      // delta of 0, which shows its starting scale. A frame exactly on the border at 400, or at
      // 100 for pop-out, already reports the second phase, with the scale at its peak of 1.1.
      Frame(nStart + DWORD(p.nAt) - g_nGameClock);
      EXPECT_EQ(s->m_pLogic->m_nState, p.nState) << p.nAt;
      EXPECT_NEAR(s->m_fScaleX, p.fScale, 1e-5) << p.nAt;
      EXPECT_EQ((s->m_nDrawFlags & VISFLAG_HIDDEN) != 0, p.bHidden) << p.nAt;
    }
    s->m_nFlags |= DYNFLAG_DELETE;
    Frame(0);
  }
}

TEST_F(Tweens, GeneralTweenLeavesStillComponentsAlone) {
  CSprite* s = Make();
  s->m_nDrawFlags |= VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT;
  s->m_fRotation = 33.0f;
  s->m_fScaleX = s->m_fScaleY = 1.5f;
  // Translucency alone has different ends. The equal pairs for scale, rotation and position hold
  // other numbers than the sprite on purpose, so writing any of them would show.
  ASSERT_TRUE(StartSpriteTween(s, g_nGameClock, 200, kShown, CTweenParams{255, 0, 2.0f, 2.0f, 7.0f, 7.0f, 5, 5, 9, 9}));
  Frame(100);
  // The first step clears the hidden flag. The change so far, -127.5, is cut to -127, and 255 -
  // 127 gives 128; a rise from 0 gives 127 at the same point, since the fraction is lost on the
  // side of the start value.
  EXPECT_EQ(LookOf(s), (Look{10, 20, 128, false, true, 1.5f, 33.0f, TWEENSTATE_TWEEN}));
  Frame(100);
  // At 0 the translucent flag goes too.
  EXPECT_EQ(LookOf(s), (Look{10, 20, 0, false, false, 1.5f, 33.0f, kShown}));
}

TEST_F(Tweens, OtherStatesAreLeftAlone) {
  CSprite* s = Make();
  s->m_fRotation = 3.0f;
  // Includes the states just below TWEENSTATE_FADE_IN and just above TWEENSTATE_TWEEN, the two
  // edges of the range that the update claims.
  for (int nState : {0, 5, kShown, 29, 12042, TWEENSTATE_FADE_IN - 1, TWEENSTATE_TWEEN + 1, 83001}) {
    s->m_pLogic->m_nState = nState;
    const Look before = LookOf(s);
    EXPECT_FALSE(UpdateSpriteTween(s)) << nState;
    EXPECT_EQ(LookOf(s), before) << nState;
  }
  EXPECT_FALSE(UpdateSpriteTween(nullptr));

  // Setting the state from outside ends a tween where it stands.
  s->m_pLogic->m_nState = kShown;
  ASSERT_TRUE(StartSpriteMove(s, g_nGameClock, 400, kShown, 0, 0, 400, 0));
  Frame(100);
  s->m_pLogic->m_nState = 5;
  g_nOwnFrames = 0;
  Frame(100);
  EXPECT_EQ(g_nOwnFrames, 1);
  // Without the change of state this frame would have moved the sprite on to 200.
  EXPECT_EQ(s->m_nPosX, 100);

  // A new tween replaces a running one.
  ASSERT_TRUE(StartSpriteFadeOut(s, g_nGameClock, 400, 5, 0, 255));
  ASSERT_TRUE(StartSpriteZoomOut(s, g_nGameClock, 100, 29));
  Frame(100);
  // The second tween's next state arrives, not the 5 asked of the fade, and no translucent flag is
  // left from the fade, which would still have 300 ms to run.
  EXPECT_EQ(s->m_pLogic->m_nState, 29);
  EXPECT_EQ(s->m_nDrawFlags & VISFLAG_TRANSLUCENT, 0u);
}

TEST_F(Tweens, NeedASpriteWithALogicRecord) {
  // Built directly and not through the manager, so that its logic record can be taken away before
  // the calls.
  CSprite bare(&g_Kiv, 7, 0);
  bare.m_pLogic.reset();
  // Captured by reference in the table below, so it has to outlive the loop.
  const CTweenParams p{0, 255, 1, 1, 0, 0, 0, 0, 0, 0};
  // The start functions take more arguments and need a wrapper; the steps and the update already
  // have the right signature and go in as they are.
  const std::vector<std::function<bool(CSprite*)>> calls = {
      [](CSprite* s) { return StartSpriteFadeIn(s, 0, 100, 5, 0, 255); },
      [](CSprite* s) { return StartSpriteFadeOut(s, 0, 100, 5, 0, 255); },
      [](CSprite* s) { return StartSpriteMove(s, 0, 100, 5, 0, 0, 1, 1); },
      [](CSprite* s) { return StartSpriteZoomIn(s, 0, 100, 5); },
      [](CSprite* s) { return StartSpritePopIn(s, 0, 100, 5); },
      [](CSprite* s) { return StartSpriteZoomOut(s, 0, 100, 5); },
      [](CSprite* s) { return StartSpriteMoveZoom(s, 0, 100, 5, 0, 0, 1, 1, 1, 2); },
      [](CSprite* s) { return StartSpritePopOut(s, 0, 100, 5); },
      [&p](CSprite* s) { return StartSpriteTween(s, 0, 100, 5, p); },
      StepSpriteFadeIn,
      StepSpriteFadeOut,
      StepSpriteMove,
      StepSpriteZoomIn,
      StepSpritePopInGrow,
      StepSpritePopInSettle,
      StepSpriteZoomOut,
      StepSpriteMoveZoom,
      StepSpritePopOutGrow,
      StepSpritePopOutShrink,
      StepSpriteTween,
      UpdateSpriteTween,
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_FALSE(calls[i](nullptr)) << i;
    EXPECT_FALSE(calls[i](&bare)) << i;
  }
  // None of the refused starts may have touched the sprite; a fade-in, for one, sets the hidden
  // flag as soon as it starts.
  EXPECT_EQ(bare.m_nDrawFlags, 0u);
}

}  // namespace
