// Textures with known pixels for renderer tests, the render demo and the benchmarks (header only).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "render/QelD3DMgr.h"

// A managed texture whose pixel (x, y) is fn(x, y); null when creation fails.
inline std::unique_ptr<CQelD3DTexture> MakeTexture(CQelD3DMgr& mgr, int w, int h, bool bHasAlpha,
                                                   const std::function<uint32_t(int, int)>& fn) {
  std::unique_ptr<CQelD3DTexture> pTexture(mgr.CreateTexture(w, h, bHasAlpha, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  if (!pTexture) return nullptr;
  D3DLOCKED_RECT locked;
  if (!pTexture->LockRect(&locked, nullptr, 0)) return nullptr;
  for (int y = 0; y < h; ++y) {
    auto* pRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    for (int x = 0; x < w; ++x) pRow[x] = fn(x, y);
  }
  pTexture->UnlockRect();
  return pTexture;
}

inline std::unique_ptr<CQelD3DTexture> MakeSolid(CQelD3DMgr& mgr, int w, int h, uint32_t color) {
  return MakeTexture(mgr, w, h, true, [color](int, int) { return color; });
}

// Every pixel tells its own position: R = x, G = y (mod 256), B = 0x40, opaque.
inline uint32_t PositionPixel(int x, int y) {
  return 0xFF000040u | (uint32_t(x & 0xFF) << 16) | (uint32_t(y & 0xFF) << 8);
}
