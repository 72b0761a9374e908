// Anis: parsing ANI items (and refusing broken ones), the player's tick on a sprite, return-once
// values, sounds, and anis compiled by anic loaded from an archive tree.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/kiv/Ani.h"
#include "engine/kiv/AniMgr.h"
#include "engine/kiv/KivRand.h"
#include "platform/QelDirectSound.h"
#include "engine/rez/RezMgr.h"
#include "engine/sound/SoundMgr.h"
#include "tests/support/core/SoundTestData.h"
#include "tests/support/kiv/SpriteFixtures.h"

using namespace spritefix;

namespace {

// One command of an item under test.
struct Cmd {
  WORD nFlags;
  short nFrame, nNext, nOffset, nArg, nDuration, nValue, nX, nY;
  std::string sSounds;
};

testimg::Bytes Put(testimg::Bytes b, uint32_t v, int nBytes) {
  for (int i = 0; i < nBytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
  return b;
}

// An ANI item: header (flags, count, text), the records and their sound lists.
testimg::Bytes Item(const std::vector<Cmd>& cmds, DWORD nFlags = 0, const std::string& sText = "",
                    int nCount = -1) {
  testimg::Bytes b(8, 0);
  b = Put(b, nFlags, 4);
  b = Put(b, uint32_t(nCount < -1 ? nCount : nCount == -1 ? int(cmds.size()) : nCount), 4);
  b = Put(b, uint32_t(sText.size()), 4);
  b.resize(32, 0);
  b.insert(b.end(), sText.begin(), sText.end());
  for (const Cmd& c : cmds) {
    b = Put(b, c.nFlags, 2);
    for (short v : {c.nFrame, c.nNext, c.nOffset, c.nArg, c.nDuration, c.nValue, c.nX, c.nY, short(0)})
      b = Put(b, uint16_t(v), 2);
    if (c.nFlags & ANICMD_SOUNDS) {
      b.insert(b.end(), c.sSounds.begin(), c.sSounds.end());
      b.push_back(0);
    }
  }
  return b;
}

class Ani : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    MakeSet("TEN", 1, std::vector<int>(10, 4));
    m_pSprite = Make(1, 0);
    m_pSprite->SetImageSetByName("TEN", 1);
  }
  // Loads the item into m_Ani and binds it to the sprite.
  void Bind(const testimg::Bytes& item) {
    ASSERT_TRUE(m_Ani.LoadFromMemory(item.data(), DWORD(item.size()), m_pKiv->m_pSoundMgr));
    m_pSprite->m_AniProg.SetAni(&m_Ani);
  }
  // The sprite's frame after each tick of nMs.
  std::vector<int> Frames(int nTicks, DWORD nMs) {
    std::vector<int> frames;
    for (int i = 0; i < nTicks; ++i) {
      m_pSprite->m_AniProg.Tick(nMs);
      frames.push_back(m_pSprite->m_nFrame);
    }
    return frames;
  }

  CAni m_Ani{nullptr};
  CSprite* m_pSprite = nullptr;
};

