// The D3DX helpers over the SDL2-backed device: sprites draw at once through
// the device (the batch keeps call order, so flushing is free), render to
// surface switches the device's target.
#include "platform/QelD3DX.h"

#include <cmath>
#include <cstring>

// ---- matrices ----

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
  // D3DXMatrixMultiply computes row times column, and vectors are rows here, so a * b applies a
  // first and b second.
  D3DXMATRIX r;
  D3DXMatrixMultiply(&r, this, &other);
  return r;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut) {
  std::memset(pOut->m, 0, sizeof(pOut->m));
  for (int i = 0; i < 4; ++i) pOut->m[i][i] = 1.0f;
  return pOut;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z) {
  D3DXMatrixIdentity(pOut);
  // The offset goes in the fourth row because points are row vectors multiplied from the left: (x,
  // y, z, 1) times this matrix adds it. In the fourth column it would alter w instead.
  pOut->m[3][0] = x;
  pOut->m[3][1] = y;
  pOut->m[3][2] = z;
  return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz) {
  D3DXMatrixIdentity(pOut);
  pOut->m[0][0] = sx;
  pOut->m[1][1] = sy;
  pOut->m[2][2] = sz;
  return pOut;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float fAngle) {
  D3DXMatrixIdentity(pOut);
  float c = std::cos(fAngle), s = std::sin(fAngle);
  pOut->m[0][0] = c;
  // At a quarter turn c is 0 and s is 1, so the row vector (1, 0) becomes (0, 1): right turns to
  // down when y points down.
  pOut->m[0][1] = s;
  pOut->m[1][0] = -s;
  pOut->m[1][1] = c;
  return pOut;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pA, const D3DXMATRIX* pB) {
  // The product is gathered in a local, so pOut may be the same matrix as pA or pB. Writing
  // straight into pOut would overwrite elements that later sums still read.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += pA->m[i][k] * pB->m[k][j];
      r.m[i][j] = s;
    }
  }
  *pOut = r;
  return pOut;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, float l, float r, float b, float t, float zn, float zf) {
  D3DXMatrixIdentity(pOut);
  // Maps l..r and b..t to -1..1 and zn..zf to 0..1. With l = 0 and r = 800 the scale is 0.0025 and
  // the offset -1, so x = 800 gives 2 - 1 = 1. Passing b = 600 and t = 0 flips y: 0 lands on 1 and
  // 600 on -1. The two bounds of a pair must differ, as their difference is a divisor.
  pOut->m[0][0] = 2.0f / (r - l);
  pOut->m[1][1] = 2.0f / (t - b);
  pOut->m[2][2] = 1.0f / (zf - zn);
  pOut->m[3][0] = (l + r) / (l - r);
  pOut->m[3][1] = (t + b) / (b - t);
  pOut->m[3][2] = zn / (zn - zf);
  return pOut;
}

// ---- textures ----

HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT nWidth, UINT nHeight, UINT nMipLevels, DWORD nUsage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** ppTexture) {
  if (!pDevice || !ppTexture) return D3DERR_INVALIDCALL;
  (void)nMipLevels;  // the device keeps one level whatever is asked
  return pDevice->CreateTexture(nWidth, nHeight, 1, nUsage, format, pool, ppTexture, nullptr);
}

// ---- sprite ----

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite) {
  if (!pDevice || !ppSprite) return D3DERR_INVALIDCALL;
  *ppSprite = new ID3DXSprite(pDevice);
  return S_OK;
}

ID3DXSprite::ID3DXSprite(IDirect3DDevice9* pDevice) : m_pDevice(pDevice) {
  m_pDevice->AddRef();
  // A sprite is counted in m_nUnlostSprites exactly while m_bLost is false. The constructor and
  // OnResetDevice add it, the destructor and OnLostDevice take it away.
  ++m_pDevice->m_nUnlostSprites;
  D3DXMatrixIdentity(&m_transform);
}

