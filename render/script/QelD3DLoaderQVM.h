// The texture loader of image scripts (".qvm"): runs the script in the data into a new canvas. It
// needs the archive source and the text object the game hands to the Direct3D manager.
#pragma once

#include "render/QelD3DLoadMgr.h"

class CQelD3DLoaderQVM : public CQelD3DLoaderBase {
 public:
  // Enters this loader into the load managers' table; called once at start-up, before the
  // Direct3D manager is created.
  static void Register();

  const char* GetExtension() const override { return ".qvm"; }
  bool LoadImageFromMemory(CQelKitImage** ppImage, const BYTE* pData, DWORD nSize) override;
  bool LoadTextureFromMemory(CQelD3DTexture** ppTex, const BYTE* pData, DWORD nSize, DWORD nUsage,
                             D3DFORMAT nFormat, D3DPOOL nPool) override;

  // Image type and bit depth of new canvases; the kit makes 24-bit colour of them.
  static constexpr int kImageType = 9;
  static constexpr int kBitDepth = 26;

 private:
  // Runs the script into pImage; false without the two objects or when no valid image results.
  bool RunScript(CQelKitImage* pImage, const BYTE* pData, DWORD nSize) const;
};
