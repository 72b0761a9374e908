// The device stand-in itself: locks and pitch, the reset rule, render-target
// limits.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/QelD3D9.h"
#include "platform/QelD3DX.h"
#include "platform/internal/QelWindowImpl.h"
#include "tests/support/RenderTestSupport.h"

namespace {

// Gives each test a windowed 64 x 48 device on its own window, and keeps the parameters so that a
// test can pass them to Reset. The window is a member, so it exists before SetUp runs and outlives
// the device released in TearDown.
class D3DDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_TRUE(pD3D);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 48;
    pp.Windowed = TRUE;
    pp.hDeviceWindow = window.Get();
    ASSERT_EQ(pD3D->CreateDevice(0, D3DDEVTYPE_HAL, window.Get(), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &pDevice),
              S_OK);
    // Copied after CreateDevice, since Direct3D may write into the structure it is given.
    params = pp;
  }
  // Also runs when an ASSERT ended SetUp early, hence the null checks. The device goes before the
  // object that created it.
  void TearDown() override {
    if (pDevice) pDevice->Release();
    if (pD3D) pD3D->Release();
  }
  CQelTestWindow window{64, 48};
  IDirect3D9* pD3D = nullptr;
  IDirect3DDevice9* pDevice = nullptr;
  D3DPRESENT_PARAMETERS params{};
};

TEST_F(D3DDeviceTest, ManagedLockWorksOnAPaddedCopyAndUnlockUploads) {
  IDirect3DTexture9* pTex = nullptr;
  ASSERT_EQ(D3DXCreateTexture(pDevice, 10, 6, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTex), S_OK);
  D3DLOCKED_RECT locked;
  // Right and bottom are exclusive: this covers x 2 to 4 and y 1 to 3, nine pixels in all.
  RECT r{2, 1, 5, 4};
  ASSERT_EQ(pTex->LockRect(0, &locked, &r, 0), S_OK);
  EXPECT_GT(locked.Pitch, 10 * 4);  // rows are padded
  // The refused call gets the same structure the loop below writes through, so a refusal has to
  // leave pBits and Pitch untouched.
  EXPECT_EQ(pTex->LockRect(0, &locked, nullptr, 0),
            D3DERR_INVALIDCALL);  // one lock at a time
  for (int y = 0; y < 3; ++y) {
    // pBits points at the rectangle's corner (2, 1), not at the texture's origin, and rows are
    // Pitch bytes apart. Loop position (2, 2) is therefore texture pixel (4, 3) and gets
    // 0xFF000403.
    auto* pRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    for (int x = 0; x < 3; ++x) pRow[x] = 0xFF000000u | uint32_t(x + 2) << 8 | uint32_t(y + 1);
  }
  ASSERT_EQ(pTex->UnlockRect(0), S_OK);
  EXPECT_EQ(pTex->UnlockRect(0), D3DERR_INVALIDCALL);
  CQelTestImage image = ReadTexture(pTex);
  EXPECT_EQ(image.At(2, 1), 0xFF000201u);
  EXPECT_EQ(image.At(4, 3), 0xFF000403u);
  // Just past the exclusive right edge, so still zero; the next check looks left of the rectangle.
  EXPECT_EQ(image.At(5, 3), 0u);
  EXPECT_EQ(image.At(1, 1), 0u);
  // Rectangles outside the texture, empty or turned round are refused.
  for (RECT bad : {RECT{-1, 0, 2, 2}, RECT{0, 0, 11, 2}, RECT{3, 3, 3, 4}, RECT{4, 0, 2, 2}, RECT{0, 5, 2, 7}}) {
    // Against the 10 x 6 texture these fail in turn for a left of -1, a right of 11, no width, a
    // left beyond the right, and a bottom of 7.
    EXPECT_EQ(pTex->LockRect(0, &locked, &bad, 0), D3DERR_INVALIDCALL);
  }
  pTex->Release();
}

