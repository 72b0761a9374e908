// inputsoak [--seed S] [--steps N] [--trace FROM] [--home DIR] [--jobs J | --shard K]: plays the
// game from start-up with random input and checks after every input that the game still holds
// together.
//
// Each step is one input a player could make: a click anywhere or on something drawn, a drag, a
// move of the mouse, a key (alone or with SHIFT and CONTROL), typed characters, a pause of up to a
// few seconds of game time, now and then the window closed. Input goes in as window messages
// through the scripted message source, on the driven clock (a presented frame takes 16 ms). When
// the game ends (its quit, the window's close) it is started again on the same data folder.
// After every step: a current state of a known id; in play, the mall's invariants, and once the
// next level has begun no sprite of the last level's end left; once play is over, nobody left in
// the mall, no timed action queued and no sprite of play still listed; every save file the game
// has written since the last step read back by the game's loader (a query: the game is left as it
// is) and refused nowhere. A broken invariant, a refused save, or no frame for 5 s of wall time,
// stops the run with the seed and the step (exit 1); the same seed and step count replays the
// same run, and --trace FROM prints every input from step FROM on. The data folder (DIR, default
// "inputsoak-home" in the current folder) is emptied first. Prints the figures at the end and
// exits 0 when every step ran clean.
//
// Most frames are left undrawn for speed: every frame still runs the game's update and draw calls,
// but only every Nth (--draw-every N, default 8; 1 draws all) is drawn into the window, and every
// so often the last drawn frame is read back.
//
// --jobs J splits the steps over J processes of this program run side by side, each from
// start-up in its own data folder (DIR/shard-K) with its own seed made from S and its shard K;
// their output goes to DIR/shard-K.log, their totals are summed, and a fault names the shard to
// replay with --seed S --shard K. --figures FILE writes the totals to FILE as well (a single run
// also every 10000 inputs, so a run stopped early leaves the totals so far).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/QelGameState.h"
#include "engine/kiv/Dynamic.h"
#include "engine/kiv/DynamicMgr.h"
#include "game/app/Wiring.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/StateMgr.h"
#include "game/sim/EndMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PlayState.h"
#include "game/sim/PlayValues.h"
#include "platform/QelClock.h"
#include "platform/QelD3D9.h"
#include "platform/QelKeys.h"
#include "platform/QelMessageSource.h"
#include "platform/QelProcess.h"
#include "platform/QelSpecialFolder.h"
#include "platform/QelWindow.h"
#include "render/QelD3DMgr.h"
#include "tests/support/sim/MallInvariants.h"
#include "tools/common/PlayInput.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kClockStart = 1000;
constexpr uint32_t kFrameMs = 16;
constexpr int kHangMs = 5000;
constexpr int64_t kDefaultDrawEvery = 8;
// The last drawn frame is read back every so many inputs.
constexpr int64_t kReadBackSteps = 500;
// A long run says how far it has come every so many inputs.
constexpr int64_t kProgressSteps = 10000;
constexpr int kWork = 1024, kWorkHeight = 768;

using WallClock = std::chrono::steady_clock;
int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(WallClock::now().time_since_epoch()).count();
}

// The keys a player may press: those the game names and the letters and digits.
const int kKeys[] = {VK_ESCAPE, VK_RETURN, VK_SPACE,  VK_TAB,  VK_BACK, VK_DELETE, VK_LEFT, VK_RIGHT, VK_UP,
                     VK_DOWN,   VK_HOME,   VK_END,    VK_PRIOR, VK_NEXT, VK_INSERT, VK_PAUSE, VK_F1,   VK_F2,
                     VK_F3,     VK_F4,     VK_F5,     VK_F6,   VK_F7,   VK_F8,     VK_F9,   VK_F10,   VK_F11,
                     VK_F12,    VK_ESCAPE, VK_RETURN, VK_ESCAPE, VK_RETURN};
// Characters typed: mostly printable ASCII, some accented, wide and astral ones, and controls.
const uint32_t kOddChars[] = {0xE9, 0xFC, 0xDF, 0x20AC, 0x65E5, 0x1F600, 0x7F, 0x01, 0x09, 0x0D, 0x08, 0xFFFD, 0x0};

