// Texture loaders: type detection, the conversion of kit images into textures, and the failure
// lines of the three load forms.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/ImageEncoders.h"
#include "render/QelD3DLoadMgr.h"
#include "render/QelD3DMgr.h"
#include "engine/core/QelLog.h"
#include "engine/rez/RezMgr.h"

using testimg::Bytes;
using testimg::Picture;

namespace {

using testimg::ScratchDir;

class TextureLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is global and outlives a single test, so it is opened only if it is not open yet.
    // The failure tests read their messages back from it.
    if (!g_Log.IsOpen()) g_Log.Open(nullptr, false, true);
    ASSERT_TRUE(m_D3D.Init(nullptr, 64, 64, false, 0));
    m_pLoad = m_D3D.GetLoadMgr();
  }
  CQelD3DTexture* FromData(const Bytes& b, int nType) {
    return m_pLoad->LoadTexture(b.data(), DWORD(b.size()), nType, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  }
  // Rows are Pitch bytes apart, which may be more than width times 4, so the row offset is taken
  // in bytes before the cast to DWORD. Texel (5, 3) lies 3 * Pitch + 20 bytes into the surface.
  // This holds only for 32-bit formats such as the A8R8G8B8 requested here.
  static DWORD Texel(CQelD3DTexture* p, int x, int y) {
    D3DLOCKED_RECT l{};
    EXPECT_TRUE(p->LockRect(&l, nullptr, D3DLOCK_READONLY));
    const DWORD v = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(l.pBits) + ptrdiff_t(y) * l.Pitch)[x];
    p->UnlockRect();
    return v;
  }
  // Picture bytes come in the order R, G, B, A, while a texel is 0xAARRGGBB: the bytes 10 20 30 FF
  // become 0xFF102030.
  static DWORD Argb(const uint8_t* q) { return DWORD(q[3]) << 24 | DWORD(q[0]) << 16 | DWORD(q[1]) << 8 | q[2]; }

  CQelD3DMgr m_D3D;
  CQelD3DLoadMgr* m_pLoad = nullptr;
};

}  // namespace

