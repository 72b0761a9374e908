// The sound manager over a folder archive of WAV and Ogg items, on the capture sink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/QelClock.h"
#include "engine/sound/QelOggVorbisDecoderKiv32.h"
#include "engine/rez/RezMgr.h"
#include "engine/sound/SoundMgr.h"
#include "tests/support/core/SoundTestData.h"

namespace {

// The fixture archive: VENDARO_SOURCE_DIR, else found from this file's own path.
std::string FixturePath() {
  // With a compile path such as /src/tests/sound/SoundMgrTest.cpp the root becomes /src. The
  // fallback needs a directory before "/tests/": without a match rfind gives npos and the whole
  // file path is taken as the root.
  const char* pSource = std::getenv("VENDARO_SOURCE_DIR");
  std::string root = pSource ? pSource : std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/"));
  return root + "/tests/data/sound/fixture";
}

// The time source is a plain function, so the time a test sets has to live outside the fixture. It
// is separate from m_clock: moving one leaves the other where it was.
DWORD g_nFrameTime = 0;
DWORD FrameTime() { return g_nFrameTime; }

// Members are destroyed in reverse order: m_sounds goes before the m_ds it is attached to, and
// both go before the capture sink and the fake clock.
class SoundMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT ends SetUp, and gtest then skips the test body, so no test runs on a device
    // that did not start.
    ASSERT_TRUE(m_rez.Open(FixturePath().c_str()));
    ASSERT_TRUE(m_ds.Init(nullptr, DSSCL_PRIORITY, 0));
    ASSERT_TRUE(m_sounds.Attach(&m_ds, FALSE));
    g_nFrameTime = 0;
    CSoundMgr::SetTimeSource(&FrameTime);
  }
  void TearDown() override {
    // These settings are global and outlive the fixture: the repeat-interval test switches the
    // sound off and the panning test changes the master volume, and both would carry over into the
    // next test.
    CSoundMgr::SetTimeSource(nullptr);
    g_bKivSoundOn = TRUE;
    g_nKivMasterVolume = 100;
  }
  int LoadAll(const char* pPrefix = "GAME") {
    // Ogg items met without a decoder are not loaded, so registration comes before the walk. A
    // decoder that a test registers before this call stands ahead of m_ogg.
    m_sounds.RegisterDecoder(&m_ogg);
    return m_sounds.LoadSoundDir(m_rez.GetDir("SOUNDS"), pPrefix, "_");
  }
  static size_t Playing(CSound* p) {
    size_t n = 0;
    for (CDirectSoundBufferInst* pInst : p->GetBuffer()->GetInstances()) n += pInst->IsPlaying() ? 1 : 0;
    return n;
  }

  soundtest::LogCapture m_log;
  CQelScopedFakeClock m_clock;
  CQelSoundCapture m_capture;
  CRezMgr m_rez;
  CDirectSoundMgrStreamRez m_ds;
  CSoundMgr m_sounds;
  CQelOggVorbisDecoderKiv32 m_ogg;
};