TEST_F(D3DDeviceTest, ResetFailsWhileADefaultPoolTextureLives) {
  IDirect3DTexture9* pTarget = nullptr;
  ASSERT_EQ(pDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &pTarget, nullptr),
            S_OK);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(pTarget->LockRect(0, &locked, nullptr, 0),
            D3DERR_INVALIDCALL);  // render targets do not lock
  IDirect3DTexture9* pBad = nullptr;
  // A render target is accepted only in the default pool here, and a texture with no width not at
  // all. Both failures leave pBad null, so there is nothing to release.
  EXPECT_EQ(pDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &pBad, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(pDevice->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pBad, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(pBad, nullptr);

  ID3DXSprite* pSprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(pDevice, &pSprite), S_OK);
  pTarget->AddRef();
  pTarget->Release();  // still one reference
  // A refused Reset is not without effect: the device reports not reset until a later Reset
  // succeeds. The two obstacles are removed one at a time, first the texture and then the sprite's
  // hold, so the second refusal can only come from the sprite.
  EXPECT_EQ(pDevice->Reset(&params), D3DERR_INVALIDCALL);
  EXPECT_EQ(pDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  pTarget->Release();
  EXPECT_EQ(pDevice->Reset(&params),
            D3DERR_INVALIDCALL);  // the sprite is not in its lost state
  pSprite->OnLostDevice();
  EXPECT_EQ(pDevice->Reset(&params), S_OK);
  EXPECT_EQ(pDevice->TestCooperativeLevel(), S_OK);
  // Pairs with OnLostDevice: one call before the Reset, the other after it has succeeded.
  pSprite->OnResetDevice();
  pSprite->Release();
}

TEST_F(D3DDeviceTest, ColorFillWritesAnExclusiveRectangleOfARenderTarget) {
  IDirect3DTexture9* pTarget = nullptr;
  ASSERT_EQ(pDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &pTarget, nullptr),
            S_OK);
  IDirect3DSurface9* pSurface = nullptr;
  ASSERT_EQ(pTarget->GetSurfaceLevel(0, &pSurface), S_OK);
  // Covers x 2 to 3 and y 2 to 4. The pixels (4, 4) and (3, 5) checked below lie one step outside
  // and keep the target's black.
  RECT r{2, 2, 4, 5};
  EXPECT_EQ(pDevice->ColorFill(pSurface, &r, 0x00FF8000u), S_OK);
  RECT outside{6, 6, 9, 9};
  // A rectangle reaching past the 8 x 8 surface is refused, not clipped to it.
  EXPECT_EQ(pDevice->ColorFill(pSurface, &outside, 0xFFFFFFFFu), D3DERR_INVALIDCALL);
  CQelTestImage image = ReadTexture(pTarget);
  EXPECT_EQ(image.At(2, 2),
            0xFFFF8000u);  // no alpha in the target: reads opaque
  EXPECT_EQ(image.At(3, 4), 0xFFFF8000u);
  EXPECT_EQ(image.At(4, 4), 0xFF000000u);
  EXPECT_EQ(image.At(3, 5), 0xFF000000u);
  pSurface->Release();
  pTarget->Release();
}

