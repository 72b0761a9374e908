// One kind of walking person: a named set of pictures (one frame per facing) with a few
// properties read from its name (female, child, big spender) and a kind (one of the four
// employee kinds, or customer).
#pragma once

#include <memory>

class CImageSet;
class CRezDir;

enum : int {
  PERSONKIND_NONE = 0,
  PERSONKIND_CASHIER = 1,
  PERSONKIND_ASSISTANT = 2,
  PERSONKIND_MANAGER = 3,
  PERSONKIND_EXECUTIVE = 4,
  PERSONKIND_CUSTOMER = 5,
};

class CPersonType {
 public:
  static constexpr int kNameSize = 48;

  CPersonType();
  ~CPersonType();
  CPersonType(const CPersonType&) = delete;
  CPersonType& operator=(const CPersonType&) = delete;

  // The folder's name, prefixed by its parent folder's name and "_" when it has a named parent.
  bool Load(CRezDir* pFolder);
  // Stores the upper-cased name (47 characters kept) and derives the flags and the kind.
  bool Set(const char* pName);
  // The pictures from the archive folder "PEOPLE_<name>"; false without a name or that folder.
  bool LoadImages();
  void ReleaseImages();
  void Release();

  const char* GetName() const { return m_szName; }
  bool IsFemale() const { return m_bFemale; }
  bool IsChild() const { return m_bChild; }
  bool IsBigSpender() const { return m_bBigSpender; }
  int GetKind() const { return m_nKind; }
  bool HasImages() const { return m_bImagesLoaded; }
  CImageSet* GetImageSet() const { return m_pImageSet.get(); }

 private:
  char m_szName[kNameSize];
  bool m_bFemale;
  bool m_bChild;
  int m_nKind;
  bool m_bBigSpender;
  std::unique_ptr<CImageSet> m_pImageSet;
  bool m_bImagesLoaded;
};
