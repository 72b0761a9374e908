/*
 * Turns the data of an image script into a canvas or a texture. The creator function goes into the
 * load managers' table, and both load methods share one helper that runs the script at nesting
 * level 0. Success is judged by the image that results, not by the script's result code.
 */
#include "render/script/QelD3DLoaderQVM.h"

#include "engine/core/QelLog.h"
#include "render/QelD3DMgr.h"
#include "render/script/QelImageScript.h"

namespace {

CQelD3DLoaderBase* CreateQvmLoader() { return new CQelD3DLoaderQVM; }

}  // namespace

void CQelD3DLoaderQVM::Register() { CQelD3DLoadMgr::SetLoaderCreator(QEL_LOADER_TYPE_QVM, CreateQvmLoader); }

bool CQelD3DLoaderQVM::RunScript(CQelKitImage* pImage, const BYTE* pData, DWORD nSize) const {
  // Run takes the size as an int, so larger data is refused before the cast.
  if (!m_bInitialised || !m_pD3DMgr || !pData || nSize > 0x7FFFFFFF) return false;
  CQelRez* pRez = m_pD3DMgr->GetRezSource();
  CQelText* pText = m_pD3DMgr->GetTextObject();
  if (!pRez || !pText) return false;
  // The result count is not looked at: a canvas made before a failure is still used. A script
  // stopped for its cost leaves no canvas.
  if (CQelImageScript::Run(pRez, pData, int(nSize), pImage, kImageType, kBitDepth, pText, 0) ==
      CQelImageScript::RESULT_OVER_BUDGET)
    g_Log.Printf("CQelD3DLoaderQVM - the image script was stopped: it would do more work than %lld pixels\n",
                 static_cast<long long>(CQelImageScript::kWorkBudget));
  return pImage->IsValid();
}

bool CQelD3DLoaderQVM::LoadImageFromMemory(CQelKitImage** ppImage, const BYTE* pData, DWORD nSize) {
  if (!ppImage) return false;
  *ppImage = new CQelKitImage;
  // The image is handed over before the script runs, so the caller holds an object even after
  // false.
  return RunScript(*ppImage, pData, nSize);
}

bool CQelD3DLoaderQVM::LoadTextureFromMemory(CQelD3DTexture** ppTex, const BYTE* pData, DWORD nSize,
                                             DWORD nUsage, D3DFORMAT nFormat, D3DPOOL nPool) {
  CQelKitImage Image;
  return RunScript(&Image, pData, nSize) && CreateTextureFromImage(&Image, ppTex, nUsage, nFormat, nPool);
}