TEST_F(Ani, ParsesHeaderTextCommandsAndTotal) {
  const testimg::Bytes item =
      Item({{0, 1, 0, 0, 0, 0, 3, 0, 0, ""},
            {ANICMD_TICKS | ANICMD_SOUNDS, 3, 1, 2, 5, 2, -4, 7, -8, "ONE!TWO  THREE\x80" + std::string(130, 'L')},
            {0, 0, 9, 0, 0, 100, 0, 0, 0, ""},
            {0, 0, 0, 0, 0, -1, 0, 0, 0, ""}},
           0x30, "hello");
  ASSERT_TRUE(m_Ani.LoadFromMemory(item.data(), DWORD(item.size()), nullptr));
  EXPECT_EQ(m_Ani.m_nAniFlags, 0x30u);
  EXPECT_EQ(m_Ani.m_sText, "hello");
  ASSERT_EQ(m_Ani.GetCommandCount(), 4);
  const CAniCmd* c = m_Ani.GetCommand(1);
  EXPECT_EQ(c->m_nFrameAction, 3);
  EXPECT_EQ(c->m_nArg, 5);
  EXPECT_EQ(c->m_nValue, -4);
  EXPECT_EQ(c->m_nY, -8);
  // Four names (the long one leaves an empty slot like an unknown one); the next record follows.
  EXPECT_EQ(c->m_Sounds.size(), 4u);
  EXPECT_EQ(m_Ani.GetCommand(2)->m_nDuration, 100);
  EXPECT_EQ(m_Ani.GetCommand(4), nullptr);
  EXPECT_EQ(m_Ani.GetCommand(-1), nullptr);
  // 22 for a zero duration, 2 ticks x 22, 100, and 22 for a negative one.
  EXPECT_EQ(m_Ani.m_nTotalMs, 22u + 44u + 100u + 22u);
}

TEST_F(Ani, RefusesBrokenItems) {
  const testimg::Bytes good = Item({{ANICMD_SOUNDS, 1, 0, 0, 0, 10, 0, 0, 0, "A"}}, 0, "txt");
  const testimg::Bytes noNul(good.begin(), good.end() - 1);
  testimg::Bytes bigText = good;
  bigText[16] = 0xFF;
  bigText[19] = 0x7F;
  const struct {
    const char* sWhat;
    testimg::Bytes item;
  } cases[] = {
      {"short header", testimg::Bytes(good.begin(), good.begin() + 31)},
      {"cut record", testimg::Bytes(good.begin(), good.begin() + 32 + 3 + 19)},
      {"sound list without its end", noNul},
      {"text longer than the item", bigText},
      {"negative count", Item({}, 0, "", -5)},
      {"count beyond the data", Item({{0, 1, 0, 0, 0, 10, 0, 0, 0, ""}}, 0, "", 0x7FFFFFFF)},
  };
  for (const auto& c : cases) {
    CAni ani(nullptr);
    EXPECT_FALSE(ani.LoadFromMemory(c.item.data(), DWORD(c.item.size()), nullptr)) << c.sWhat;
    EXPECT_EQ(ani.GetCommandCount(), 0) << c.sWhat;
  }
  EXPECT_TRUE(m_Ani.LoadFromMemory(good.data(), DWORD(good.size()), nullptr));
  // An ani without commands loads, and leaves the player stopped.
  const testimg::Bytes empty = Item({});
  Bind(empty);
  EXPECT_TRUE(m_pSprite->m_AniProg.m_bStopped);
  EXPECT_EQ(Frames(2, 16), (std::vector<int>{1, 1}));
}

TEST_F(Ani, TickTable) {
  const struct {
    const char* sWhat;
    std::vector<Cmd> cmds;
    DWORD nMs;
    std::vector<int> frames;
  } cases[] = {
      {"duration 0 lasts one tick", {{0, 1, 0, 0, 0, 0, 0, 0, 0, ""}}, 16, {2, 3, 4}},
      {"3 ticks: acts, then waits three", {{ANICMD_TICKS, 1, 0, 0, 0, 3, 0, 0, 0, ""}}, 500, {2, 2, 2, 2, 3}},
      {"100 ms at 40 ms a tick", {{0, 1, 0, 0, 0, 100, 0, 0, 0, ""}}, 40, {2, 2, 2, 3, 3, 3, 4}},
      {"until frame 5, then stop",
       {{0, 1, 1, 0, 5, 0, 0, 0, 0, ""}, {0, 0, 9, 0, 0, 0, 0, 0, 0, ""}},
       16,
       {2, 3, 4, 5, 5, 5, 5}},
      {"set, forward, back", {{0, 3, 0, 0, 8, 0, 0, 0, 0, ""}, {0, 6, 0, 0, 5, 0, 0, 0, 0, ""},
                             {0, 7, 0, 0, 2, 0, 0, 0, 0, ""}}, 16, {8, 10, 8, 8}},
      {"previous wraps to the highest", {{0, 2, 0, 0, 0, 0, 0, 0, 0, ""}}, 16, {10, 9}},
      {"duration -1 holds", {{0, 1, 0, 0, 0, -1, 0, 0, 0, ""}}, 60000, {2, 2, 2}},
      {"jump in an ani of one command", {{0, 1, 7, 0, 0, 50, 0, 0, 0, ""}}, 16, {2, 3, 4}},
      {"until highest", {{0, 5, 0, 0, 0, 0, 0, 0, 0, ""}, {0, 2, 2, 0, 0, 0, 0, 0, 0, ""}}, 16, {10, 9, 8}},
  };
  for (const auto& c : cases) {
    m_pSprite->SetFrame(1);
    Bind(Item(c.cmds));
    EXPECT_EQ(Frames(int(c.frames.size()), c.nMs), c.frames) << c.sWhat;
  }
}

