/*
 * Turns a folder name into a person type: Load builds the name, Set stores it and reads the flags
 * and kind from it by substring search, and LoadImages later uses the stored name to find the
 * pictures. Set begins with Release, so renaming a type drops its pictures and LoadImages must run
 * again.
 */
#include "game/sim/PersonType.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/kiv/ImageSet.h"
#include "engine/rez/RezMgr.h"
#include "game/shell/GameServices.h"

CPersonType::CPersonType() { Release(); }

CPersonType::~CPersonType() = default;

bool CPersonType::Load(CRezDir* pFolder) {
  if (!pFolder) return false;
  char sName[2 * kNameSize];
  CRezDir* pParent = pFolder->GetParentDir();
  if (pParent && pParent->GetDirName()[0])
    std::snprintf(sName, sizeof sName, "%s_%s", pParent->GetDirName(), pFolder->GetDirName());
  else
    std::snprintf(sName, sizeof sName, "%s", pFolder->GetDirName());
  return Set(sName);
}

bool CPersonType::Set(const char* pName) {
  Release();
  if (!pName) return false;
  size_t i = 0;
  for (; pName[i] && i < kNameSize - 1; ++i) m_szName[i] = char(std::toupper(static_cast<unsigned char>(pName[i])));
  m_szName[i] = 0;
  auto Has = [this](const char* pWord) { return std::strstr(m_szName, pWord) != nullptr; };
  m_bFemale = Has("GIRL") || Has("WOMAN");
  m_bChild = Has("BOY") || Has("GIRL");
  m_bBigSpender = Has("SPENDER");
  static const char* const kKinds[] = {"CASHIERS", "ASSISTANTS", "MANAGERS", "EXECUTIVES", "CUSTOMERS"};
  m_nKind = PERSONKIND_NONE;
  // The kind is the table index plus one: MANAGERS at index 2 gives PERSONKIND_MANAGER, 3. The
  // first match ends the loop, and no match leaves PERSONKIND_NONE.
  for (int k = 0; k < 5 && !m_nKind; ++k)
    if (Has(kKinds[k])) m_nKind = k + 1;
  return true;
}

bool CPersonType::LoadImages() {
  if (m_bImagesLoaded) return true;
  if (!m_szName[0] || !g_pRezMgr) return false;
  char sPath[80];
  std::snprintf(sPath, sizeof sPath, "PEOPLE_%s", m_szName);
  CRezDir* pDir = g_pRezMgr->GetDir(sPath);
  if (!pDir) return false;
  m_pImageSet = std::make_unique<CImageSet>(&g_Kiv);
  m_pImageSet->SetName(m_szName);
  m_pImageSet->LoadDir(pDir);
  m_bImagesLoaded = true;
  return true;
}

void CPersonType::ReleaseImages() {
  // The set object itself stays, so GetImageSet can still return non-null while HasImages is
  // false.
  if (m_pImageSet) m_pImageSet->Free();
  m_bImagesLoaded = false;
}

void CPersonType::Release() {
  ReleaseImages();
  m_pImageSet.reset();
  m_szName[0] = 0;
  m_bFemale = m_bChild = m_bBigSpender = false;
  m_nKind = PERSONKIND_NONE;
}
