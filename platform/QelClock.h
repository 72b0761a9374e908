// The one clock of the program. Everything that reads time or sleeps goes through here, so
// tests can install a fake source that moves only when told.
#pragma once

#include <atomic>

#include "platform/QelTypes.h"

// A source of time. The real one reads the monotonic and wall clocks of the system.
class IQelClockSource {
 public:
  virtual ~IQelClockSource() = default;
  // Milliseconds since an arbitrary start; wraps at 2^32.
  virtual uint32_t NowMs() = 0;
  // Current UTC in 100-ns units since 1601-01-01.
  virtual uint64_t UtcFileTime() = 0;
  // Blocks (or, for a fake, advances) for about ms milliseconds.
  virtual void SleepMs(uint32_t ms) = 0;
  // Spins until ms milliseconds have passed on this clock (also across its wrap); a fake clock,
  // which would never move by itself, advances instead.
  virtual void SpinMs(uint32_t ms) {
    const uint32_t start = NowMs();
    while (uint32_t(NowMs() - start) < ms) {
    }
  }
};

// A test clock: time moves only through Advance() and SleepMs().
class CQelFakeClock : public IQelClockSource {
 public:
  explicit CQelFakeClock(uint32_t startMs = 0, uint64_t startUtc = 0x01DB000000000000ULL);
  uint32_t NowMs() override;
  uint64_t UtcFileTime() override;
  void SleepMs(uint32_t ms) override;
  void SpinMs(uint32_t ms) override { Advance(ms); }
  void Advance(uint32_t ms);
  void Set(uint32_t ms);
  // How often SleepMs was called, and the total asked for (to check pacing code).
  uint32_t SleepCalls() const { return m_nSleepCalls; }
  uint64_t SleptMs() const { return m_nSleptMs; }

 private:
  // Atomic so that worker threads may read the fake clock while a test moves it.
  std::atomic<uint32_t> m_nNowMs;
  uint64_t m_nStartUtc;
  std::atomic<uint64_t> m_nElapsedMs;
  std::atomic<uint32_t> m_nSleepCalls;
  std::atomic<uint64_t> m_nSleptMs;
};

// Installs a clock source for the whole program; null restores the system clock.
// The caller keeps ownership of the source.
void QelSetClockSource(IQelClockSource* pSource);
IQelClockSource* QelGetClockSource();

// RAII helper for tests: installs a fake clock for its scope.
class CQelScopedFakeClock {
 public:
  explicit CQelScopedFakeClock(uint32_t startMs = 0) : m_clock(startMs) { QelSetClockSource(&m_clock); }
  ~CQelScopedFakeClock() { QelSetClockSource(nullptr); }
  CQelFakeClock& operator*() { return m_clock; }
  CQelFakeClock* operator->() { return &m_clock; }

 private:
  CQelFakeClock m_clock;
};

// Win32-named entry points over the installed source.
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD ms);
// Waits by spinning on the installed clock until ms have passed.
void QelSpinWait(DWORD ms);
// Timer resolution requests: the system clock is already fine-grained, so they succeed.
UINT timeBeginPeriod(UINT uPeriod);
UINT timeEndPeriod(UINT uPeriod);
void GetSystemTimeAsFileTime(FILETIME* pTime);
#define TIMERR_NOERROR 0