TEST_F(Ani, SpeedOffsetsRewindAndReturnOnce) {
  // Speed 2.0 doubles a timed duration; rewind sets it back to 1.0.
  Bind(Item({{0, 1, 0, 1, 0, 100, 0, 3, -2, ""}, {0, 0, 8, 2, 0, 0, 0, 10, 1, ""}}));
  m_pSprite->m_AniProg.m_fSpeed = 2.0f;
  m_pSprite->m_AniProg.Tick(0);
  EXPECT_EQ(m_pSprite->m_AniProg.m_nRemaining, 200u);
  EXPECT_EQ(m_pSprite->m_nDrawOffsetX, 3);
  EXPECT_EQ(m_pSprite->m_nDrawOffsetY, -2);
  m_pSprite->m_AniProg.Tick(200);  // the move command: offset back to 0, position moved, rewind
  EXPECT_EQ(m_pSprite->m_nDrawOffsetX, 0);
  EXPECT_EQ(m_pSprite->m_nPosX, 20);
  EXPECT_EQ(m_pSprite->m_nPosY, 11);
  EXPECT_EQ(m_pSprite->m_AniProg.m_fSpeed, 1.0f);
  EXPECT_EQ(m_pSprite->m_AniProg.m_nIndex, 0);

  // Values: the command's own while it waits, the next one's when it takes no time.
  const testimg::Bytes values = Item({{0, 0, 0, 0, 0, 30, 7, 0, 0, ""}, {0, 0, 0, 0, 0, 0, 9, 0, 0, ""}});
  Bind(values);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) seen.push_back(m_pSprite->m_AniProg.Tick(20));
  // 7 waits 30 ms over ticks 1 and 2; 9 takes no time, so its tick (3) reports what comes next.
  EXPECT_EQ(seen, (std::vector<int>{7, 7, 7, 7}));
  // In return-once mode each value comes once, then 0.
  m_pSprite->m_AniProg.m_bReturnOnce = 1;
  Bind(values);
  seen.clear();
  for (int i = 0; i < 3; ++i) seen.push_back(m_pSprite->m_AniProg.Tick(10));
  EXPECT_EQ(seen, (std::vector<int>{7, 0, 0}));
  EXPECT_EQ(m_pSprite->m_AniProg.Tick(10), 7);  // the 30 ms ran out: 9's turn reports the next value
  EXPECT_EQ(m_pSprite->m_AniProg.Tick(10), 0);
  // SetCommand outside the ani takes command 0; Restart puts the speed back.
  m_pSprite->m_AniProg.SetCommand(5);
  EXPECT_EQ(m_pSprite->m_AniProg.m_nIndex, 0);
  EXPECT_EQ(m_pSprite->m_AniProg.m_nValue, 7);
  m_pSprite->m_AniProg.m_fSpeed = 3.0f;
  m_pSprite->m_AniProg.Next();
  m_pSprite->m_AniProg.Restart(1);
  EXPECT_EQ(m_pSprite->m_AniProg.m_fSpeed, 1.0f);
  EXPECT_EQ(m_pSprite->m_AniProg.m_nIndex, 0);
  // Without an ani the player reports -1.
  m_pSprite->m_AniProg.Free();
  EXPECT_EQ(m_pSprite->m_AniProg.Tick(10), -1);
}

