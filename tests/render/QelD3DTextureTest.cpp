/*
 * Exercises CQelD3DTexture on a device started by CQelD3DMgr: creation, clipping, copying,
 * blending, region fills and locks. The tests build small textures through the manager, run an
 * operation and read single pixels back with GetPixel. A refusal is checked twice, by the return
 * value and by the exact log text, so the log has to be emptied with TakeNew between steps or
 * older lines would spoil the next comparison. Rectangles have inclusive right and bottom edges: a
 * texture 20 pixels wide spans 0..19.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/QelD3DMgr.h"
#include "tests/support/RenderTestSupport.h"
#include "tests/support/core/TestLog.h"
#include "tests/support/render/RenderTestTextures.h"

namespace {

class D3DTextureTest : public ::testing::Test {
 protected:
  // The log is attached before Init so that Init can already write to it. The closing TakeNew
  // drops those lines, because the tests compare the whole log text.
  void SetUp() override {
    mgr.SetLog(log.Get());
    ASSERT_TRUE(mgr.Init(window.Get(), 64, 64, false, 0));
    log.TakeNew();
  }
  std::unique_ptr<CQelD3DTexture> Pixel(uint32_t p, bool bHasAlpha) {
    return MakeTexture(mgr, 1, 1, bHasAlpha, [p](int, int) { return p; });
  }
  // Rebuilds one log line exactly, newline included, so that several expected lines can be joined
  // with + in the order they are written.
  static std::string Line(const char* pMethod, const char* pReason) {
    return std::string("CQelD3DTexture::") + pMethod + " failed because " + pReason + "\n";
  }

  // Members are destroyed in reverse order, so mgr goes first, while the log and the window it was
  // given still exist. Keep mgr last.
  CQelTestWindow window{64, 64};
  CQelTestLog log;
  CQelD3DMgr mgr;
};

TEST_F(D3DTextureTest, CreateRefusesBadSizesAndFormats) {
  CQelD3DTexture tex(&mgr);
  EXPECT_FALSE(tex.Create(0, 10, true));
  EXPECT_FALSE(tex.Create(10, 0, true));
  EXPECT_FALSE(tex.Create(-3, -3, true));
  EXPECT_FALSE(tex.Create(4, 4, true, 0, D3DFMT_D24S8));
  EXPECT_EQ(log.TakeNew(), Line("Create", "nXSize <= 0") + Line("Create", "nXSize <= 0") +
                               Line("Create", "nXSize <= 0") +
                               Line("Create", "nTextureFormat not D3DFMT_A8R8G8B8 or D3DFMT_X8R8G8B8"));
  // The refused calls must leave the object without a texture, yet usable: the next Create on the
  // same object succeeds.
  EXPECT_FALSE(tex.Exists());
  ASSERT_TRUE(tex.Create(4, 4, true));
  EXPECT_TRUE(mgr.IsTextureLinked(&tex));
  EXPECT_FLOAT_EQ(tex.GetXSize(), 4.0f);
  // Created again in the other pool: still in one list, once.
  ASSERT_TRUE(tex.Create(8, 8, false, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT));
  EXPECT_TRUE(mgr.IsTextureLinked(&tex));
  tex.Release();
  EXPECT_FALSE(mgr.IsTextureLinked(&tex));
}

TEST_F(D3DTextureTest, CreateRectsClipsToBothTexturesOrSaysWhy) {
  auto pSrc = MakeTexture(mgr, 20, 20, true, PositionPixel);
  auto pDest = MakeSolid(mgr, 30, 30, 0xFF0000FFu);
  CQelD3DTexture empty(&mgr);
  // Clipping moves both rectangles together, so they keep equal sizes. At x = -5 the 20 pixel
  // source would cover -5..14; the 5 lost columns come off both sides, giving source 5..19 and
  // destination 0..14. At x = 25 it would cover 25..44; the 30 pixel destination ends at 29, so
  // the source shrinks to 0..4. At x = -25 the right edge is -25 + 19 = -6, so nothing is left and
  // the call is refused.
  struct Case {
    const char* name;
    CQelD3DTexture* pSrc;
    CQelD3DTexture* pDest;
    bool bRect;
    RECT src;
    int x, y;
    const char* reason;  // null: succeeds with the rectangles below
    RECT outSrc, outDest;
  } cases[] = {
      // clang-format off
      {"negative destination", pSrc.get(), pDest.get(), false, {}, -5, -5, nullptr, {5, 5, 19, 19}, {0, 0, 14, 14}},
      {"swapped corners", pSrc.get(), pDest.get(), true, {10, 10, 2, 2}, 0, 0, nullptr, {2, 2, 10, 10}, {0, 0, 8, 8}},
      {"cut at the right", pSrc.get(), pDest.get(), false, {}, 25, 0, nullptr, {0, 0, 4, 19}, {25, 0, 29, 19}},
      {"source beyond its size", pSrc.get(), pDest.get(), true, {-5, -5, 40, 40}, 0, 0, nullptr, {0, 0, 19, 19}, {0, 0, 19, 19}},
      {"at the width", pSrc.get(), pDest.get(), false, {}, 30, 0, "destRect.left >= GetXSizeInt()", {}, {}},
      {"at the height", pSrc.get(), pDest.get(), false, {}, 0, 30, "destRect.top >= GetYSizeInt()", {}, {}},
      {"left of it", pSrc.get(), pDest.get(), false, {}, -25, 0, "destRect.right < 0", {}, {}},
      {"above it", pSrc.get(), pDest.get(), false, {}, 0, -25, "destRect.bottom < 0", {}, {}},
      {"source left beyond", pSrc.get(), pDest.get(), true, {25, 0, 30, 5}, 10, 0, "sourceRect.left >= pSrcTex->GetXSizeInt()", {}, {}},
      {"no source", nullptr, pDest.get(), false, {}, 0, 0, "pSrcTex is NULL", {}, {}},
      {"empty source", &empty, pDest.get(), false, {}, 0, 0, "pSrcTex->Exists is false", {}, {}},
      {"empty destination", pSrc.get(), &empty, false, {}, 0, 0, "Exists is false", {}, {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT s{}, d{};
    // A null source rectangle stands for the whole source, which is what cases with bRect false
    // rely on; their src field is not used.
    bool bOk = c.pDest->CreateRects(c.pSrc, c.bRect ? &c.src : nullptr, c.x, c.y, &s, &d);
    // Taken on success as well, so that a successful case can be shown to write nothing and the
    // next case starts with an empty log.
    std::string text = log.TakeNew();
    if (c.reason) {
      EXPECT_FALSE(bOk);
      EXPECT_EQ(text, Line("CreateRects", c.reason));
    } else {
      ASSERT_TRUE(bOk) << text;
      EXPECT_EQ(text, "");
      EXPECT_EQ((std::vector<LONG>{s.left, s.top, s.right, s.bottom}),
                (std::vector<LONG>{c.outSrc.left, c.outSrc.top, c.outSrc.right, c.outSrc.bottom}));
      EXPECT_EQ((std::vector<LONG>{d.left, d.top, d.right, d.bottom}),
                (std::vector<LONG>{c.outDest.left, c.outDest.top, c.outDest.right, c.outDest.bottom}));
    }
  }
}

TEST_F(D3DTextureTest, CopyRectMovesTheClippedPixels) {
  auto pSrc = MakeTexture(mgr, 20, 20, true, PositionPixel);
  auto pDest = MakeSolid(mgr, 30, 30, 0xFF0000FFu);
  // Destination (x, y) receives source (x + 5, y + 5). The last source pixel, (19, 19), therefore
  // lands on (14, 14), and column 15 keeps the solid fill.
  ASSERT_TRUE(pDest->CopyRect(pSrc.get(), nullptr, -5, -5));
  EXPECT_EQ(pDest->GetPixel(0, 0), PositionPixel(5, 5));
  EXPECT_EQ(pDest->GetPixel(14, 14), PositionPixel(19, 19));
  EXPECT_EQ(pDest->GetPixel(15, 15), 0xFF0000FFu);
  EXPECT_EQ(pDest->GetPixel(15, 3), 0xFF0000FFu);
  // Clipping fails inside CopyRect, so two lines appear, the inner one from CreateRects first.
  EXPECT_FALSE(pDest->CopyRect(pSrc.get(), nullptr, 30, 0));
  EXPECT_EQ(log.TakeNew(),
            Line("CreateRects", "destRect.left >= GetXSizeInt()") + Line("CopyRect", "CreateRects returned false"));
  // Masks: the destination keeps its alpha and blue (0x40 from the first copy), red comes from
  // the source.
  ASSERT_TRUE(pDest->CopyRect(pSrc.get(), nullptr, 0, 0, 0x00FF0000u, 0xFF0000FFu));
  // The first mask selects source bits and the second destination bits: 0x00070000 from the source
  // joined with 0xFF000040 from the destination. Green is in neither mask and becomes 0.
  EXPECT_EQ(pDest->GetPixel(7, 3), 0xFF070040u);
}

TEST_F(D3DTextureTest, BlitRectBlendsByAlphaAndTint) {
  // The destination's top byte survives, except where neither texture has alpha and the whole
  // source value is copied. With source alpha 0x80, red is 255 x 128 / 255 = 0x80 and blue 255 x
  // 127 / 255 = 0x7F. Without source alpha the tint channel is the weight: for grey 0x80, red is
  // 200 x 128 / 255 + 16 x 127 / 255 = 108 (0x6C). White is judged by RGB alone, as the 0x00FFFFFF
  // case shows.
  struct Case {
    const char* name;
    bool bSrcAlpha, bDestAlpha;
    uint32_t s, d, colour, expected;
  } cases[] = {
      {"colour 0 does nothing", true, true, 0xFFFFFFFFu, 0x12345678u, 0, 0x12345678u},
      {"white, half alpha", true, true, 0x80FF0000u, 0x400000FFu, 0xFFFFFFFFu, 0x4080007Fu},
      {"white, opaque source copies RGB", true, false, 0xFF102030u, 0x11AABBCCu, 0x00FFFFFFu, 0x11102030u},
      {"white, only destination alpha", false, true, 0x00102030u, 0x77AABBCCu, 0xFFFFFFFFu, 0x77102030u},
      {"white, no alpha at all", false, false, 0x12345678u, 0u, 0xFFFFFFFFu, 0x12345678u},
      {"grey without source alpha", false, true, 0x00C86432u, 0x55102030u, 0xFF808080u, 0x556C4231u},
      {"red tint with source alpha", true, true, 0x80FFFFFFu, 0xFF000000u, 0x00FF0000u, 0xFF800000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pSrc = Pixel(c.s, c.bSrcAlpha);
    auto pDest = Pixel(c.d, c.bDestAlpha);
    // Even the case where colour 0 leaves the destination unchanged has to report success.
    EXPECT_TRUE(pDest->BlitRect(pSrc.get(), nullptr, 0, 0, c.colour));
    EXPECT_EQ(pDest->GetPixel(0, 0), c.expected) << std::hex << pDest->GetPixel(0, 0);
  }
}

TEST_F(D3DTextureTest, OneTextureOperationsWorkOnTheClippedRegion) {
  auto pTex = MakeSolid(mgr, 4, 4, 0x80123456u);
  // Edges are inclusive, so this covers four pixels, (1, 1) to (2, 2). The second argument of
  // FillRegion is the mask of bits to replace; the others stay.
  RECT r{1, 1, 2, 2};
  ASSERT_TRUE(pTex->FillRegion(0, 0x00FFFFFFu, &r));  // blacken RGB, keep alpha
  EXPECT_EQ(pTex->GetPixel(1, 1), 0x80000000u);
  EXPECT_EQ(pTex->GetPixel(2, 2), 0x80000000u);
  EXPECT_EQ(pTex->GetPixel(3, 2), 0x80123456u);
  // Cut to 2..3 in both directions, since the texture is 4 x 4.
  RECT beyond{2, 2, 100, 100};
  ASSERT_TRUE(pTex->FillRegion(0xFF306090u, 0xFFFFFFFFu, &beyond));
  EXPECT_EQ(pTex->GetPixel(3, 3), 0xFF306090u);
  // The colour stays and the alpha is rewritten: 0x30, 0x60 and 0x90 have the mean 0x60, which
  // replaces 0xFF.
  ASSERT_TRUE(pTex->CreateMaskFromColors(&beyond));
  EXPECT_EQ(pTex->GetPixel(3, 3), 0x60306090u);
  // A left edge of 4 equals the width, so no column remains and the fill is refused rather than
  // reduced to nothing.
  RECT outside{4, 0, 9, 3};
  EXPECT_FALSE(pTex->FillRegion(0, 0xFFFFFFFFu, &outside));
  EXPECT_EQ(log.TakeNew(),
            Line("CreateRect", "destRect.left >= GetXSizeInt()") + Line("FillRegion", "CreateRect failed"));

  auto pMask = MakeTexture(mgr, 2, 1, true, [](int x, int) { return x == 0 ? 0xC0000000u : 0x10FFFFFFu; });
  auto pDest = MakeSolid(mgr, 2, 1, 0x40AABBCCu);
  // The larger alpha wins: 0xC0 beats 0x40, while 0x10 does not. The mask's own colour is ignored,
  // so its white pixel leaves no trace.
  ASSERT_TRUE(pDest->CombineMaskRect(pMask.get(), nullptr, 0, 0));
  EXPECT_EQ(pDest->GetPixel(0, 0), 0xC0AABBCCu);
  EXPECT_EQ(pDest->GetPixel(1, 0), 0x40AABBCCu);
}

TEST_F(D3DTextureTest, GetPixelAndLocksRefuseSafely) {
  auto pTex = MakeTexture(mgr, 5, 3, true, PositionPixel);
  EXPECT_EQ(pTex->GetPixel(4, 2), PositionPixel(4, 2));
  log.TakeNew();
  // Valid coordinates are 0..4 and 0..2. Refused reads return 0, which is also a legal pixel
  // value, so the log is what tells the two apart.
  EXPECT_EQ(pTex->GetPixel(5, 0), 0u);
  EXPECT_EQ(pTex->GetPixel(0, 3), 0u);
  EXPECT_EQ(pTex->GetPixel(-1, 0), 0u);
  EXPECT_EQ(pTex->GetPixel(0, -1), 0u);
  EXPECT_EQ(log.TakeNew(), Line("GetPixel", "x >= GetXSizeInt()") + Line("GetPixel", "y >= GetYSizeInt()") +
                               Line("GetPixel", "x < 0") + Line("GetPixel", "y < 0"));

  // A lock that is already held: the operation fails, says why, and leaves the lock alone.
  D3DLOCKED_RECT locked;
  ASSERT_TRUE(pTex->LockRect(&locked, nullptr, 0));
  EXPECT_EQ(pTex->GetPixel(1, 1), 0u);
  std::string text = log.TakeNew();
  // Just the start of the device error is matched, because the text after "line=" depends on the
  // position of the call in its source.
  EXPECT_NE(text.find("DXERROR : call to LockRect file=.\\QelD3DTexture line="), std::string::npos);
  EXPECT_NE(text.find(Line("GetPixel", "LockRect failed")), std::string::npos);
  ASSERT_TRUE(pTex->UnlockRect());

  // Copying a texture into itself meets its own lock: refused, the source lock undone.
  EXPECT_FALSE(pTex->CopyRect(pTex.get(), nullptr, 1, 1));
  EXPECT_NE(log.TakeNew().find(Line("CopyRect", "LockRect returned false")), std::string::npos);
  // Locking again succeeds only if the failed self-copy gave up the lock it had taken on the
  // source.
  EXPECT_TRUE(pTex->LockRect(&locked, nullptr, 0));
  EXPECT_TRUE(pTex->UnlockRect());

  CQelD3DTexture empty(&mgr);
  EXPECT_FALSE(empty.LockRect(&locked, nullptr, 0));
  EXPECT_EQ(empty.GetRenderToSurfaceInterface(), nullptr);
  EXPECT_EQ(log.TakeNew(), Line("LockRect", "m_pTex == NULL") + Line("GetRenderToSurfaceInterface", "m_pTex is NULL"));
}

}  // namespace