TEST_F(D3DDeviceTest, RendererResetEventsMakeTheDeviceNotReset) {
  IDirect3DTexture9* pTex = nullptr;
  ASSERT_EQ(D3DXCreateTexture(pDevice, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTex), S_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(pTex->LockRect(0, &locked, nullptr, 0), S_OK);
  static_cast<uint32_t*>(locked.pBits)[0] = 0xFF336699u;
  pTex->UnlockRect(0);
  // SDL sends the first event when only the contents of render targets are lost, and the second
  // when textures must be created again.
  for (Uint32 type : {Uint32(SDL_RENDER_TARGETS_RESET), Uint32(SDL_RENDER_DEVICE_RESET)}) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
    // The test only queues the event and never polls for it, so the device has to notice it by
    // itself by the time of this call.
    EXPECT_EQ(pDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // pTex is still alive here: a managed texture does not block Reset, unlike one in the default
    // pool.
    ASSERT_EQ(pDevice->Reset(&params), S_OK);
    EXPECT_EQ(pDevice->TestCooperativeLevel(), S_OK);
  }
  // Clears whatever the pushes left in the queue, which is shared by the whole process.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // After the renderer lost everything, the managed texture was uploaded again
  // from its copy.
  ID3DXSprite* pSprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(pDevice, &pSprite), S_OK);
  ASSERT_EQ(pDevice->BeginScene(), S_OK);
  ASSERT_EQ(pSprite->Begin(0), S_OK);  // screen space, no blending
  // With no position given the texture lands at the origin, and white leaves its colours
  // unchanged, so texel (0, 0) can be read back at pixel (0, 0). It is the one texel the test
  // wrote.
  EXPECT_EQ(pSprite->Draw(pTex, nullptr, nullptr, nullptr, 0xFFFFFFFFu), S_OK);
  pSprite->End();
  pDevice->EndScene();
  EXPECT_EQ(ReadBackBuffer(pDevice).At(0, 0), 0xFF336699u);
  pSprite->Release();
  pTex->Release();
}

TEST_F(D3DDeviceTest, ResetSwitchesTheWindowToDesktopFullScreenAndBack) {
  SDL_Window* pSdl = QelWindowSdl(window.Get());
  D3DPRESENT_PARAMETERS full = params;
  full.Windowed = FALSE;
  // Direct3D takes an unknown back buffer format only in windowed mode, so full screen has to name
  // one.
  full.BackBufferFormat = D3DFMT_X8R8G8B8;
  ASSERT_EQ(pDevice->Reset(&full), S_OK);
  // The SDL flag is made of two bits, one shared with exclusive full screen. Comparing with the
  // whole value, not just with zero, tells the two modes apart.
  EXPECT_EQ(SDL_GetWindowFlags(pSdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
  EXPECT_FALSE(QelD3DTest::IsWindowed(pDevice));
  EXPECT_EQ(ReadBackBuffer(pDevice).width,
            64);  // the back buffer keeps its size; Present scales it
  ASSERT_EQ(pDevice->Reset(&params), S_OK);
  EXPECT_EQ(SDL_GetWindowFlags(pSdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_EQ(pDevice->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(QelD3DTest::PresentCount(pDevice), 1u);
}

TEST_F(D3DDeviceTest, UndrawnFramesSkipTheBackBufferButNotRenderTargets) {
  IDirect3DTexture9* pTarget = nullptr;
  ASSERT_EQ(pDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &pTarget, nullptr),
            S_OK);
  ID3DXRenderToSurface* pRts = nullptr;
  ASSERT_EQ(D3DXCreateRenderToSurface(pDevice, 8, 8, D3DFMT_X8R8G8B8, FALSE, D3DFMT_UNKNOWN, &pRts), S_OK);
  IDirect3DSurface9* pSurface = nullptr;
  ASSERT_EQ(pTarget->GetSurfaceLevel(0, &pSurface), S_OK);
  // Static, so that a lambda without captures can count in it. It is set to zero separately
  // because a static keeps its value if the test is repeated in one process.
  static int s_nObserved;
  s_nObserved = 0;
  QelD3DTest::SetPresentObserver([] { ++s_nObserved; });
  // Every second frame drawn: frame 0 is, frame 1 is not, frame 2 is.
  QelD3DTest::SetDrawnFrameInterval(2);
  std::vector<uint32_t> seen;
  for (D3DCOLOR colour : {0xFF102030u, 0xFF405060u, 0xFF708090u}) {
    // Asked before Present, which moves on to the next frame and with it changes the answer.
    const bool bDrawn = QelD3DTest::IsFrameDrawn(pDevice);
    ASSERT_EQ(pRts->BeginScene(pSurface, nullptr), S_OK);
    EXPECT_EQ(pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), S_OK);
    pRts->EndScene(0);
    EXPECT_EQ(ReadTexture(pTarget).At(3, 3), colour);  // render targets are drawn on every frame
    EXPECT_EQ(pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), S_OK);
    // On the skipped frame 1 the clear to 0xFF405060 does not reach the back buffer, which still
    // reads 0xFF102030 from frame 0. All three colours differ, so an old one cannot pass for the
    // new one.
    seen.push_back(ReadBackBuffer(pDevice).At(3, 3));
    EXPECT_EQ(pDevice->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(bDrawn, seen.back() == colour);
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{0xFF102030u, 0xFF102030u, 0xFF708090u}));
  // Skipped frames count too: Present and its observer run for all three, though only two were
  // drawn.
  EXPECT_EQ(QelD3DTest::PresentCount(pDevice), 3u);
  EXPECT_EQ(s_nObserved, 3);
  // Both settings are made without naming a device, so they are put back here lest later tests
  // skip frames or call this observer.
  QelD3DTest::SetDrawnFrameInterval(1);
  QelD3DTest::SetPresentObserver(nullptr);
  pSurface->Release();
  pRts->Release();
  pTarget->Release();
}

TEST(D3DAdapter, ReportsTheDesktopModeOrOneSetByATest) {
  IDirect3D9* pD3D = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_TRUE(pD3D);
  // Any version but the header's own gives null, so a caller has to check the result.
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
  D3DDISPLAYMODE mode{};
  ASSERT_EQ(pD3D->GetAdapterDisplayMode(0, &mode), S_OK);
  EXPECT_GT(mode.Width, 0u);
  QelD3DTest::SetDesktopMode(1440, 900, 75);
  ASSERT_EQ(pD3D->GetAdapterDisplayMode(0, &mode), S_OK);
  EXPECT_EQ(mode.Width, 1440u);
  EXPECT_EQ(mode.RefreshRate, 75u);
  QelD3DTest::SetDesktopMode(0, 0, 0);
  // Adapters count from 0, which makes the count itself the first invalid index.
  EXPECT_EQ(pD3D->GetAdapterDisplayMode(pD3D->GetAdapterCount(), &mode), D3DERR_INVALIDCALL);
  EXPECT_EQ(pD3D->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), S_OK);
  // D24S8 is a depth and stencil format and cannot serve as a display mode.
  EXPECT_EQ(pD3D->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_D24S8, D3DFMT_X8R8G8B8, FALSE), D3DERR_NOTAVAILABLE);
  pD3D->Release();
}