// The seed of a shard: its own, made from the run's seed and the shard's number.
uint32_t ShardSeed(uint32_t nSeed, int64_t nShard) {
  if (nShard < 0) return nSeed;
  uint64_t z = (uint64_t(nSeed) << 32 | uint64_t(nShard)) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return uint32_t(z ^ (z >> 31));
}

// The run's totals, summed over shards.
struct SFigures {
  int64_t nInputs = 0;
  int64_t nGameMs = 0;
  int64_t nStarts = 0;
  int64_t nSavesChecked = 0;
  int64_t nShards = 1;
  int64_t nFramesRead = 0;
  std::map<std::string, int64_t> screens;

  void Add(const SFigures& o) {
    nInputs += o.nInputs;
    nGameMs += o.nGameMs;
    nStarts += o.nStarts;
    nSavesChecked += o.nSavesChecked;
    nShards += o.nShards;
    nFramesRead += o.nFramesRead;
    for (const auto& [sName, n] : o.screens) screens[sName] += n;
  }
  // One figure a line; a screen's line gives its count, then its name to the line's end.
  // Written whole through a file beside it, or not at all.
  bool Write(const fs::path& file) const {
    const fs::path part = file.string() + ".part";
    if (!WriteTo(part)) return false;
    std::error_code ec;
    fs::rename(part, file, ec);
    return !ec;
  }
  bool WriteTo(const fs::path& file) const {
    std::ofstream out(file);
    out << "inputs " << nInputs << "\ngame_ms " << nGameMs << "\nstarts " << nStarts << "\nsaves " << nSavesChecked
        << "\nshards " << nShards << "\nframes_read " << nFramesRead << "\n";
    for (const auto& [sName, n] : screens) out << "screen " << n << " " << sName << "\n";
    return bool(out.flush());
  }
  bool Read(const fs::path& file) {
    std::ifstream in(file);
    std::string sLine;
    int nFound = 0;
    while (std::getline(in, sLine)) {
      std::istringstream line(sLine);
      std::string sKey;
      int64_t n = 0;
      if (!(line >> sKey >> n)) return false;
      if (sKey == "inputs") nInputs = n, ++nFound;
      else if (sKey == "game_ms") nGameMs = n, ++nFound;
      else if (sKey == "starts") nStarts = n, ++nFound;
      else if (sKey == "saves") nSavesChecked = n, ++nFound;
      else if (sKey == "shards") nShards = n, ++nFound;
      else if (sKey == "frames_read") nFramesRead = n, ++nFound;
      else if (sKey == "screen") {
        std::string sName;
        std::getline(line >> std::ws, sName);
        screens[sName] += n;
      }
    }
    return nFound == 6;
  }
  void Print(const char* pWho, int64_t nWallMs) const {
    std::printf("inputsoak: %s: %lld inputs, %lld.%03lld s of game time in %lld.%03lld s of wall time, %lld starts "
                "(%lld restarts), %lld saves read back, %lld drawn frames read back\n",
                pWho, (long long)nInputs, (long long)(nGameMs / 1000), (long long)(nGameMs % 1000),
                (long long)(nWallMs / 1000), (long long)(nWallMs % 1000), (long long)nStarts,
                (long long)std::max<int64_t>(nStarts - nShards, 0), (long long)nSavesChecked, (long long)nFramesRead);
    std::printf("inputsoak: screens reached (steps on each):");
    for (const auto& [sName, nCount] : screens) std::printf(" %s %lld;", sName.c_str(), (long long)nCount);
    std::printf("\n");
  }
};

class CInputSoak {
 public:
  CInputSoak(uint32_t nSeed, int64_t nShard, int64_t nSteps, int64_t nTraceFrom)
      : m_nSeed(nSeed), m_nShard(nShard), m_nSteps(nSteps), m_nTraceFrom(nTraceFrom), m_Random(ShardSeed(nSeed, nShard)) {}

  bool Done() const { return m_nStep >= m_nSteps; }
  int64_t Step() const { return m_nStep; }

