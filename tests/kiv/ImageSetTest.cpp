// Image sets from archive directory trees: set names, frame numbers, load-later items, engine
// flags, long names and out-of-range frames, deletion.
#include "tests/support/kiv/KivFixtures.h"

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"

using namespace kivfix;
using testimg::Bytes;

namespace {

// Tests tell frames apart by their width, so pictures that must not be confused get different
// sizes.
Bytes Png(int w, int h) { return testimg::EncodePng(testimg::MakePattern(w, h, true), testimg::PngKind::Rgba); }

class ImageSets : public ::testing::Test {
 protected:
  // Lays out the tree on disk but does not start the engine, so a test can still add files and
  // choose the engine flags before it calls Open.
  void SetUp() override {
    // A picture in the top directory itself: it becomes frame 0 of the set named by the bare
    // prefix.
    m_Dir.File("IMAGES/A0.PNG", Png(2, 2));
    m_Dir.File("IMAGES/A/F07.PNG", Png(4, 2));
    // A name without digits gives frame 0, so directory A holds frames 0 and 7 with a gap between
    // them.
    m_Dir.File("IMAGES/A/X.PNG", Png(3, 3));
    m_Dir.File("IMAGES/A/B/1.PNG", Png(2, 2));
    m_Dir.File("IMAGES/A/B/B1.JPG", testimg::EncodeJpeg(testimg::MakeGradient(8, 8), 80));
    m_Dir.File("IMAGES/LATER/P3-IL.PNG", Png(5, 5));
    // The number is above the highest frame, 99999, so this directory ends up with no set, like
    // TXT and BAD below.
    m_Dir.File("IMAGES/BIG/F999999.PNG", Png(2, 2));
    m_Dir.File("IMAGES/TXT/NOTE.TXT", Bytes{'h', 'i'});
    m_Dir.File("IMAGES/BAD/F2.PNG", Bytes(30, 1));
  }
  void Open(DWORD nFlags = KIVFLAG_WINDOWED) {
    m_pKiv = StartEngine(nFlags, 64, 48);
    ASSERT_TRUE(m_Rez.Open(m_Dir.path.string().c_str()));
    m_pImages = m_pKiv->m_pImageMgr;
  }
  // Lists the map keys, not each set's own m_sName; the two differ once a set has been renamed.
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    for (const auto& kv : m_pImages->GetSets()) v.push_back(kv.first);
    return v;
  }

  // Members are destroyed in reverse order: the engine goes first, then the archive, and the
  // directory the archive was opened on goes last. m_pImages is only borrowed from m_pKiv.
  ScratchDir m_Dir;
  CRezMgr m_Rez;
  std::unique_ptr<CKiv> m_pKiv;
  CImageMgr* m_pImages = nullptr;
};

}  // namespace

// Later digits are ignored: 12AB34 gives 12 and SHOP2_01 gives 2, not 1. A number above 99999
// gives -1, even one too big for 32 bits, while a name with no digits, an empty name or null gives
// 0.
TEST(ImageSetNames, FrameNumberIsTheFirstRunOfDigits) {
  const struct {
    const char* s;
    int n;
  } cases[] = {{"F07", 7}, {"X", 0}, {"12AB34", 12}, {"SHOP2_01", 2}, {"99999", 99999}, {"100000", -1},
               {"IMG4000000000", -1}, {"", 0}, {nullptr, 0}};
  for (const auto& c : cases) EXPECT_EQ(CImageSet::FrameNumberOfName(c.s), c.n) << (c.s ? c.s : "null");
  // The suffix may follow a dash or an underscore and be all upper or all lower case, but not
  // mixed.
  EXPECT_TRUE(CImageSet::IsLoadLaterName("P3-IL"));
  EXPECT_TRUE(CImageSet::IsLoadLaterName("p_il"));
  EXPECT_FALSE(CImageSet::IsLoadLaterName("P3-Il"));
}