TEST(D3DXMath, ScaleRotateTranslateComposeInRowVectorOrder) {
  D3DXMATRIX s, r, t;
  D3DXMatrixScaling(&s, 2, 3, 1);
  D3DXMatrixRotationZ(&r, float(M_PI / 2));
  D3DXMatrixTranslation(&t, 10, 20, 0);
  // With row vectors the leftmost matrix acts first. In the order t * r * s the point would go
  // (11, 21), (-21, 11), (-42, 33) instead.
  D3DXMATRIX m = s * r * t;
  // (1, 1) -> scaled (2, 3) -> rotated (-3, 2) -> moved (7, 22)
  float x = 1 * m.m[0][0] + 1 * m.m[1][0] + m.m[3][0];
  // The offset sits in the fourth row, m[3], and is added whole because the point's w is 1.
  float y = 1 * m.m[0][1] + 1 * m.m[1][1] + m.m[3][1];
  EXPECT_NEAR(x, 7.0f, 1e-5);
  EXPECT_NEAR(y, 22.0f, 1e-5);
  EXPECT_STRNE(DXGetErrorDescription(D3DERR_DEVICELOST), DXGetErrorDescription(D3DERR_INVALIDCALL));
  // An unknown code still gets a text, so callers can print the result without a null check.
  EXPECT_NE(DXGetErrorDescription(HRESULT(0x12345678)), nullptr);
}

}  // namespace