TEST_F(TextureLoader, TypeOfName) {
  // The dot is required and case is ignored: "A.PNG" gives 1, but "png" gives 0. An extension
  // outside the known set, such as the four-letter jpeg, gives 0 as well, as do a null and an
  // empty name.
  const struct {
    const char* sName;
    int nType;
  } cases[] = {{"A.PNG", 1}, {"png", 0}, {".png", 1}, {"x.jpeg", 0}, {"x.jpg", 2}, {"x.JP2", 3},
               {"x.qvm", 4}, {"x.bmp", 0}, {nullptr, 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(m_pLoad->GetTypeOfName(c.sName), c.nType) << (c.sName ? c.sName : "null");
}

TEST_F(TextureLoader, OpaqueAndAlphaPicturesBecomeTexturesTopRowFirst) {
  const Picture rgb = testimg::MakePattern(6, 4, false);
  const Picture rgba = testimg::MakePattern(6, 4, true);
  for (const Picture* pic : {&rgb, &rgba}) {
    const bool bAlpha = pic == &rgba;
    const Bytes png = testimg::EncodePng(*pic, bAlpha ? testimg::PngKind::Rgba : testimg::PngKind::Rgb);
    std::unique_ptr<CQelD3DTexture> p(FromData(png, QEL_LOADER_TYPE_PNG));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->HasAlpha(), bAlpha);
    EXPECT_EQ(p->GetXSizeInt(), 6);
    EXPECT_EQ(p->GetYSizeInt(), 4);
    // Texel and picture use the same x and y with row 0 on top, so a flipped conversion fails at
    // the first differing pixel. For the opaque picture this also ties its fourth byte to the
    // texel's alpha.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(Texel(p.get(), x, y), Argb(pic->At(x, y))) << x << "," << y;
  }
  // The other decoders go through the same conversion.
  const Picture grad = testimg::MakeGradient(16, 8);
  std::unique_ptr<CQelD3DTexture> pJpg(FromData(testimg::EncodeJpeg(grad, 95), QEL_LOADER_TYPE_JPG));
  std::unique_ptr<CQelD3DTexture> pJp2(FromData(testimg::EncodeJp2(rgba, 4), QEL_LOADER_TYPE_JP2));
  ASSERT_TRUE(pJpg && pJp2);
  EXPECT_FALSE(pJpg->HasAlpha());
  EXPECT_EQ(Texel(pJpg.get(), 0, 0) >> 24, 0xFFu);
  // JPEG is lossy, so the green byte of the last corner only has to be within 8 of 255, while the
  // JP2 texel below must match exactly.
  EXPECT_NEAR(int((Texel(pJpg.get(), 15, 7) >> 8) & 0xFF), 255, 8);
  EXPECT_TRUE(pJp2->HasAlpha());
  EXPECT_EQ(Texel(pJp2.get(), 5, 3), Argb(rgba.At(5, 3)));
}

TEST_F(TextureLoader, FilesAndArchiveItemsTakeTheirTypeFromNameOrTypeCode) {
  ScratchDir dir;
  const Picture pic = testimg::MakePattern(5, 3, true);
  const std::string png = dir.File("ART/PIC.PNG", testimg::EncodePng(pic, testimg::PngKind::Rgba));
  dir.File("ART/PHOTO.JPG", testimg::EncodeJpeg(testimg::MakeGradient(8, 8), 90));
  dir.File("ART/WAVE.JP2", testimg::EncodeJp2(pic, 3));
  dir.File("ART/BAD.PNG", Bytes(40, 0x11));
  // The temporary stream creates the file and closes it at once with no bytes written. ART already
  // exists because the pictures above were placed in it.
  std::ofstream((dir.path / "ART" / "EMPTY.PNG").string());  // an empty item
  std::unique_ptr<CQelD3DTexture> pFile(m_pLoad->LoadTexture(png.c_str(), 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  ASSERT_TRUE(pFile);
  EXPECT_EQ(Texel(pFile.get(), 4, 2), Argb(pic.At(4, 2)));
  // A file named as the program writes names (backslashes, any case) is found on disk.
  const std::string windowsName = dir.path.string() + "\\art\\Pic.png";
  std::unique_ptr<CQelD3DTexture> pByName(
      m_pLoad->LoadTexture(windowsName.c_str(), 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  ASSERT_TRUE(pByName);
  EXPECT_EQ(Texel(pByName.get(), 4, 2), Argb(pic.At(4, 2)));

  CRezMgr rez;
  ASSERT_TRUE(rez.Open(dir.path.string().c_str()));
  for (const char* sName : {"ART\\PIC", "ART\\PHOTO", "ART\\WAVE"}) {
    CRezItm* pItem = nullptr;
    for (const char* sType : {"PNG", "JPG", "JP2"})
      if (!pItem) pItem = rez.GetRezItem(sName, CRezMgr::StringToType(sType));
    ASSERT_TRUE(pItem) << sName;
    std::unique_ptr<CQelD3DTexture> p(m_pLoad->LoadTexture(pItem, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    EXPECT_TRUE(p) << sName;
    EXPECT_FALSE(pItem->IsLoaded()) << "item data is released after the load";
  }
  // The item's type code selects the PNG loader, but 40 equal bytes are no PNG, so decoding fails.
  // The message names the item without its folder.
  CRezItm* pBad = rez.GetRezItem("ART\\BAD", CRezMgr::StringToType("PNG"));
  ASSERT_TRUE(pBad);
  EXPECT_EQ(m_pLoad->LoadTexture(pBad, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), nullptr);
  EXPECT_FALSE(pBad->IsLoaded()) << "released also on failure";
  EXPECT_EQ(g_Log.GetLastMessage(),
            "CQelD3DLoadMgr::LoadTexture for RezItem BAD failed because load failed (file doesn't exist or read "
            "error occured)!\n");
  CRezItm* pEmpty = rez.GetRezItem("ART\\EMPTY", CRezMgr::StringToType("PNG"));
  ASSERT_TRUE(pEmpty);
  EXPECT_EQ(m_pLoad->LoadTexture(pEmpty, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), nullptr);
  EXPECT_EQ(g_Log.GetLastMessage(), "CQelD3DLoadMgr::LoadTexture for RezItem EMPTY failed because data size was 0!\n");
}

TEST_F(TextureLoader, FailureLines) {
  const Bytes good = testimg::EncodePng(testimg::MakePattern(4, 4, false), testimg::PngKind::Rgb);
  // Half of the file still begins as a PNG but lacks its closing part, so the loader is found and
  // fails while reading.
  const Bytes bad(good.begin(), good.begin() + long(good.size() / 2));
  // Checks for the null result and fetches the message right after the call, before another logged
  // line can replace it.
  auto Data = [&](const BYTE* p, DWORD n, int t) {
    EXPECT_EQ(m_pLoad->LoadTexture(p, n, t, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), nullptr);
    return g_Log.GetLastMessage();
  };
  auto File = [&](const char* s, int t) {
    EXPECT_EQ(m_pLoad->LoadTexture(s, t, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), nullptr);
    return g_Log.GetLastMessage();
  };
  const std::string sData = "CQelD3DLoadMgr::LoadTexture from data failed because ";
  EXPECT_EQ(Data(nullptr, 10, 1), sData + "pData is NULL!\n");
  EXPECT_EQ(Data(good.data(), 0, 1), sData + "nDataSize is 0!\n");
  EXPECT_EQ(Data(good.data(), DWORD(good.size()), 0), sData + "nType is unknown!\n");
  // Type 0 means unknown, whereas 5 is a nonzero code with no loader behind it, which gives a
  // different line.
  EXPECT_EQ(Data(good.data(), DWORD(good.size()), 5), sData + "loader was not found!\n");
  // Image scripts have no loader until their library registers one at start-up.
  EXPECT_EQ(Data(good.data(), DWORD(good.size()), 4), sData + "loader was not found!\n");
  EXPECT_EQ(Data(bad.data(), DWORD(bad.size()), 1),
            sData + "load failed (file doesn't exist or read error occured)!\n");
  EXPECT_EQ(File(nullptr, 0), "CQelD3DLoadMgr::LoadTexture for file failed because sFileName is NULL!\n");
  EXPECT_EQ(File("a.bmp", 0), "CQelD3DLoadMgr::LoadTexture for file a.bmp failed because type was unknown!\n");
  EXPECT_EQ(File("/nonexistent/a.png", 0),
            "CQelD3DLoadMgr::LoadTexture for file /nonexistent/a.png failed because load failed (file doesn't "
            "exist or read error occured)!\n");
  // The cast selects the item overload; a bare nullptr would fit the file name overload equally
  // well and not compile.
  EXPECT_EQ(m_pLoad->LoadTexture(static_cast<CRezItm*>(nullptr), 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), nullptr);
  EXPECT_EQ(g_Log.GetLastMessage(), "CQelD3DLoadMgr::LoadTexture for RezItem failed because pQelRezItem is NULL!\n");
  m_D3D.Term();
  // After Term the manager object still exists but is no longer initialised. A separate loader is
  // built on it, and since data, size and type are all valid, the manager's state is the reason
  // left for the failure.
  CQelD3DLoadMgr Orphan(&m_D3D);
  EXPECT_EQ(Orphan.LoadTexture(good.data(), DWORD(good.size()), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), nullptr);
  EXPECT_EQ(g_Log.GetLastMessage(), sData + "D3DMgr not initialized!\n");
}