TEST_F(SoundMgrTest, LoadsADirectoryTreeByNameWavBeforeOgg) {
  // A name is the prefix, the directories below SOUNDS and the item's name, joined by the
  // separator: OPEN in SHOPS becomes GAME_SHOPS_OPEN.
  EXPECT_EQ(LoadAll(), 3);
  CSound* pBeep = m_sounds.GetSound("GAME_BEEP");
  CSound* pHum = m_sounds.GetSound("GAME_HUM");
  CSound* pOpen = m_sounds.GetSound("GAME_SHOPS_OPEN");
  ASSERT_TRUE(pBeep && pHum && pOpen);
  // BEEP.WAV holds 50 ms of 16-bit mono at 22050 Hz; BEEP.OGG (80 ms) lost to it.
  EXPECT_EQ(pBeep->GetBuffer()->GetSize(), 2204u);
  WAVEFORMATEX f;
  ASSERT_TRUE(pHum->GetBuffer()->GetFormat(&f));
  EXPECT_EQ(f.nSamplesPerSec, 22050u);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_GT(pHum->GetBuffer()->GetSize(), 4000u);
  // The bad items were refused with a line each; the text item is no sound.
  EXPECT_EQ(m_sounds.GetSound("GAME_BAD"), nullptr);
  EXPECT_EQ(m_sounds.GetSound("GAME_EMPTY"), nullptr);
  EXPECT_EQ(m_sounds.GetSound("GAME_CUT"), nullptr);
  EXPECT_EQ(m_sounds.GetSound("GAME_NOTES"), nullptr);
  std::string log = m_log.Text();
  EXPECT_NE(log.find("runs past the end"), std::string::npos) << log;
  EXPECT_NE(log.find("\"EMPTY\" is empty"), std::string::npos) << log;
  EXPECT_NE(log.find("\"CUT\" could not be decoded"), std::string::npos) << log;
  // Names are case-sensitive; the walk visits every sound once.
  EXPECT_EQ(m_sounds.GetSound("game_beep"), nullptr);
  int n = 0;
  for (CSound* p = m_sounds.GetFirstSound(); p; p = m_sounds.GetNextSound(p)) ++n;
  EXPECT_EQ(n, 3);

  // Loading an item by itself replaces the sound of that name; its type picks the loader.
  CRezItm* pOgg = m_rez.GetRezItem("SOUNDS_BEEP", CRezMgr::StringToType("OGG"));
  ASSERT_TRUE(pOgg);
  // This load replaces the sound pBeep points to, so from here on the test uses pNew alone.
  CSound* pNew = m_sounds.LoadSound("GAME_BEEP", pOgg);
  ASSERT_TRUE(pNew);
  EXPECT_EQ(m_sounds.GetSound("GAME_BEEP"), pNew);
  // The 80 ms of the Ogg item are 1764 frames of two bytes at 22050 Hz, 3528 in all, against 2204
  // for the WAV item, so the size tells which one was loaded.
  EXPECT_EQ(pNew->GetBuffer()->GetSize(), 3528u);
  EXPECT_EQ(m_sounds.LoadSound("X", m_rez.GetRezItem("SOUNDS_NOTES", CRezMgr::StringToType("TXT"))), nullptr);
  EXPECT_EQ(m_sounds.LoadSound("X", nullptr), nullptr);
}

TEST_F(SoundMgrTest, WithoutTheOggDecoderOnlyWavLoadsAndAnEmptyPrefixNamesByPath) {
  // LoadAll is not called, so m_ogg is not registered: the two WAV items load and HUM does not. An
  // empty prefix adds no leading separator, which gives BEEP and not _BEEP.
  EXPECT_EQ(m_sounds.LoadSoundDir(m_rez.GetDir("SOUNDS"), "", "_"), 2);
  EXPECT_NE(m_sounds.GetSound("BEEP"), nullptr);
  EXPECT_NE(m_sounds.GetSound("SHOPS_OPEN"), nullptr);
  EXPECT_EQ(m_sounds.GetSound("HUM"), nullptr);
  EXPECT_EQ(m_sounds.DeleteByPrefix("SHOPS", "_"), 1);
  EXPECT_EQ(m_sounds.GetSound("SHOPS_OPEN"), nullptr);
}

// A decoder of Ogg items that refuses every one.
class CRefusingDecoder : public CSoundDecoderBase {
 public:
  CRefusingDecoder() : CSoundDecoderBase(CRezMgr::StringToType("OGG"), ".OGG") {}
  bool Decode(const BYTE*, DWORD, std::vector<BYTE>*, WAVEFORMATEX*) override {
    ++m_nCalls;
    return false;
  }
  int m_nCalls = 0;
};

TEST_F(SoundMgrTest, TheTreeTriesEveryDecoderOfTheTypeAndASingleLoadOnlyTheFirst) {
  CRefusingDecoder refusing;
  // Registered ahead of m_ogg, this decoder is the first one asked for each Ogg item.
  m_sounds.RegisterDecoder(&refusing);
  EXPECT_EQ(LoadAll(), 3);  // HUM through the Ogg decoder once the first refused it
  EXPECT_NE(m_sounds.GetSound("GAME_HUM"), nullptr);
  EXPECT_EQ(refusing.m_nCalls, 2);  // HUM and CUT; BEEP's name was taken by its WAV item
  // The tree load has just shown that m_ogg can decode HUM, so the null result comes from stopping
  // at the first decoder of the type.
  EXPECT_EQ(m_sounds.LoadSound("GAME_X", m_rez.GetRezItem("SOUNDS_HUM", CRezMgr::StringToType("OGG"))), nullptr);
  EXPECT_EQ(refusing.m_nCalls, 3);
  // Loading the tree again loads nothing: the names exist.
  EXPECT_EQ(m_sounds.LoadSoundDir(m_rez.GetDir("SOUNDS"), "GAME", "_"), 0);
}

