// playscript SCRIPT [--out DIR]: runs the game headless on a driven clock and plays the script's
// input into it (see PlayScript.h for the commands). Each idle step of the game's message pump is
// one frame of the game: every presented frame moves the driven clock on by the game's frame
// period (16 ms), as drawing does at 60 frames a second, and a tick that draws nothing is paced
// to the period. Screenshots and the game's log
// (<script name>.log) go to DIR (default: the current folder); the game's data folder is the one
// XDG_DATA_HOME and XDG_CONFIG_HOME name. Exits 0 when the script ran to its end, 1 when a check
// failed (naming the script's line) or the game did not start, 2 for a bad command line or script.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/QelGameState.h"
#include "engine/core/QelLog.h"
#include "engine/core/QelUtf.h"
#include "game/app/Wiring.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/DialogHelpState.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/StateMgr.h"
#include "platform/QelClock.h"
#include "platform/QelD3D9.h"
#include "platform/QelMessageSource.h"
#include "platform/QelPngWriter.h"
#include "platform/QelWindow.h"
#include "render/QelD3DMgr.h"
#include "render/QelScreenMgr.h"
#include "tools/common/PlayInput.h"
#include "tools/playscript/PlayScript.h"

namespace fs = std::filesystem;

namespace {

// The driven clock's start (a frame end of 0 would read as "no frame yet"), and what a presented
// frame takes on it.
constexpr uint32_t kClockStart = 1000;
constexpr uint32_t kFrameMs = 16;

CQelFakeClock* s_pClock = nullptr;
void OnPresent() {
  if (s_pClock) s_pClock->Advance(kFrameMs);
}

class CPlayDriver {
 public:
  CPlayDriver(const CPlayScript& script, std::string sScriptName, fs::path outDir, std::string sLogPath)
      : m_Script(script), m_sScriptName(std::move(sScriptName)), m_OutDir(std::move(outDir)),
        m_sLogPath(std::move(sLogPath)) {}

  // The game has started: its input comes from the script from now on.
  void Start() {
    m_bStarted = true;
    m_bRestart = false;
    QelSetMessageSource(&m_Source);
    Schedule(m_nResumeAt);
  }
  // The script asked for the game to end and start again on the same data folder.
  bool RestartAsked() const { return m_bRestart && m_nFailures == 0; }
  void Stop() { QelSetMessageSource(nullptr); }

  bool Started() const { return m_bStarted; }
  bool Finished() const { return m_bFinished; }
  int Failures() const { return m_nFailures; }

 private:
  void Schedule(size_t i) {
    m_Source.AddCall([this, i] { Run(i); });
  }

  void Fail(const SPlayCommand& c, const std::string& sWhat) {
    std::fprintf(stderr, "playscript: %s:%d: %s\n", m_sScriptName.c_str(), c.nLine, sWhat.c_str());
    ++m_nFailures;
    Close();
  }

  void Close() {
    if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
  }

  void Run(size_t i) {
    const std::vector<SPlayCommand>& commands = m_Script.Commands();
    if (i >= commands.size()) {
      m_bFinished = true;
      Close();
      return;
    }
    const SPlayCommand& c = commands[i];
    // The script's last input may end the game (its Exit button): the script has then run.
    if (i + 1 == commands.size() && (c.kind == SPlayCommand::kClick || c.kind == SPlayCommand::kKey))
      m_bFinished = true;
    switch (c.kind) {
      case SPlayCommand::kClick:
        PlayClick(m_Source, c.a, c.b);
        break;
      case SPlayCommand::kKey:
        PlayKey(m_Source, c.a, c.held);
        break;
      case SPlayCommand::kCommand:
        m_Source.Add(nullptr, WM_COMMAND, WPARAM(c.a), LPARAM(c.b));
        m_Source.AddIdle(1);
        break;
      case SPlayCommand::kType: {
        std::vector<uint32_t> text(c.sText.size() + 1, 0);
        if (!Utf8ToUtf32(c.sText.c_str(), text.data(), int(text.size()), false)) {
          Fail(c, "type: the text is not UTF-8");
          return;
        }
        PlayText(m_Source, text.data());
        break;
      }
      case SPlayCommand::kWait: {
        const DWORD nUntil = timeGetTime() + DWORD(c.a);
        if (c.b) QelD3DTest::SetDrawnFrameInterval(0);
        WaitUntil(nUntil, i + 1, c.b != 0);
        return;
      }
      case SPlayCommand::kShot:
        if (!Shot(c.sText)) {
          Fail(c, "shot " + c.sText + ": no presented frame could be written");
          return;
        }
        break;
      case SPlayCommand::kExpectState: {
        const CQelGameState* pState = g_StateMgr.GetCurrentState();
        const int nId = pState ? pState->GetId() : -1;
        if (nId != c.a) {
          Fail(c, "expect-state " + std::to_string(c.a) + " failed: the current state is " + std::to_string(nId) +
                      " (" + GetStateName(nId) + ")");
          return;
        }
        break;
      }
      case SPlayCommand::kExpectLog:
        if (ReadLog().find(c.sText) == std::string::npos) {
          Fail(c, "expect-log failed: the log does not hold \"" + c.sText + "\"");
          return;
        }
        break;
      case SPlayCommand::kDialog:
        if (!OpenGameDialog(c.a, c.b)) {
          Fail(c, "dialog " + std::to_string(c.a) + ": the dialog did not open");
          return;
        }
        break;
      case SPlayCommand::kLevel:
        PlayLevel(m_Source, c.a, c.b);
        break;
      case SPlayCommand::kQuit:
        m_bFinished = true;
        Close();
        return;
      case SPlayCommand::kRestart:
        m_bRestart = true;
        m_nResumeAt = i + 1;
        Close();
        return;
    }
    Schedule(i + 1);
  }