  // The game's pump runs: input comes from the soak from now on.
  void Start() {
    ++m_nStarts;
    m_pSource = std::make_unique<CQelScriptedMessageSource>();
    QelSetMessageSource(m_pSource.get());
    m_pSource->AddIdle(1);
    Next();
  }
  void Stopped() {
    QelSetMessageSource(nullptr);
    m_pSource.reset();
    // What play left behind is judged once the game is gone as well, and so are the saves the
    // shut-down wrote.
    Check("after the game ended", false);
    CheckSaves("after the game ended");
  }

  // "seed S" or "seed S, shard K": the run to replay.
  std::string Who() const {
    return "seed " + std::to_string(m_nSeed) + (m_nShard >= 0 ? ", shard " + std::to_string(m_nShard) : "");
  }

  void Fail(const std::string& sWhat) {
    std::fprintf(stderr, "inputsoak: %s, step %lld: %s\n", Who().c_str(), (long long)m_nStep, sWhat.c_str());
    std::fprintf(stderr, "inputsoak: the last inputs:\n");
    for (const std::string& s : m_Recent) std::fprintf(stderr, "  %s\n", s.c_str());
    const std::string sShard = m_nShard >= 0 ? " --shard " + std::to_string(m_nShard) : "";
    std::fprintf(stderr, "inputsoak: replay with --seed %u%s --steps %lld --trace %lld\n", m_nSeed, sShard.c_str(),
                 (long long)m_nStep + 1, (long long)(m_nStep > 20 ? m_nStep - 20 : 0));
    std::fflush(stderr);
    std::_Exit(1);
  }

  SFigures Figures(uint32_t nGameMs) const {
    SFigures f;
    f.nInputs = m_nStep;
    f.nGameMs = nGameMs;
    f.nStarts = m_nStarts;
    f.nSavesChecked = m_nSavesChecked;
    f.nFramesRead = m_nFramesRead;
    f.screens = m_Screens;
    return f;
  }

 private:
  int Uniform(int nLow, int nHigh) { return std::uniform_int_distribution<int>(nLow, nHigh)(m_Random); }

  void Next() {
    m_pSource->AddCall([this] {
      Check("", true);
      if (Done()) {
        if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
        return;
      }
      Play();
      m_nStepSeen.store(++m_nStep);
      if (m_nStep % kProgressSteps == 0) {
        std::printf("inputsoak: %lld inputs, %u s of game time, %lld s of wall time, %lld saves read back\n",
                    (long long)m_nStep, (timeGetTime() - kClockStart) / 1000,
                    (long long)((WallMs() - m_nStartWall) / 1000), (long long)m_nSavesChecked);
        std::fflush(stdout);
        // The figures so far, so that a run stopped before its end still leaves its totals.
        if (!m_sFiguresFile.empty()) Figures(timeGetTime() - kClockStart).Write(m_sFiguresFile);
      }
      Next();
    });
  }

  // A point on the screen: anywhere, or inside something drawn last frame. Of three drawn things
  // the one on top is taken (the smaller of two at one depth), so what lies over the rest, as a
  // dialog and its buttons do, draws the most clicks.
  void Point(int* pX, int* pY) {
    if (Uniform(0, 1) == 0 && g_Kiv.m_pDynamicMgr) {
      m_Drawn.clear();
      for (const CDynamic* d : g_Kiv.m_pDynamicMgr->GetList()) {
        const RECT& r = d->m_DrawnRect;
        if (d->m_nDrawn == 0 && r.right >= r.left && r.bottom >= r.top && r.right >= 0 && r.bottom >= 0 &&
            r.left < kWork && r.top < kWorkHeight)
          m_Drawn.push_back(d);
      }
      if (!m_Drawn.empty()) {
        const CDynamic* pBest = nullptr;
        for (int i = 0; i < 3; ++i) {
          const CDynamic* d = m_Drawn[size_t(Uniform(0, int(m_Drawn.size()) - 1))];
          if (!pBest || d->m_nDepth > pBest->m_nDepth ||
              (d->m_nDepth == pBest->m_nDepth && Area(d->m_DrawnRect) < Area(pBest->m_DrawnRect)))
            pBest = d;
        }
        const RECT& r = pBest->m_DrawnRect;
        *pX = Uniform(std::max(0, int(r.left)), std::min(kWork - 1, int(r.right)));
        *pY = Uniform(std::max(0, int(r.top)), std::min(kWorkHeight - 1, int(r.bottom)));
        return;
      }
    }
    *pX = Uniform(-8, kWork + 8);
    *pY = Uniform(-8, kWorkHeight + 8);
  }
  static int64_t Area(const RECT& r) { return int64_t(r.right - r.left + 1) * (r.bottom - r.top + 1); }