TEST_F(SoundMgrTest, TenDecodersAtMost) {
  // Decoders are registered by address. Held through unique_ptr, they stay in place when the
  // vector grows and moves its elements.
  std::vector<std::unique_ptr<CQelOggVorbisDecoderKiv32>> decoders;
  // Indexes 0 to 9 fill the ten places; the eleventh call, at index 10, is refused.
  for (int i = 0; i < 11; ++i) {
    decoders.push_back(std::make_unique<CQelOggVorbisDecoderKiv32>());
    EXPECT_EQ(m_sounds.RegisterDecoder(decoders.back().get()), i < 10 ? TRUE : FALSE) << i;
  }
}

TEST_F(SoundMgrTest, TheRepeatIntervalHoldsBackASecondPlay) {
  LoadAll();
  CSound* p = m_sounds.GetSound("GAME_HUM");
  p->SetMinInterval(100);
  EXPECT_TRUE(p->Play());  // the first play at frame time 0 plays
  EXPECT_FALSE(p->Play());
  EXPECT_EQ(Playing(p), 1u);
  // 99 is one short of the interval. The refused attempt does not restart the wait, or the play at
  // 100 would be refused too.
  g_nFrameTime = 99;
  EXPECT_FALSE(p->Play());
  g_nFrameTime = 100;
  EXPECT_TRUE(p->Play());
  // m_clock has not moved, so the first instance is still playing beside the second.
  EXPECT_EQ(Playing(p), 2u);
  // Across a wrap of the frame clock.
  g_nFrameTime = 0xFFFFFFF0u;
  EXPECT_TRUE(p->Play());
  // Unsigned subtraction carries the interval across the wrap: 0x20 - 0xFFFFFFF0 is 0x30, or 48,
  // which is too soon, while 0x60 gives 0x70, or 112, which is enough.
  g_nFrameTime = 0x20;
  EXPECT_FALSE(p->Play());
  g_nFrameTime = 0x60;
  EXPECT_TRUE(p->Play());
  // With the engine's sound switch off nothing plays.
  g_bKivSoundOn = FALSE;
  // The interval has long run out at this time, so the switch alone accounts for the refusals.
  g_nFrameTime = 0x1000;
  EXPECT_FALSE(p->Play());
  EXPECT_FALSE(p->PlayPositional(100));
}

TEST_F(SoundMgrTest, GroupsStopAndRelevel) {
  LoadAll();
  CSound* pMusic = m_sounds.GetSound("GAME_HUM");
  CSound* pAmbience = m_sounds.GetSound("GAME_SHOPS_OPEN");
  CSound* pEffect = m_sounds.GetSound("GAME_BEEP");
  pMusic->SetGroupBits(2);
  pAmbience->SetGroupBits(4);
  for (CSound* p : {pMusic, pAmbience, pEffect}) ASSERT_TRUE(p->Play(100, 0, 0, TRUE));
  // Mask 6 is 2 | 4. pEffect was given no group bits, so it shares none with the mask.
  EXPECT_TRUE(m_sounds.StopAllExcept(6));  // every grouped sound meets it: the effect stops
  EXPECT_EQ(Playing(pMusic) + Playing(pAmbience) + Playing(pEffect), 2u);
  EXPECT_TRUE(m_sounds.SetGroupVolume(4, 50));
  // Levels are in hundredths of a decibel: volume 50 comes out as -10 dB, and the music in group 2
  // keeps its full level.
  EXPECT_EQ(pAmbience->GetBuffer()->GetInstances().front()->GetVolumeDb(), -1000);
  EXPECT_EQ(pMusic->GetBuffer()->GetInstances().front()->GetVolumeDb(), 0);
  EXPECT_TRUE(m_sounds.StopAllExcept(2));
  EXPECT_EQ(Playing(pMusic), 1u);
  EXPECT_EQ(Playing(pAmbience), 0u);
  EXPECT_FALSE(m_sounds.StopAllExcept(0));
}