ID3DXSprite::~ID3DXSprite() {
  // A lost sprite already left the count in OnLostDevice. The count is changed before Release,
  // because that may drop the last reference to the device.
  if (!m_bLost) --m_pDevice->m_nUnlostSprites;
  m_pDevice->Release();
}

HRESULT ID3DXSprite::Begin(DWORD nFlags) {
  // Batches do not nest: a second Begin fails until End or OnLostDevice has closed the first. The
  // flags stored here govern each Draw of the batch.
  if (m_bLost || m_bBegun) return D3DERR_INVALIDCALL;
  m_nFlags = nFlags;
  m_bBegun = true;
  return S_OK;
}

HRESULT ID3DXSprite::SetTransform(const D3DXMATRIX* pTransform) {
  if (!pTransform) return D3DERR_INVALIDCALL;
  m_transform = *pTransform;
  return S_OK;
}

HRESULT ID3DXSprite::GetTransform(D3DXMATRIX* pTransform) {
  if (!pTransform) return D3DERR_INVALIDCALL;
  *pTransform = m_transform;
  return S_OK;
}

HRESULT ID3DXSprite::Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                          const D3DXVECTOR3* pPosition, D3DCOLOR color) {
  if (!m_bBegun || !pTexture) return D3DERR_INVALIDCALL;
  // Centre and position fold into one offset, and their z is ignored. Centre (16, 16) with
  // position (100, 50) gives cx = -84 and cy = -34, which puts the quad's corner at (84, 34)
  // before the transform.
  float cx = pCenter ? pCenter->x : 0.0f, cy = pCenter ? pCenter->y : 0.0f;
  if (pPosition) {
    cx -= pPosition->x;
    cy -= pPosition->y;
  }
  // The transform is read at each draw, so SetTransform may be called between draws of a batch and
  // affects only the later ones.
  return m_pDevice->DrawTexture(pTexture, pSrcRect, m_transform, cx, cy, color,
                                (m_nFlags & D3DXSPRITE_OBJECTSPACE) != 0, (m_nFlags & D3DXSPRITE_ALPHABLEND) != 0);
}

HRESULT ID3DXSprite::Flush() { return m_bBegun ? S_OK : D3DERR_INVALIDCALL; }

HRESULT ID3DXSprite::End() {
  if (!m_bBegun) return D3DERR_INVALIDCALL;
  m_bBegun = false;
  return S_OK;
}

HRESULT ID3DXSprite::OnLostDevice() {
  // An open batch is dropped, so a following End returns D3DERR_INVALIDCALL. The m_bLost test
  // keeps a repeated call from lowering the count twice.
  m_bBegun = false;
  if (!m_bLost) {
    m_bLost = true;
    --m_pDevice->m_nUnlostSprites;
  }
  return S_OK;
}

HRESULT ID3DXSprite::OnResetDevice() {
  // Without a loss before it, this changes nothing, so the count cannot rise twice for one sprite.
  if (m_bLost) {
    m_bLost = false;
    ++m_pDevice->m_nUnlostSprites;
  }
  return S_OK;
}

// ---- render to surface ----

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* pDevice, UINT nWidth, UINT nHeight, D3DFORMAT format, BOOL,
                                  D3DFORMAT, ID3DXRenderToSurface** ppRenderToSurface) {
  if (!pDevice || !ppRenderToSurface) return D3DERR_INVALIDCALL;
  *ppRenderToSurface = nullptr;
  // The out pointer is already null here, so a refused size or format leaves the caller with null
  // and not an old value.
  if (nWidth < 1 || nHeight < 1 || (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)) return D3DERR_INVALIDCALL;
  *ppRenderToSurface = new ID3DXRenderToSurface(pDevice, nWidth, nHeight);
  return S_OK;
}

ID3DXRenderToSurface::ID3DXRenderToSurface(IDirect3DDevice9* pDevice, UINT nWidth, UINT nHeight)
    : m_pDevice(pDevice), m_nWidth(nWidth), m_nHeight(nHeight) {
  m_pDevice->AddRef();
}

