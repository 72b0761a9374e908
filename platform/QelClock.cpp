/*
 * Sends time reads and sleeps to the source that g_pClockSource points at, or to the static system
 * clock while it is null. The source is looked up in each call, so a switch takes effect with the
 * next one. The fake clock counts its elapsed time apart from its milliseconds, because the latter
 * wrap and UTC must not.
 */
#include "platform/QelClock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

class CQelSystemClock : public IQelClockSource {
 public:
  uint32_t NowMs() override {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  uint64_t UtcFileTime() override {
    using namespace std::chrono;
    auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    if (since < 0) return 0;
    // One second after the epoch is 10^9 ns, or 10^7 units, and gives 116444736010000000.
    return kUnixEpochAsFileTime + static_cast<uint64_t>(since) / 100;
  }
  void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

CQelSystemClock g_SystemClock;
std::atomic<IQelClockSource*> g_pClockSource{nullptr};

IQelClockSource& Source() {
  // Pairs with the release store, so a thread that sees a new source also sees it fully built.
  IQelClockSource* p = g_pClockSource.load(std::memory_order_acquire);
  return p ? *p : g_SystemClock;
}

}  // namespace

CQelFakeClock::CQelFakeClock(uint32_t startMs, uint64_t startUtc)
    : m_nNowMs(startMs), m_nStartUtc(startUtc), m_nElapsedMs(0), m_nSleepCalls(0), m_nSleptMs(0) {}

uint32_t CQelFakeClock::NowMs() { return m_nNowMs; }

uint64_t CQelFakeClock::UtcFileTime() { return m_nStartUtc + m_nElapsedMs * 10000ULL; }

void CQelFakeClock::SleepMs(uint32_t ms) {
  ++m_nSleepCalls;
  m_nSleptMs += ms;
  Advance(ms);
}

void CQelFakeClock::Advance(uint32_t ms) {
  m_nNowMs += ms;  // wraps like the real millisecond clock
  m_nElapsedMs += ms;
}

void CQelFakeClock::Set(uint32_t ms) {
  // The step is taken modulo 2^32 before the old value is overwritten: from 0xFFFFFFF0 to 0x10 it
  // is 32. Setting the clock back therefore counts as a long step forward.
  m_nElapsedMs += static_cast<uint32_t>(ms - m_nNowMs.load());
  m_nNowMs = ms;
}

void QelSetClockSource(IQelClockSource* pSource) { g_pClockSource.store(pSource, std::memory_order_release); }

IQelClockSource* QelGetClockSource() { return &Source(); }

DWORD timeGetTime() { return Source().NowMs(); }

DWORD GetTickCount() { return Source().NowMs(); }

void Sleep(DWORD ms) { Source().SleepMs(ms); }

void QelSpinWait(DWORD ms) { Source().SpinMs(ms); }

UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }

UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

void GetSystemTimeAsFileTime(FILETIME* pTime) {
  if (!pTime) return;
  uint64_t t = Source().UtcFileTime();
  pTime->dwLowDateTime = static_cast<DWORD>(t & 0xffffffffULL);
  pTime->dwHighDateTime = static_cast<DWORD>(t >> 32);
}