  // One input, chosen at random.
  void Play() {
    CQelScriptedMessageSource& source = *m_pSource;
    const int nKind = Uniform(0, 9999);
    std::string sInput;
    int x, y;
    if (StateId(g_StateMgr.GetCurrentState()) == STATE_TITLE && Uniform(0, 14) == 0) {
      // Now and then from the title, play at a random level as the front end hands over to it
      // (as the play driver's "level" does), so play is reached whichever way the front end leads.
      const int nMode = Uniform(0, 3) ? GAMEMODE_CAREER : GAMEMODE_SANDBOX;
      const int nLevel = Uniform(1, 75);
      PlayLevel(source, nMode, nLevel);
      sInput = std::string("play ") + (nMode == GAMEMODE_CAREER ? "career" : "sandbox") + " level " + std::to_string(nLevel);
    } else if (nKind < 4000) {
      Point(&x, &y);
      const bool bRight = Uniform(0, 9) == 0;
      PlayClick(source, x, y, bRight);
      sInput = std::string(bRight ? "right-click " : "click ") + std::to_string(x) + " " + std::to_string(y);
    } else if (nKind < 4800) {
      int x1, y1;
      Point(&x, &y);
      Point(&x1, &y1);
      const int nMoves = Uniform(1, 6);
      PlayDrag(source, x, y, x1, y1, nMoves);
      sInput = "drag " + std::to_string(x) + " " + std::to_string(y) + " to " + std::to_string(x1) + " " +
               std::to_string(y1) + " in " + std::to_string(nMoves);
    } else if (nKind < 5400) {
      Point(&x, &y);
      PlayMouseMove(source, x, y);
      source.AddIdle(1);
      sInput = "move " + std::to_string(x) + " " + std::to_string(y);
    } else if (nKind < 7400) {
      std::vector<int> held;
      int nKey;
      if (Uniform(0, 2) == 0) {
        nKey = Uniform(0, 1) ? 'A' + Uniform(0, 25) : '0' + Uniform(0, 9);
        if (Uniform(0, 1)) held.push_back(VK_SHIFT);
        if (Uniform(0, 1)) held.push_back(VK_CONTROL);
      } else {
        nKey = kKeys[Uniform(0, int(std::size(kKeys)) - 1)];
        if (Uniform(0, 5) == 0) held.push_back(Uniform(0, 1) ? VK_SHIFT : VK_CONTROL);
      }
      PlayKey(source, nKey, held);
      sInput = "key " + std::to_string(nKey);
      for (int n : held) sInput += " held " + std::to_string(n);
    } else if (nKind < 8400) {
      std::vector<uint32_t> text;
      for (int i = Uniform(1, 10); i > 0; --i)
        text.push_back(Uniform(0, 7) ? uint32_t(Uniform(0x20, 0x7E)) : kOddChars[Uniform(0, int(std::size(kOddChars)) - 2)]);
      text.push_back(0);
      PlayText(source, text.data());
      sInput = "type";
      for (size_t i = 0; text[i]; ++i) sInput += " U+" + std::to_string(text[i]);
    } else if (nKind < 9998) {
      // A pause: mostly short, now and then long enough for the game to move on by itself.
      const int nFrames = Uniform(0, 9) ? Uniform(1, 10) : Uniform(30, 200);
      source.AddIdle(nFrames);
      sInput = "wait " + std::to_string(nFrames) + " frames";
    } else {
      source.Add(nullptr, WM_CLOSE, 0, 0);
      source.AddIdle(1);
      sInput = "close the window";
    }
    Note(std::to_string(m_nStep) + ": " + sInput + " (in " + ScreenName() + ")");
  }

