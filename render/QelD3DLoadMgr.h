// Texture loaders: a file, an archive item or a block of memory is decoded by the image kit and
// turned into a texture. Types: 0 from the name, 1 PNG, 2 JPG, 3 JP2, 4 image script. The image
// kit's three formats are built in; the image-script loader lives above the text system
// (render/script) and is registered at start-up.
#pragma once

#include "platform/QelKitImage.h"
#include "platform/QelTypes.h"
#include "render/QelD3DTexture.h"

class CQelD3DMgr;
class CQelD3DLoadMgr;
class CRezItm;

enum {
  QEL_LOADER_TYPE_NAME = 0,
  QEL_LOADER_TYPE_PNG = 1,
  QEL_LOADER_TYPE_JPG = 2,
  QEL_LOADER_TYPE_JP2 = 3,
  QEL_LOADER_TYPE_QVM = 4,
};

class CQelD3DLoaderBase {
 public:
  virtual ~CQelD3DLoaderBase() = default;
  virtual bool Init(CQelD3DMgr* pD3DMgr, CQelD3DLoadMgr* pLoadMgr);
  virtual void Term() { m_bInitialised = false; }
  virtual const char* GetExtension() const { return ""; }
  virtual bool LoadImageFromFile(CQelKitImage** ppImage, const char* sFileName);
  virtual bool LoadImageFromMemory(CQelKitImage** ppImage, const BYTE* pData, DWORD nSize);
  virtual bool LoadTextureFromFile(CQelD3DTexture** ppTex, const char* sFileName, DWORD nUsage,
                                   D3DFORMAT nFormat, D3DPOOL nPool);
  virtual bool LoadTextureFromMemory(CQelD3DTexture** ppTex, const BYTE* pData, DWORD nSize, DWORD nUsage,
                                     D3DFORMAT nFormat, D3DPOOL nPool);
  virtual bool CreateTextureFromImage(CQelKitImage* pImage, CQelD3DTexture** ppTex, DWORD nUsage,
                                      D3DFORMAT nFormat, D3DPOOL nPool);

  bool IsInitialised() const { return m_bInitialised; }
  // Reads a whole file into a new buffer (delete[] by the caller); false for a missing, empty or
  // short-read file. Disk names are resolved as everywhere ("\" and letter case).
  static bool ReadWholeFile(const char* sFileName, BYTE** ppBuffer, DWORD* pSize);

 protected:
  bool m_bInitialised = false;
  CQelD3DMgr* m_pD3DMgr = nullptr;
  CQelD3DLoadMgr* m_pLoadMgr = nullptr;
};

// The three decoding loaders differ only in their extension and the kit's format id.
class CQelD3DLoaderKit : public CQelD3DLoaderBase {
 public:
  bool LoadImageFromMemory(CQelKitImage** ppImage, const BYTE* pData, DWORD nSize) override;
  bool LoadTextureFromMemory(CQelD3DTexture** ppTex, const BYTE* pData, DWORD nSize, DWORD nUsage,
                             D3DFORMAT nFormat, D3DPOOL nPool) override;

 protected:
  virtual DWORD GetKitFormat() const = 0;
};

class CQelD3DLoaderPNG : public CQelD3DLoaderKit {
 public:
  const char* GetExtension() const override { return ".png"; }

 protected:
  DWORD GetKitFormat() const override { return CXIMAGE_FORMAT_PNG; }
};

class CQelD3DLoaderJPG : public CQelD3DLoaderKit {
 public:
  const char* GetExtension() const override { return ".jpg"; }

 protected:
  DWORD GetKitFormat() const override { return CXIMAGE_FORMAT_JPG; }
};

class CQelD3DLoaderJP2 : public CQelD3DLoaderKit {
 public:
  const char* GetExtension() const override { return ".jp2"; }

 protected:
  DWORD GetKitFormat() const override { return CXIMAGE_FORMAT_JP2; }
};

class CQelD3DLoadMgr {
 public:
  explicit CQelD3DLoadMgr(CQelD3DMgr* pD3DMgr);
  ~CQelD3DLoadMgr();
  CQelD3DLoadMgr(const CQelD3DLoadMgr&) = delete;
  CQelD3DLoadMgr& operator=(const CQelD3DLoadMgr&) = delete;

  bool Init(CQelD3DMgr* pD3DMgr);
  void Term();
  bool IsInitialised() const { return m_bInitialised; }

  int GetTypeOfName(const char* sName) const;
  CQelD3DLoaderBase* GetLoader(int nType) const;

  // Makes the loader of a type the renderer does not decode itself (only QEL_LOADER_TYPE_QVM).
  // Registered once at start-up; every load manager initialised afterwards creates one. Without
  // it, loads of that type fail with "loader was not found".
  typedef CQelD3DLoaderBase* (*LoaderCreator)();
  // False for a type the renderer decodes itself.
  static bool SetLoaderCreator(int nType, LoaderCreator pfnCreate);

  CQelD3DTexture* LoadTexture(const char* sFileName, int nType, DWORD nUsage, D3DFORMAT nFormat, D3DPOOL nPool);
  CQelD3DTexture* LoadTexture(CRezItm* pItem, int nType, DWORD nUsage, D3DFORMAT nFormat, D3DPOOL nPool);
  CQelD3DTexture* LoadTexture(const BYTE* pData, DWORD nDataSize, int nType, DWORD nUsage, D3DFORMAT nFormat,
                              D3DPOOL nPool);

 private:
  // Initialised, with a Direct3D manager that is initialised too.
  bool IsReady() const;

  bool m_bInitialised = false;
  CQelD3DMgr* m_pD3DMgr = nullptr;
  // Indexed by type 1..4.
  CQelD3DLoaderBase* m_pLoaders[5] = {};
  CQelD3DLoaderBase* m_pBaseLoader = nullptr;
};