TEST_F(ImageSets, LoadDirTreeBuildsSetsAndFrames) {
  Open();
  CRezDir* pDir = m_Rez.GetDir("IMAGES");
  ASSERT_TRUE(pDir);
  // The result counts sets: one for the top directory, then A, A/B and LATER. BIG, TXT and BAD
  // yield no usable frame and so no set.
  EXPECT_EQ(m_pImages->LoadDirTree(pDir, "GAME", "_"), 4);
  EXPECT_EQ(Names(), (std::vector<std::string>{"GAME", "GAME_A", "GAME_A_B", "GAME_LATER"}));
  CImageSet* pA = m_pImages->GetImageSet("GAME_A");
  ASSERT_TRUE(pA);
  EXPECT_EQ(pA->GetFrameCount(), 2);
  EXPECT_EQ(pA->m_nLowest, 0);
  EXPECT_EQ(pA->m_nHighest, 7);
  ASSERT_TRUE(pA->GetImage(7));
  EXPECT_EQ(pA->GetImage(7)->m_nWidth, 4);
  EXPECT_EQ(pA->GetImage(7)->m_nHotspotX, 2);
  EXPECT_EQ(pA->GetImage(0)->m_nHotspotX, 1) << "3 / 2 rounded down";
  EXPECT_EQ(pA->GetImage(3), nullptr) << "a gap";
  EXPECT_EQ(pA->GetImage(8), nullptr);
  EXPECT_EQ(pA->GetImage(-1), nullptr);
  // Two items with number 1: the first found wins, the second is refused.
  CImageSet* pB = m_pImages->GetImageSet("GAME_A_B");
  ASSERT_TRUE(pB);
  EXPECT_EQ(pB->GetFrameCount(), 1);
  EXPECT_EQ(pB->GetImage(1)->m_nWidth, 8) << "JPG type node comes first in enumeration";
  // Load-later items: a kept, empty, deferred set that fills on demand.
  CImageSet* pLater = m_pImages->GetImageSet("GAME_LATER");
  ASSERT_TRUE(pLater);
  EXPECT_EQ(pLater->GetFrameCount(), 0);
  EXPECT_TRUE(pLater->m_bDeferred);
  // No item in the directory has number 4, so the demand load finds nothing.
  EXPECT_EQ(m_pImages->GetFrame("GAME_LATER", 4, &m_Rez, "IMAGES\\LATER"), nullptr);
  CImage* p3 = m_pImages->GetFrame("GAME_LATER", 3, &m_Rez, "IMAGES\\LATER");
  ASSERT_TRUE(p3);
  EXPECT_EQ(p3->m_nWidth, 5);
  // The second request returns the same object, so callers may hold on to the pointer between
  // requests.
  EXPECT_EQ(m_pImages->GetFrame("GAME_LATER", 3, &m_Rez, "IMAGES\\LATER"), p3);
  // Without an archive the call returns null even though frame 3 is already loaded.
  EXPECT_EQ(m_pImages->GetFrame("GAME_LATER", 3, nullptr, "IMAGES\\LATER"), nullptr);
  EXPECT_EQ(m_pImages->GetImage("GAME", 0)->m_nWidth, 2);
  // Restores do nothing; reloads load every frame again.
  EXPECT_EQ(m_pImages->RestoreDirTree(pDir, "GAME", "_"), 4);
  // The count includes the deferred set, as on the first load.
  EXPECT_EQ(m_pImages->ReloadDirTree(pDir, "GAME", "_"), 4);
  EXPECT_EQ(m_pImages->GetImage("GAME_A", 7)->m_nWidth, 4);
  EXPECT_EQ(m_pImages->GetImage("GAME_A_B", 1)->m_nWidth, 8) << "reloaded from the item it came from";
}