  void Note(const std::string& s) {
    if (m_nStep >= m_nTraceFrom) std::printf("inputsoak: step %s\n", s.c_str());
    m_Recent.push_back(s);
    if (m_Recent.size() > 24) m_Recent.pop_front();
  }

  static int StateId(const CQelGameState* p) { return p ? p->GetId() : -1; }
  static bool InPlay() {
    return StateId(g_StateMgr.GetCurrentState()) == STATE_PLAY || StateId(g_StateMgr.GetPushedState()) == STATE_PLAY;
  }
  static std::string ScreenName() {
    const CQelGameState* p = g_StateMgr.GetCurrentState();
    std::string s = p ? GetStateName(p->GetId()) : "no state";
    const CQelGameState* pPlay = StateId(p) == STATE_PLAY ? p : g_StateMgr.GetPushedState();
    if (StateId(pPlay) == STATE_PLAY)
      s += (pPlay == p ? "/" : " over PLAY/") + std::to_string(static_cast<const CPlayState*>(pPlay)->GetSub());
    return s;
  }

  // The invariants, after each step (bRunning) and once the game has ended.
  void Check(const char* pWhen, bool bRunning) {
    m_nLastStepWall.store(WallMs());
    if (bRunning) {
      const CQelGameState* pState = g_StateMgr.GetCurrentState();
      if (!pState) Fail(std::string("no current state ") + pWhen);
      if (std::string(GetStateName(pState->GetId())) == "Unknown")
        Fail("the current state has the unknown id " + std::to_string(pState->GetId()));
      ++m_Screens[ScreenName()];
      CheckSaves(pWhen);
      if (m_nStep % kReadBackSteps == 0) ReadBackFrame();
    }
    const bool bInPlay = bRunning && InPlay();
    if (bInPlay) {
      if (g_MapMgr.GetRowCount() > 0)
        if (std::string s = mallsim::BrokenMallInvariant(); !s.empty()) Fail("in play (" + ScreenName() + "): " + s);
      CheckLevelEnd();
      if (g_Kiv.m_pDynamicMgr)
        for (const CDynamic* d : g_Kiv.m_pDynamicMgr->GetList()) m_PlaySprites.insert(d->m_nSerial);
      m_bWasInPlay = true;
      return;
    }
    m_nLevelSeen = -1;
    if (!m_bWasInPlay) return;
    m_bWasInPlay = false;
    const std::string sAfter = std::string("after play ended") + (bRunning ? " (in " + ScreenName() + ")" : "");
    // The mall map runs timed actions of its own (the queue is emptied as it opens).
    const bool bMallMap = bRunning && StateId(g_StateMgr.GetCurrentState()) == STATE_MALL;
    if (std::string s = mallsim::BrokenClearedInvariant(!bMallMap); !s.empty()) Fail(sAfter + ": " + s);
    // The engine is gone with the game: its sprites are judged while it runs.
    if (bRunning && g_Kiv.m_pDynamicMgr)
      for (const CDynamic* d : g_Kiv.m_pDynamicMgr->GetList())
        if (!(d->m_nFlags & DYNFLAG_DELETE) && m_PlaySprites.count(d->m_nSerial))
          Fail(sAfter + ": a sprite of play (id " + std::to_string(d->m_nId) + ") is still listed");
    m_PlaySprites.clear();
  }

  // Once a level has ended and the next one begun (the level moved on, the end over), none of
  // the end's sprites is left (its phone's two share their ids with the play phone's and are
  // left to the end of play).
  void CheckLevelEnd() {
    const int nLevel = g_nCurrentLevel;
    const bool bEndOver = g_EndMgr.GetState() == ENDSTATE_IDLE;
    if (m_nLevelSeen >= 0 && nLevel != m_nLevelSeen && bEndOver && g_Kiv.m_pDynamicMgr)
      for (const CDynamic* d : g_Kiv.m_pDynamicMgr->GetList()) {
        const int nId = int(d->m_nId);
        if (!(d->m_nFlags & DYNFLAG_DELETE) && nId >= SPRITE_END_STAR && nId <= SPRITE_END_BONUS)
          Fail("level " + std::to_string(nLevel) + " began with a sprite of the last level's end (id " +
               std::to_string(nId) + ") still listed");
      }
    m_nLevelSeen = nLevel;
  }

