// The D3DX helpers the renderer uses, over the device of QelD3D9.h: texture
// creation, the sprite batch, render to surface, the 2D matrix helpers and the
// error texts.
#pragma once

#include "platform/QelD3D9.h"

#define D3DXSPRITE_ALPHABLEND 0x00000010L
#define D3DXSPRITE_OBJECTSPACE 0x00000004L
#define D3DX_FILTER_NONE 0x00000001L
#define D3DX_DEFAULT ((UINT)-1)

struct D3DXVECTOR3 {
  float x;
  float y;
  float z;
};

struct D3DXMATRIX : D3DMATRIX {
  D3DXMATRIX operator*(const D3DXMATRIX& other) const;
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz);
// Turns clockwise on a screen whose y axis points down.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float fAngle);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pA, const D3DXMATRIX* pB);
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, float l, float r, float b, float t, float zn, float zf);

// Creates a texture of one level; sizes are kept as asked.
HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT nWidth, UINT nHeight, UINT nMipLevels, DWORD nUsage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** ppTexture);

// Draws textured quads in call order under the device's view and projection
// (object space) or in pixels (screen space). Blending follows the texel alpha
// times the draw colour's alpha.
class ID3DXSprite : public CQelD3DUnknown {
 public:
  HRESULT Begin(DWORD nFlags);
  HRESULT SetTransform(const D3DXMATRIX* pTransform);
  HRESULT GetTransform(D3DXMATRIX* pTransform);
  // pSrcRect has exclusive edges (null: the whole texture); the quad's corner
  // sits at -centre, moved by pPosition when given.
  HRESULT Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
               const D3DXVECTOR3* pPosition, D3DCOLOR color);
  HRESULT Flush();
  HRESULT End();
  HRESULT OnLostDevice();
  HRESULT OnResetDevice();

 private:
  friend HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite);
  explicit ID3DXSprite(IDirect3DDevice9* pDevice);
  ~ID3DXSprite() override;

  IDirect3DDevice9* m_pDevice;
  D3DXMATRIX m_transform;
  DWORD m_nFlags = 0;
  bool m_bBegun = false;
  bool m_bLost = false;
};

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite);

// Redirects the device's drawing into a render-target surface between
// BeginScene and EndScene.
class ID3DXRenderToSurface : public CQelD3DUnknown {
 public:
  HRESULT BeginScene(IDirect3DSurface9* pSurface, const D3DVIEWPORT9* pViewport);
  HRESULT EndScene(DWORD nMipFilter);
  HRESULT OnLostDevice();
  HRESULT OnResetDevice();

 private:
  friend HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* pDevice, UINT nWidth, UINT nHeight, D3DFORMAT format,
                                           BOOL bDepthStencil, D3DFORMAT depthStencilFormat,
                                           ID3DXRenderToSurface** ppRenderToSurface);
  ID3DXRenderToSurface(IDirect3DDevice9* pDevice, UINT nWidth, UINT nHeight);
  ~ID3DXRenderToSurface() override;

  IDirect3DDevice9* m_pDevice;
  UINT m_nWidth;
  UINT m_nHeight;
  IDirect3DSurface9* m_pSurface = nullptr;  // held during a scene
  D3DVIEWPORT9 m_savedViewport = {};
  bool m_bLost = false;
};

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* pDevice, UINT nWidth, UINT nHeight, D3DFORMAT format,
                                  BOOL bDepthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** ppRenderToSurface);

// A short description of a result code; never null.
const char* DXGetErrorDescription(HRESULT hr);