TEST(KivRandTest, FollowsTheGenerator) {
  KivSrand(1);
  EXPECT_EQ(KivRand(), 41);
  EXPECT_EQ(KivRand(), 18467);
  EXPECT_EQ(KivRand(), 6334);
}

// Anis compiled by anic into a folder archive, with sounds beside them.
class AniArchive : public Ani {
 protected:
  void SetUp() override {
    Ani::SetUp();
    const soundtest::Bytes wave = soundtest::Wave16(1, 22050, std::vector<int16_t>(2205, 1000));
    m_Dir.File("SOUNDS/BEEP.WAV", wave);
    m_Dir.File("SOUNDS/BOOP.WAV", wave);
    Compile("GAME/ANIS/CYCLE100", "# comment\nnext 100ms\n");
    Compile("GAME/ANIS/FX/BEEPS", "text some words\nnext 1t sound GAME_BEEP,GAME_BOOP ifdrawn value 4\n");
    Compile("GAME/ANIS/FX/PLACE", "at 5 -6 hold\n");
    ASSERT_TRUE(m_Rez.Open(m_Dir.path.c_str()));
    ASSERT_EQ(m_pKiv->m_pSoundMgr->LoadSoundDir(m_Rez.GetDir("SOUNDS"), "GAME", "_"), 2);
  }
  // Runs anic on the source; its exit code.
  int Anic(const std::string& sSource, const std::filesystem::path& out) {
    const std::string src = m_Dir.File("src.txt", testimg::Bytes(sSource.begin(), sSource.end()));
    std::filesystem::create_directories(out.parent_path());
    const char* pBin = std::getenv("VENDARO_BINARY_DIR");
    const std::string cmd =
        std::string("'") + (pBin ? pBin : ".") + "/bin/anic' '" + src + "' '" + out.string() + "' 2>/dev/null";
    return std::system(cmd.c_str());
  }
  void Compile(const std::string& sItem, const std::string& sSource) {
    ASSERT_EQ(Anic(sSource, m_Dir.path / (sItem + ".ANI")), 0) << sSource;
  }
  size_t Playing(const char* sName) {
    size_t n = 0;
    for (CDirectSoundBufferInst* p : m_pKiv->m_pSoundMgr->GetSound(sName)->GetBuffer()->GetInstances())
      n += p->IsPlaying() ? 1 : 0;
    return n;
  }

  testimg::ScratchDir m_Dir;
  CRezMgr m_Rez;
};