TEST_F(SoundMgrTest, PositionalPlayPansFromTheViewCentre) {
  LoadAll();
  CSound* p = m_sounds.GetSound("GAME_HUM");
  // With zeros for the last three arguments the centre is 512 and full pan lies 341 away: 170 to
  // the right gives 170 * 100 / 341 = 49, cut off, and distances beyond 341 are held at 100 or
  // -100. In the case with its own values, 300 is 100 from the reference; less the range of 50,
  // over a half width of 100, that is 50.
  struct Case {
    int nX, nReference, nRange, nHalfWidth, nMaster, nPan, nVolume;
  } cases[] = {
      {512, 0, 0, 0, 100, 0, 100},        {512 + 341, 0, 0, 0, 100, 100, 100},
      {5000, 0, 0, 0, 100, 100, 100},     {512 - 682, 0, 0, 0, 100, -100, 100},
      {512 + 170, 0, 0, 0, 100, 49, 100}, {300, 200, 50, 100, 100, 50, 100},
      {512, 0, 0, 0, 50, 0, 50},
  };
  for (const Case& c : cases) {
    p->GetBuffer()->StopInstances();
    g_nKivMasterVolume = c.nMaster;
    ASSERT_TRUE(p->PlayPositional(c.nX, c.nReference, c.nRange, c.nHalfWidth)) << c.nX;
    CDirectSoundBufferInst* pInst = p->GetBuffer()->GetInstances().back();
    // The expected values go through the device's own conversion, so this checks the percentages
    // and not the decibel curve.
    EXPECT_EQ(pInst->GetPanDb(), m_ds.PanToDb(c.nPan)) << c.nX;
    EXPECT_EQ(pInst->GetVolumeDb(), m_ds.VolumeToDb(c.nVolume)) << c.nX;
  }
}

TEST_F(SoundMgrTest, DeletingAFadingOrPlayingSoundStopsItCleanly) {
  LoadAll();
  CSound* p = m_sounds.GetSound("GAME_HUM");
  p->Play(100, 0, 0, TRUE);
  // The fade must still be under way when the sound is deleted, since the test then looks for its
  // effect and its log line.
  p->GetBuffer()->FadeVolume(0, 1000, TRUE);
  m_sounds.GetSound("GAME_SHOPS_OPEN")->Play(100, 0, 0, TRUE);
  EXPECT_EQ(m_sounds.DeleteByPrefix("GAME", "_"), 3);
  EXPECT_NE(m_log.Text().find("still playing"), std::string::npos);
  EXPECT_EQ(m_ds.GetEffectCount(), 0u);
  EXPECT_NE(m_log.Text().find("still fading"), std::string::npos);
  // Half of the fade's 1000 ms: an effect that outlived its buffer would be stepped by this
  // update.
  m_clock->Advance(500);
  m_ds.UpdateEffects();
  EXPECT_FALSE(m_ds.HasBuffers());
  // All three sounds are gone, so there is no first sound to take a format from.
  EXPECT_TRUE(m_sounds.SetPrimaryFormatFromFirstSound(TRUE, TRUE) == FALSE);
}

TEST_F(SoundMgrTest, PrimaryFormatAndFree) {
  LoadAll();
  EXPECT_TRUE(m_sounds.SetPrimaryFormatFromFirstSound(TRUE, TRUE));
  m_sounds.Free();
  EXPECT_EQ(m_sounds.GetFirstSound(), nullptr);
  EXPECT_FALSE(m_ds.IsStarted());  // Free closes the streams, which ends the device
}

TEST(SoundMgrOffTest, WithoutADeviceEverythingDoesNothing) {
  CSoundMgr sounds;
  EXPECT_FALSE(sounds.Attach(nullptr, FALSE));
  CDirectSoundMgr notStarted;
  // This device was never initialised, yet attaching to it succeeds and leaves the manager valid
  // with its sound off.
  EXPECT_TRUE(sounds.Attach(&notStarted, TRUE));
  EXPECT_TRUE(sounds.IsSoundOff());
  EXPECT_TRUE(sounds.IsValid());
  CRezMgr rez;
  // The archive itself opens, so the loads below are refused for want of a device and not for want
  // of items.
  ASSERT_TRUE(rez.Open(FixturePath().c_str()));
  EXPECT_EQ(sounds.LoadSoundDir(rez.GetDir("SOUNDS"), "GAME", "_"), 0);
  EXPECT_EQ(sounds.LoadSound("GAME_BEEP", rez.GetRezItem("SOUNDS_BEEP", CRezMgr::StringToType("WAV"))), nullptr);
  EXPECT_EQ(sounds.GetFirstSound(), nullptr);
  EXPECT_FALSE(sounds.StopAllExcept(1));
  EXPECT_FALSE(sounds.SetGroupVolume(1, 50));
  EXPECT_FALSE(sounds.SetPrimaryFormatFromFirstSound(TRUE, TRUE));
}

}  // namespace