ID3DXRenderToSurface::~ID3DXRenderToSurface() {
  // An open scene must be closed while the device reference is still held, or the device would
  // keep drawing into the surface.
  if (m_pSurface) EndScene(D3DX_FILTER_NONE);
  m_pDevice->Release();
}

HRESULT ID3DXRenderToSurface::BeginScene(IDirect3DSurface9* pSurface, const D3DVIEWPORT9* pViewport) {
  // m_pSurface is set only during a scene, so this refuses a second scene on this object as well
  // as one inside a scene of the device itself.
  if (!pSurface || m_bLost || m_pSurface || m_pDevice->m_bInScene) return D3DERR_INVALIDCALL;
  IDirect3DTexture9* pTexture = pSurface->m_pTexture;
  if (pTexture->m_pDevice != m_pDevice || !pTexture->IsRenderTarget() || !pTexture->m_pSdl ||
      UINT(pTexture->m_nWidth) != m_nWidth || UINT(pTexture->m_nHeight) != m_nHeight)
    return D3DERR_INVALIDCALL;
  // Saved before the target or viewport is touched, so that EndScene can bring back the caller's
  // viewport.
  m_pDevice->GetViewport(&m_savedViewport);
  m_pDevice->SetTargetTexture(pTexture);
  if (pViewport && FAILED(m_pDevice->SetViewport(pViewport))) {
    // A refused viewport is undone in full. m_pSurface is still null at this point, so the object
    // can start another scene.
    m_pDevice->SetTargetTexture(nullptr);
    m_pDevice->SetViewport(&m_savedViewport);
    return D3DERR_INVALIDCALL;
  }
  m_pDevice->BeginScene();
  // This reference keeps the surface alive until EndScene releases it, even if the caller lets go
  // of its own.
  pSurface->AddRef();
  m_pSurface = pSurface;
  return S_OK;
}

HRESULT ID3DXRenderToSurface::EndScene(DWORD) {
  if (!m_pSurface) return D3DERR_INVALIDCALL;
  // The device's scene ends while the surface is still the target. Only then is the target cleared
  // and the saved viewport put back. The filter argument is ignored.
  m_pDevice->EndScene();
  m_pDevice->SetTargetTexture(nullptr);
  m_pDevice->SetViewport(&m_savedViewport);
  m_pSurface->Release();
  m_pSurface = nullptr;
  return S_OK;
}

HRESULT ID3DXRenderToSurface::OnLostDevice() {
  // The scene is closed first so that the surface reference is not held across the loss; m_bLost
  // then blocks BeginScene until OnResetDevice.
  if (m_pSurface) EndScene(D3DX_FILTER_NONE);
  m_bLost = true;
  return S_OK;
}

HRESULT ID3DXRenderToSurface::OnResetDevice() {
  m_bLost = false;
  return S_OK;
}

// ---- error texts ----

const char* DXGetErrorDescription(HRESULT hr) {
  // The texts are string literals, so the caller must not free them. Codes without a case reach
  // the last return.
  switch (hr) {
    case S_OK:
      return "The call succeeded.";
    case E_FAIL:
      return "An undetermined error occurred.";
    case E_OUTOFMEMORY:
      return "Not enough memory to complete the call.";
    case E_INVALIDARG:
      return "An invalid parameter was passed.";
    case D3DERR_WRONGTEXTUREFORMAT:
      return "The texture format is not supported.";
    case D3DERR_OUTOFVIDEOMEMORY:
      return "Not enough display memory to complete the call.";
    case D3DERR_DEVICELOST:
      return "The device has been lost and cannot be reset yet.";
    case D3DERR_DEVICENOTRESET:
      return "The device has been lost and can be reset now.";
    case D3DERR_NOTAVAILABLE:
      return "The queried technique or format is not available.";
    case D3DERR_INVALIDCALL:
      return "The method call is invalid: a parameter or the device state is "
             "wrong.";
  }
  return "Unknown error.";
}