TEST_F(ImageSets, LoadDirByNameNamesSetsByTheirPathAlone) {
  Open();
  // The lookup ignores case. With no prefix, the top directory has no name to give a set, so
  // A0.PNG is left out and three sets remain.
  EXPECT_EQ(m_pImages->LoadDirByName(&m_Rez, "images"), 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A_B", "LATER"}));
  EXPECT_EQ(m_pImages->LoadDirByName(&m_Rez, "NOSUCHDIR"), 0);
  EXPECT_EQ(m_pImages->LoadDirByName(nullptr, "IMAGES"), 0);
}

TEST_F(ImageSets, EngineFlagsPreloadFirstFrameAndProgress) {
  Open(KIVFLAG_WINDOWED | KIVFLAG_PRELOAD_IMAGES | KIVFLAG_PROGRESS_PER_FRAME);
  static int s_nCalls;
  // The lambda captures nothing and counts through a static, which is reset here so that a
  // repeated run starts from 0.
  s_nCalls = 0;
  m_pKiv->m_pLoadProgress = [](CKiv*) { ++s_nCalls; };
  EXPECT_EQ(m_pImages->LoadDirTree(m_Rez.GetDir("IMAGES"), "GAME", "_"), 4);
  EXPECT_EQ(m_pImages->GetImageSet("GAME_LATER")->GetFrameCount(), 1) << "preloaded";
  // 5 frames plus one report per named directory (7 of them)
  EXPECT_EQ(s_nCalls, 5 + 7);
  m_pImages->DeleteAll();
  // The flags are read at load time, so changing them after Open works. Directory A has two
  // pictures, but only one is loaded.
  m_pKiv->m_nFlags = KIVFLAG_WINDOWED | KIVFLAG_FIRST_FRAME_ONLY;
  EXPECT_EQ(m_pImages->LoadSet(m_Rez.GetDir("IMAGES\\A"), "ONE"), 1);
  EXPECT_EQ(m_pImages->GetImageSet("ONE")->GetFrameCount(), 1);
  EXPECT_EQ(m_pImages->LoadSet(m_Rez.GetDir("IMAGES\\TXT"), "NONE"), 0);
  EXPECT_EQ(m_pImages->GetImageSet("NONE"), nullptr) << "an empty set is deleted again";
}

TEST_F(ImageSets, LongNamesAndDeletion) {
  const std::string sLevel = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Must come before Open. Only the innermost directory holds a picture, so the two levels above
  // it add no set and the total rises from 4 to 5.
  m_Dir.File("IMAGES/" + sLevel + "/" + sLevel + "/" + sLevel + "/F1.PNG", Png(2, 2));
  Open();
  EXPECT_EQ(m_pImages->LoadDirTree(m_Rez.GetDir("IMAGES"), "GAME", "_"), 5);
  const std::string sLong = "GAME_" + sLevel + "_" + sLevel + "_" + sLevel;
  // The name has 5 + 3 * 26 + 2 = 85 characters; this keeps the test meaningful if the level name
  // is ever shortened.
  ASSERT_GT(sLong.size(), 63u);
  CImageSet* pLong = m_pImages->GetImageSet(sLong.c_str());
  ASSERT_TRUE(pLong);
  EXPECT_EQ(pLong->m_sName, sLong);
  m_pImages->Delete(pLong);
  EXPECT_EQ(m_pImages->GetImageSet(sLong.c_str()), nullptr);
  EXPECT_EQ(m_pImages->GetSetCount(), 4u);
  // The prefix and separator together match names starting with GAME_A_, which here is GAME_A_B
  // alone.
  EXPECT_EQ(m_pImages->DeleteByPrefix("GAME_A", "_"), 1);
  EXPECT_TRUE(m_pImages->GetImageSet("GAME_A")) << "only names that continue after the separator";
  m_pImages->DeleteByName("GAME_A");
  // Deleting an unknown name leaves the map as it was.
  m_pImages->DeleteByName("NO_SUCH_SET");
  EXPECT_EQ(Names(), (std::vector<std::string>{"GAME", "GAME_LATER"}));
  // A set renamed after it was entered is still found and taken out of the map.
  CImageSet* pRenamed = m_pImages->GetImageSet("GAME");
  ASSERT_TRUE(pRenamed);
  pRenamed->SetName("OTHER");
  m_pImages->Delete(pRenamed);
  EXPECT_EQ(m_pImages->GetImageSet("GAME"), nullptr);
  m_pImages->DeleteAll();
  EXPECT_EQ(m_pImages->GetSetCount(), 0u);
}

TEST_F(ImageSets, FramesOutOfRangeAndBadPicturesAreRefused) {
  Open();
  const Bytes png = Png(2, 2);
  EXPECT_EQ(m_pImages->CreateFrameFromMemory(png.data(), DWORD(png.size()), "S", 100000, 1), nullptr);
  EXPECT_EQ(m_pImages->CreateFrameFromMemory(png.data(), DWORD(png.size()), "S", -3, 1), nullptr);
  // Only the latest message is kept, so this one comes from the call with -3.
  EXPECT_NE(g_Log.GetLastMessage().find("out of range"), std::string::npos);
  CImage* p = m_pImages->CreateFrameFromMemory(png.data(), DWORD(png.size()), "S", 99999, 1);
  ASSERT_TRUE(p);
  EXPECT_EQ(m_pImages->CreateFrameFromMemory(png.data(), DWORD(png.size()), "S", 99999, 1), nullptr)
      << "a loaded frame stays";
  EXPECT_EQ(m_pImages->GetImage("S", 99999), p);
  // 20 bytes hold the 8-byte PNG signature, the 8-byte chunk header and the width, so the picture
  // breaks off inside its header.
  const Bytes bad(png.begin(), png.begin() + 20);
  EXPECT_EQ(m_pImages->CreateFrameFromMemory(bad.data(), DWORD(bad.size()), "S", 4, 1), nullptr);
  // Only frame 99999 counts; the refused numbers and the broken picture left nothing behind in the
  // set.
  EXPECT_EQ(m_pImages->GetImageSet("S")->GetFrameCount(), 1);
  EXPECT_TRUE(m_pImages->CreateFrameBlank(8, 8, "S", 2, 1));
  EXPECT_EQ(m_pImages->CreateFrameBlank(0, 8, "S", 3, 1), nullptr);
  // Blank frames get a centred hotspot as well: 8 / 2 = 4.
  EXPECT_EQ(m_pImages->GetImage("S", 2)->m_nHotspotY, 4);
  // Pixels copy between frames of one size only.
  CImage* pSame = m_pImages->CreateFrameBlank(2, 2, "S", 5, 1);
  ASSERT_TRUE(pSame);
  // Frame 2 is 8 by 8 and p is 2 by 2, so the copy is refused with 0.
  EXPECT_EQ(m_pImages->GetImage("S", 2)->CopyPixelsFrom(p), 0);
  EXPECT_EQ(pSame->CopyPixelsFrom(p), 1);
  EXPECT_EQ(pSame->m_pTexture->GetPixel(1, 1), p->m_pTexture->GetPixel(1, 1));
}