  // The last drawn frame read back as a test reads the screen (there is none before the first
  // drawn frame of a device, or after its reset); it must come whole.
  void ReadBackFrame() {
    IDirect3DDevice9* pDevice = g_Kiv.m_pD3DMgr ? g_Kiv.m_pD3DMgr->GetDevice() : nullptr;
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!pDevice || !QelD3DTest::ReadLastPresented(pDevice, &pixels, &w, &h)) return;
    if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h))
      Fail("the last drawn frame reads back as " + std::to_string(w) + " x " + std::to_string(h) + " with " +
           std::to_string(pixels.size()) + " pixels");
    ++m_nFramesRead;
  }

  // Every save file written since the last look (a new name, time or length) is read back as
  // the game's loader reads it, and its record checked as the loader begins on it.
  void CheckSaves(const char* pWhen) {
    if (!g_sUserDataPath.empty()) m_SaveFolder = g_sUserDataPath;
    if (m_SaveFolder.empty()) return;
    std::error_code ec;
    for (fs::directory_iterator it(m_SaveFolder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string sName = it->path().filename().string();
      int nMode = 0;
      if (sName.size() < 4 || sName.compare(sName.size() - 4, 4, ".sav") != 0 ||
          std::sscanf(sName.c_str(), "Vendaro_Track%d_", &nMode) != 1)
        continue;
      std::error_code ecFile;
      const auto nTime = fs::last_write_time(it->path(), ecFile);
      const auto nSize = fs::file_size(it->path(), ecFile);
      if (ecFile) continue;
      auto& seen = m_Saves[sName];
      if (seen.first == nTime && seen.second == nSize) continue;
      seen = {nTime, nSize};
      ++m_nSavesChecked;
      std::vector<unsigned char> data;
      const std::string sPath = it->path().string();
      if (!CGameMgr::ReadSaveFile(sPath.c_str(), nMode, &data))
        Fail(std::string("the save file ") + sName + " is refused by the loader " + pWhen);
      if (!CPlayState::CheckSavedRecord(data.data()))
        Fail(std::string("the save file ") + sName + " holds no saved game the loader can begin on " + pWhen);
    }
  }

 public:
  // The wall time of the last step and the step count, for the watchdog.
  std::atomic<int64_t> m_nLastStepWall{0};
  std::atomic<int64_t> m_nStepSeen{0};

 private:
  uint32_t m_nSeed;
  int64_t m_nShard;
  int64_t m_nSteps;
  int64_t m_nTraceFrom;
  std::mt19937 m_Random;
  int64_t m_nStep = 0;
  int64_t m_nStartWall = WallMs();
  int m_nStarts = 0;
  std::unique_ptr<CQelScriptedMessageSource> m_pSource;
  std::deque<std::string> m_Recent;
  std::map<std::string, int64_t> m_Screens;
  std::set<DWORD> m_PlaySprites;
  std::vector<const CDynamic*> m_Drawn;
  bool m_bWasInPlay = false;
  int m_nLevelSeen = -1;
  std::string m_SaveFolder;
  std::map<std::string, std::pair<fs::file_time_type, uintmax_t>> m_Saves;
  int64_t m_nSavesChecked = 0;
  int64_t m_nFramesRead = 0;

 public:
  std::string m_sFiguresFile;
};

CQelFakeClock* s_pClock = nullptr;
CInputSoak* s_pSoak = nullptr;
std::atomic<int64_t> s_nLastFrameWall{0};

void OnPresent() {
  s_nLastFrameWall.store(WallMs());
  if (s_pClock) s_pClock->Advance(kFrameMs);
}
void BeforeRun(CQelGameApp&) { s_pSoak->Start(); }

