// Frame pacing on the fake clock: the manager needs no window for its tick.
#include <gtest/gtest.h>

#include "platform/QelClock.h"
#include "engine/core/QelGameMgr.h"

namespace {

// A clock that moves 1 ms on every read, for the spinning wait.
class TickingClock : public CQelFakeClock {
 public:
  using CQelFakeClock::CQelFakeClock;
  uint32_t NowMs() override {
    uint32_t t = CQelFakeClock::NowMs();
    Advance(1);
    return t;
  }
};

class Pacing : public ::testing::Test {
 protected:
  void SetUp() override {
    m_mgr.SetFrameRate(60);
    m_mgr.SetSleep(true);
    m_mgr.ResetFpsCounter(true);
    m_mgr.ResetFrameClock();
  }
  CQelScopedFakeClock m_clock{5000};
  CQelGameMgr m_mgr;
};

}  // namespace

TEST_F(Pacing, WaitsOutTheRestOfThePeriod) {
  EXPECT_EQ(m_mgr.GetFramePeriod(), 16u);
  EXPECT_EQ(m_mgr.Tick(), 1);  // the first frame has no previous end: no wait
  EXPECT_EQ(m_clock->SleptMs(), 0u);
  struct Case {
    DWORD took;  // ms since the last frame end
    DWORD wait;
  } cases[] = {{5, 11}, {0, 16}, {15, 1}, {16, 0}, {40, 0}};
  for (const Case& c : cases) {
    uint64_t slept = m_clock->SleptMs();
    m_clock->Advance(c.took);
    DWORD before = timeGetTime();
    m_mgr.Tick();
    EXPECT_EQ(m_clock->SleptMs() - slept, c.wait) << c.took;
    EXPECT_EQ(m_mgr.GetFrameEnd(), before + c.wait);
  }
  // The sleep flag off: the wait spins on the clock instead.
  TickingClock ticking(100);
  QelSetClockSource(&ticking);
  m_mgr.SetSleep(false);
  m_mgr.ResetFrameClock();
  m_mgr.Tick();
  DWORD end = m_mgr.GetFrameEnd();
  m_mgr.Tick();
  EXPECT_EQ(ticking.SleepCalls(), 0u);
  EXPECT_GT(m_mgr.GetFrameEnd() - end, 16u);
  QelSetClockSource(&*m_clock);
}

TEST_F(Pacing, FrameDeltaIsClampedTo100) {
  m_mgr.Tick();
  struct Case {
    DWORD gap;
    DWORD delta;
  } cases[] = {{50, 50}, {100, 100}, {101, 100}, {2000, 100}};
  for (const Case& c : cases) {
    DWORD start = m_mgr.GetFrameEnd();
    m_clock->Set(start + c.gap);
    m_mgr.Tick();
    EXPECT_EQ(m_mgr.GetFrameDelta(), c.delta) << c.gap;
  }
  // Across the clock's wrap.
  m_clock->Set(0xFFFFFFF0u);
  m_mgr.ResetFrameClock();
  m_clock->Set(0x10);
  m_mgr.Tick();
  EXPECT_EQ(m_mgr.GetFrameDelta(), 0x20u);
}

TEST_F(Pacing, FramesPerSecondCountsTheTicksOfEachSecond) {
  int nTicks = 0;
  while (m_mgr.GetFps() == 0 && nTicks < 1000) {
    m_mgr.Tick();
    ++nTicks;
  }
  // Frame starts 16 ms apart after the first two: the count turns over once they span 1000 ms.
  EXPECT_EQ(m_mgr.GetFps(), nTicks);
  EXPECT_EQ(nTicks, 65);
  EXPECT_GE(m_mgr.GetFrameStart() - 5000u, 1000u);
  // The next second counts from there; the last figure stays until then.
  for (int i = 0; i < 10; ++i) m_mgr.Tick();
  EXPECT_EQ(m_mgr.GetFps(), 65);
  m_mgr.ResetFpsCounter(false);
  EXPECT_EQ(m_mgr.GetFps(), 65);
  m_mgr.ResetFpsCounter(true);
  EXPECT_EQ(m_mgr.GetFps(), 0);
}

TEST_F(Pacing, UnpacedRatesNeverWait) {
  for (int rate : {0, -30}) {
    m_mgr.SetFrameRate(rate);
    EXPECT_EQ(m_mgr.GetFrameRate(), 0);
    uint64_t slept = m_clock->SleptMs();
    for (int i = 0; i < 5; ++i) m_mgr.Tick();
    EXPECT_EQ(m_clock->SleptMs(), slept);
  }
  // Without a window the manager is not initialised and refuses one without a handle.
  EXPECT_FALSE(m_mgr.IsInit());
  EXPECT_FALSE(m_mgr.Init(nullptr, ""));
  EXPECT_EQ(m_mgr.TickInactive(), 0);
  POINT pt{3, 4};
  EXPECT_TRUE(m_mgr.MapMousePoint(&pt));
  EXPECT_EQ(pt.x, 3);
}