  // As the play screen opens them: the help at a topic, the others darkened at the pane's place.
  static bool OpenGameDialog(int nStateId, int nTopic) {
    if (nStateId == STATE_DIALOGS_HELP) return OpenHelpDialog(nTopic);
    if (nStateId == STATE_DIALOGS_HELPSHOPS) return OpenHelpShopsDialog();
    return OpenDialog(nStateId, true, 512, 350);
  }

  void WaitUntil(DWORD nUntil, size_t nNext, bool bFast) {
    m_Source.AddCall([this, nUntil, nNext, bFast] {
      if (int32_t(timeGetTime() - nUntil) >= 0) {
        if (!bFast) {
          Run(nNext);
          return;
        }
        // The frames are drawn again; the next command meets a drawn one.
        QelD3DTest::SetDrawnFrameInterval(1);
        m_Source.AddIdle(2);
        Schedule(nNext);
        return;
      }
      m_Source.AddIdle(1);
      WaitUntil(nUntil, nNext, bFast);
    });
  }

  bool Shot(const std::string& sName) {
    IDirect3DDevice9* pDevice = g_Kiv.m_pD3DMgr ? g_Kiv.m_pD3DMgr->GetDevice() : nullptr;
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!pDevice || !QelD3DTest::ReadLastPresented(pDevice, &pixels, &w, &h)) return false;
    const std::string sPath = (m_OutDir / (sName + ".png")).string();
    if (!QelWritePng(sPath.c_str(), pixels.data(), w, h, w)) return false;
    std::printf("playscript: wrote %s\n", sPath.c_str());
    return true;
  }

  std::string ReadLog() const {
    std::ifstream in(m_sLogPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  const CPlayScript& m_Script;
  std::string m_sScriptName;
  fs::path m_OutDir;
  std::string m_sLogPath;
  CQelScriptedMessageSource m_Source;
  bool m_bStarted = false;
  bool m_bFinished = false;
  bool m_bRestart = false;
  size_t m_nResumeAt = 0;
  int m_nFailures = 0;
};

CPlayDriver* s_pDriver = nullptr;
void BeforeRun(CQelGameApp&) {
  if (s_pDriver) s_pDriver->Start();
}

int Usage() {
  std::fprintf(stderr, "usage: playscript SCRIPT [--out DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sScript;
  fs::path outDir = ".";
  for (int i = 1; i < argc; ++i) {
    const std::string sArg = argv[i];
    if (sArg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (sScript.empty() && !sArg.empty() && sArg[0] != '-') {
      sScript = sArg;
    } else {
      return Usage();
    }
  }
  if (sScript.empty()) return Usage();
  CPlayScript script;
  std::string sError;
  if (!script.Load(sScript, &sError)) {
    std::fprintf(stderr, "playscript: %s: %s\n", sScript.c_str(), sError.c_str());
    return 2;
  }
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (!fs::is_directory(outDir)) {
    std::fprintf(stderr, "playscript: cannot make the folder %s\n", outDir.string().c_str());
    return 2;
  }
  // Headless unless the caller names drivers of their own.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  const std::string sName = fs::path(sScript).filename().string();
  const std::string sLogPath = (outDir / (fs::path(sScript).stem().string() + ".log")).string();
  std::remove(sLogPath.c_str());
  g_Log.Open(sLogPath.c_str(), true, true);

  CQelFakeClock clock(kClockStart);
  s_pClock = &clock;
  QelSetClockSource(&clock);
  QelD3DTest::SetPresentObserver(&OnPresent);
  QelD3DTest::KeepPresentedFramesOfNewDevices(true);

  CPlayDriver driver(script, sName, outDir, sLogPath);
  s_pDriver = &driver;
  WireSubsystems();
  SProgramEntryHooks hooks;
  hooks.pfnBeforeRun = &BeforeRun;
  static int s_nInstance;
  RunProgramEntry(&s_nInstance, "", g_GameApp, hooks);
  driver.Stop();
  while (driver.RestartAsked()) {
    std::printf("playscript: the game starts again\n");
    RunProgramEntry(&s_nInstance, "", g_GameApp, hooks);
    driver.Stop();
  }
  QelD3DTest::SetPresentObserver(nullptr);
  QelD3DTest::SetDrawnFrameInterval(1);
  QelSetClockSource(nullptr);
  s_pClock = nullptr;
  s_pDriver = nullptr;
  g_Log.Close();

  if (!driver.Started()) {
    std::fprintf(stderr, "playscript: %s: the game did not start (see %s)\n", sName.c_str(), sLogPath.c_str());
    return 1;
  }
  if (driver.Failures() > 0) return 1;
  if (!driver.Finished()) {
    std::fprintf(stderr, "playscript: %s: the game ended before the script did\n", sName.c_str());
    return 1;
  }
  return 0;
}