bool ReadCount(const char* p, int64_t nMax, int64_t* pValue) {
  char* pEnd = nullptr;
  const long long n = std::strtoll(p, &pEnd, 10);
  if (!pEnd || *pEnd || n < 0 || n > nMax) return false;
  *pValue = n;
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: inputsoak [--seed S] [--steps N] [--trace FROM] [--home DIR] [--jobs J | --shard K] "
               "[--draw-every N] [--figures FILE]\n");
  return 2;
}

// The steps split over J shards, each a process of this program from start-up in its own data
// folder; the totals summed. Exit 0 when every shard ran clean.
int RunShards(const char* pProgram, uint32_t nSeed, int64_t nSteps, int64_t nJobs, int64_t nDrawEvery, const fs::path& home,
              const std::string& sFiguresFile) {
  const int64_t nStartWall = WallMs();
  std::vector<int64_t> handles, steps;
  for (int64_t k = 0; k < nJobs; ++k) {
    steps.push_back(nSteps / nJobs + (k < nSteps % nJobs ? 1 : 0));
    const fs::path base = home / ("shard-" + std::to_string(k));
    const std::vector<std::string> args = {pProgram, "--seed", std::to_string(nSeed), "--shard", std::to_string(k),
                                           "--steps", std::to_string(steps.back()), "--home", base.string(),
                                           "--draw-every", std::to_string(nDrawEvery), "--figures",
                                           base.string() + ".figures"};
    handles.push_back(QelStartProcess(args, base.string() + ".log"));
    if (!handles.back()) std::fprintf(stderr, "inputsoak: cannot start shard %lld (%s)\n", (long long)k, pProgram);
  }
  std::printf("inputsoak: seed %u: %lld inputs in %lld shards; their output in %s/shard-K.log\n", nSeed,
              (long long)nSteps, (long long)nJobs, home.string().c_str());
  std::fflush(stdout);
  SFigures total;
  total.nShards = 0;
  int nFailed = 0;
  for (int64_t k = 0; k < nJobs; ++k) {
    const int nExit = QelWaitProcess(handles[size_t(k)]);
    const fs::path base = home / ("shard-" + std::to_string(k));
    SFigures shard;
    if (nExit == 0 && shard.Read(base.string() + ".figures")) {
      total.Add(shard);
      continue;
    }
    ++nFailed;
    std::fprintf(stderr,
                 "inputsoak: seed %u, shard %lld failed (exit %d); replay with --seed %u --shard %lld --steps %lld; "
                 "its output: %s.log\n",
                 nSeed, (long long)k, nExit, nSeed, (long long)k, (long long)steps[size_t(k)], base.string().c_str());
  }
  const std::string sWho = "seed " + std::to_string(nSeed) + ", " + std::to_string(nJobs) + " shards";
  total.Print(sWho.c_str(), WallMs() - nStartWall);
  if (!sFiguresFile.empty() && !total.Write(sFiguresFile))
    std::fprintf(stderr, "inputsoak: cannot write the figures to %s\n", sFiguresFile.c_str());
  if (nFailed) std::fprintf(stderr, "inputsoak: %d of %lld shards failed\n", nFailed, (long long)nJobs);
  return nFailed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t nSeed = 1, nSteps = 10000, nTraceFrom = INT64_MAX, nJobs = 1, nShard = -1;
  fs::path home = "inputsoak-home";
  std::string sFiguresFile;
  int64_t nDrawEvery = kDefaultDrawEvery;
  for (int i = 1; i < argc; ++i) {
    const std::string sArg = argv[i];
    const bool bValue = i + 1 < argc;
    if (sArg == "--seed" && bValue) {
      if (!ReadCount(argv[++i], UINT32_MAX, &nSeed)) return Usage();
    } else if (sArg == "--steps" && bValue) {
      if (!ReadCount(argv[++i], INT64_MAX / 2, &nSteps)) return Usage();
    } else if (sArg == "--trace" && bValue) {
      if (!ReadCount(argv[++i], INT64_MAX / 2, &nTraceFrom)) return Usage();
    } else if (sArg == "--home" && bValue) {
      home = argv[++i];
    } else if (sArg == "--jobs" && bValue) {
      if (!ReadCount(argv[++i], 64, &nJobs) || nJobs < 1) return Usage();
    } else if (sArg == "--shard" && bValue) {
      if (!ReadCount(argv[++i], 1 << 20, &nShard)) return Usage();
    } else if (sArg == "--draw-every" && bValue) {
      if (!ReadCount(argv[++i], 1 << 20, &nDrawEvery) || nDrawEvery < 1) return Usage();
    } else if (sArg == "--figures" && bValue) {
      sFiguresFile = argv[++i];
    } else {
      return Usage();
    }
  }
  if (nJobs > 1 && nShard >= 0) return Usage();
  // A fresh data folder, so a run replays from the same start.
  std::error_code ec;
  fs::remove_all(home, ec);
  fs::create_directories(home, ec);
  if (!fs::is_directory(home)) {
    std::fprintf(stderr, "inputsoak: cannot make the folder %s\n", home.string().c_str());
    return 2;
  }
  if (nJobs > 1) return RunShards(argv[0], uint32_t(nSeed), nSteps, nJobs, nDrawEvery, home, sFiguresFile);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // SIGTERM and SIGINT end the run as they end any program: the scripted input would never
  // deliver the quit message the windowing library makes of them.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  QelSetUserFolderRoots((fs::absolute(home) / "data").string(), (fs::absolute(home) / "config").string());

  CQelFakeClock clock(kClockStart);
  s_pClock = &clock;
  QelSetClockSource(&clock);
  QelD3DTest::SetPresentObserver(&OnPresent);
  QelD3DTest::SetDrawnFrameInterval(int(nDrawEvery));
  QelD3DTest::KeepPresentedFramesOfNewDevices(true);

  CInputSoak soak(uint32_t(nSeed), nShard, nSteps, nTraceFrom);
  s_pSoak = &soak;
  soak.m_sFiguresFile = sFiguresFile;
  // The watchdog: no frame and no step for the hang time stops the run.
  std::atomic<bool> bWatching{true};
  std::thread watchdog([&] {
    while (bWatching.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const int64_t nLast = std::max(s_nLastFrameWall.load(), soak.m_nLastStepWall.load());
      if (bWatching.load() && WallMs() - nLast > kHangMs) {
        std::fprintf(stderr, "inputsoak: %s, step %lld: no frame for %d s of wall time (a hang)\n",
                     soak.Who().c_str(), (long long)soak.m_nStepSeen.load(), kHangMs / 1000);
        std::fflush(stderr);
        std::_Exit(1);
      }
    }
  });

  const int64_t nStartWall = WallMs();
  WireSubsystems();
  SProgramEntryHooks hooks;
  hooks.pfnBeforeRun = &BeforeRun;
  static int s_nInstance;
  int nFailedStarts = 0;
  while (!soak.Done()) {
    s_nLastFrameWall.store(WallMs());
    const int64_t nBefore = soak.Step();
    RunProgramEntry(&s_nInstance, "", g_GameApp, hooks);
    soak.Stopped();
    // A game that will not start again is a failure too, not a run that ends early.
    nFailedStarts = soak.Step() == nBefore ? nFailedStarts + 1 : 0;
    if (nFailedStarts >= 3) soak.Fail("the game did not start again");
  }
  bWatching.store(false);
  watchdog.join();
  QelD3DTest::SetPresentObserver(nullptr);
  QelD3DTest::SetDrawnFrameInterval(1);
  QelD3DTest::KeepPresentedFramesOfNewDevices(false);
  QelSetClockSource(nullptr);
  const SFigures figures = soak.Figures(clock.NowMs() - kClockStart);
  figures.Print(soak.Who().c_str(), WallMs() - nStartWall);
  if (!sFiguresFile.empty() && !figures.Write(sFiguresFile)) {
    std::fprintf(stderr, "inputsoak: cannot write the figures to %s\n", sFiguresFile.c_str());
    return 2;
  }
  s_pClock = nullptr;
  s_pSoak = nullptr;
  return 0;
}
