// Pages: creation checks and error codes, loads into page 2, drawing page 2 to the screen.
#include "tests/support/kiv/KivFixtures.h"

#include "engine/kiv/Page.h"

using namespace kivfix;

// Checks which sizes pages accept, what a refusal records in the engine, and how pictures reach
// the screen through page 2. Loads go through the page manager, from a file or an archive item,
// and the drawn frame is read back with CFrameReader. Drawing depends on an earlier successful
// load, since a failed one empties the page.
TEST(Pages, SizeChecksAndErrorCodes) {
  auto pKiv = StartEngine(KIVFLAG_WINDOWED, 64, 48);
  CPage Page(pKiv.get(), 5);
  EXPECT_FALSE(Page.SetSize(10, 10, 15));
  EXPECT_TRUE(Page.Create(10, 10, 15));
  EXPECT_FALSE(Page.Create(0, 10, 32));
  CViewPage View(pKiv.get());
  // A view page accepts even a zero width, a negative height and a depth of 7.
  EXPECT_TRUE(View.Create(0, -1, 7));
  CVirtPage* p2 = pKiv->m_pPageMgr->m_pVirtPage2;
  EXPECT_FALSE(p2->CreateTexture(0, 48, 32, 0));
  EXPECT_EQ(pKiv->m_nLastError, KIVERR_VIRTPAGE2_SIZE);
  EXPECT_FALSE(pKiv->m_pPageMgr->m_pVirtPage1->CreateTexture(64, -1, 32, 0));
  EXPECT_EQ(pKiv->m_nLastError, KIVERR_VIRTPAGE2_SIZE) << "the first code stays";
  CKiv Fresh;
  // A new engine is needed to see the code of page 1, because the other engine already holds that
  // of page 2.
  CVirtPage Lone(&Fresh, 1);
  EXPECT_FALSE(Lone.CreateTexture(10, 0, 32, 0));
  EXPECT_EQ(Fresh.m_nLastError, KIVERR_VIRTPAGE1_SIZE);
}

TEST(Pages, NoSecondVirtualPage) {
  auto pKiv = StartEngine(KIVFLAG_WINDOWED | KIVFLAG_NO_VIRTPAGE2, 64, 48);
  EXPECT_TRUE(pKiv->m_pPageMgr->IsValid());
  // The manager is valid without page 2, but this stricter check is not, and drawing the page just
  // returns false.
  EXPECT_FALSE(pKiv->m_pPageMgr->AreVirtualPagesValid());
  EXPECT_FALSE(pKiv->m_pPageMgr->m_pVirtPage2->DrawToScreen());
}

TEST(Pages, BackgroundLoadsKeepThePageSize) {
  ScratchDir dir;
  // Larger than the 64 x 48 page on purpose: the texture keeps its width of 80 while the page
  // stays at 64.
  const testimg::Picture pic = testimg::MakePattern(80, 60, false);
  const std::string sFile = dir.File("BG/BIG.PNG", testimg::EncodePng(pic, testimg::PngKind::Rgb));
  // Fifty bytes of value 3 are no JPEG, so the item is found but cannot be decoded.
  dir.File("BG/BAD.JPG", testimg::Bytes(50, 3));
  auto pKiv = StartEngine(KIVFLAG_WINDOWED, 64, 48);
  CPageMgr* pPages = pKiv->m_pPageMgr;
  ASSERT_TRUE(pPages->LoadPageFromFile(sFile.c_str(), 2));
  EXPECT_EQ(pPages->m_pVirtPage2->m_nWidth, 64);
  EXPECT_EQ(pPages->m_pVirtPage2->m_pTexture->GetXSizeInt(), 80);
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(dir.path.string().c_str()));
  ASSERT_TRUE(pPages->LoadPageFromRezItem(rez.GetRezItem("BG\\BIG", CRezMgr::StringToType("PNG")), 2));
  CQelScreenMgr* pScreen = pKiv->m_pScreenMgr;
  CFrameReader Frames(pKiv.get());
  Frames.Begin();
  pPages->m_pVirtPage2->DrawToScreen();
  Frames.End();
  // The page's last pixel equals the picture's pixel at the same place, so the picture is cut off
  // at the page edge and not scaled down.
  const uint8_t* q = pic.At(63, 47);
  EXPECT_EQ(Frames.At(63, 47), 0xFF000000 | DWORD(q[0]) << 16 | DWORD(q[1]) << 8 | q[2]);
  // A failed load leaves no picture, and drawing the page then does nothing.
  EXPECT_FALSE(pPages->LoadPageFromRezItem(rez.GetRezItem("BG\\BAD", CRezMgr::StringToType("JPG")), 2));
  EXPECT_FALSE(pPages->LoadPageFromFile(nullptr, 2));
  // A frame is open here, so the false result comes from the empty page and not from drawing
  // outside a frame.
  ASSERT_TRUE(pScreen->BeginFrame());
  EXPECT_FALSE(pPages->m_pVirtPage2->DrawToScreen());
  pScreen->EndFrame();
  pPages->ClearVirtualPage1(0xFF112233);
  EXPECT_EQ(pPages->m_pVirtPage1->m_pTexture->GetPixel(5, 5), 0xFF112233u);
  EXPECT_EQ(pPages->RestorePages(), 1);
}