TEST_F(AniArchive, LoadsTheTreeByNameAndDrivesASprite) {
  CAniMgr* pAnis = m_pKiv->m_pAniMgr;
  EXPECT_EQ(pAnis->LoadAniDir(m_Rez.GetDir("GAME_ANIS"), "GAME", "_"), 3);
  const CAni* pBeeps = pAnis->GetAni("GAME_FX_BEEPS");
  ASSERT_TRUE(pBeeps);
  EXPECT_STREQ(pAnis->GetNameOf(pBeeps), "GAME_FX_BEEPS");
  EXPECT_EQ(pBeeps->m_sText, "some words");
  ASSERT_EQ(pBeeps->GetCommand(0)->m_Sounds.size(), 2u);
  EXPECT_TRUE(pBeeps->GetCommand(0)->m_Sounds[1]);
  EXPECT_FALSE(pAnis->LoadAni("X", m_Rez.GetRezItem("SOUNDS_BEEP", CRezMgr::StringToType("WAV"))));

  EXPECT_FALSE(m_pSprite->SetAni("GAME_NOPE", 1));
  ASSERT_TRUE(m_pSprite->SetAni("GAME_CYCLE100", 0));
  EXPECT_EQ(Frames(3, 50), (std::vector<int>{2, 2, 3}));
  ASSERT_TRUE(m_pSprite->SetAni("GAME_FX_PLACE", 1));
  EXPECT_EQ(m_pSprite->m_nPosX, 5);
  EXPECT_EQ(m_pSprite->m_nPosY, -6);

  // A sound for drawn sprites only: silent while the sprite's last draw was skipped.
  KivSrand(1);  // the first pick is 41 % 2: the second sound
  ASSERT_TRUE(m_pSprite->SetAni("GAME_FX_BEEPS", 0));
  m_pSprite->m_nDrawn = -1;
  EXPECT_EQ(m_pSprite->m_AniProg.Tick(16), 4);
  EXPECT_EQ(Playing("GAME_BEEP") + Playing("GAME_BOOP"), 0u);
  m_pSprite->m_nDrawn = 0;
  m_pSprite->m_AniProg.Tick(16);  // waits its tick
  m_pSprite->m_AniProg.Tick(16);
  EXPECT_EQ(Playing("GAME_BOOP"), 1u);
  EXPECT_EQ(Playing("GAME_BEEP"), 0u);

  EXPECT_EQ(pAnis->DeleteByPrefix("GAME", "_"), 3);
  // anic refuses what it cannot compile faithfully.
  for (const char* sBad : {"next 10ms bogus\n", "frame 2 until 3\n", "next 40000ms\n", "next\nflags 1\n",
                           "sound A panned ifdrawn next next\n", "# nothing\n",
                           "next value 1 value 2\n", "next 0x10ms\n", "frame 0x2\n", "value 1e2\n"})
    EXPECT_NE(Anic(sBad, m_Dir.path / "BAD.ANI"), 0) << sBad;
  static const char kNul[] = "text a\0b\nnext\n";
  EXPECT_NE(Anic(std::string(kNul, sizeof kNul - 1), m_Dir.path / "BAD.ANI"), 0) << "a NUL byte";
  // Numbers are decimal whatever their leading zeros; only the flags take hex.
  const auto compiled = [&](const std::string& sSource) {
    const std::filesystem::path out = m_Dir.path / "OUT.ANI";
    EXPECT_EQ(Anic(sSource, out), 0) << sSource;
    std::ifstream in(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(compiled("next 010ms value 007\n"), compiled("next 10ms value 7\n"));
  EXPECT_EQ(compiled("flags 0x10\nnext\n"), compiled("flags 16\nnext\n"));
  m_pSprite->m_AniProg.Free();
}

// The default content: the global anis start-up loads.
TEST(DefaultAnis, CycleAndForward) {
  const char* pBin = std::getenv("VENDARO_BINARY_DIR");
  CRezMgr rez;
  ASSERT_TRUE(rez.Open((std::string(pBin ? pBin : ".") + "/bin/VENDARO.rez").c_str()));
  CAniMgr anis(nullptr);
  EXPECT_EQ(anis.LoadAniDir(rez.GetDir("GAME_ANIS"), "GAME", "_"), 6);
  for (const char* s : {"GAME_CYCLE50", "GAME_CYCLE75", "GAME_CYCLE100", "GAME_CYCLE150", "GAME_CYCLE200"}) {
    const CAni* p = anis.GetAni(s);
    ASSERT_TRUE(p) << s;
    EXPECT_EQ(p->m_nTotalMs, DWORD(std::atoi(s + 10))) << s;
  }
  const CAni* pForward = anis.GetAni("GAME_FORWARD100");
  ASSERT_TRUE(pForward);
  EXPECT_EQ(pForward->GetCommand(pForward->GetCommandCount() - 1)->m_nNextAction, ANINEXT_STOP);
}

}  // namespace
