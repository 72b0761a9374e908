/*
 * Checks the root class: reference counting, class names and the default comparison. An object
 * starts at count 1, and Release at that count deletes it only if auto-delete was set; otherwise
 * its owner ends its life.
 */
#include <gtest/gtest.h>

#include "engine/core/QelObject.h"
#include "engine/core/QelString.h"

namespace {

// Counts destructions so that ownership can be checked.
class CCounted : public CQelObject {
 public:
  explicit CCounted(int* pDeaths) : m_pDeaths(pDeaths) {}
  ~CCounted() override { ++*m_pDeaths; }

 private:
  int* m_pDeaths;
};

TEST(QelObject, ReleaseDeletesOnlyWithAutoDelete) {
  int nDeaths = 0;
  {
    CCounted owned(&nDeaths);
    EXPECT_EQ(owned.GetRefCount(), 1);
    EXPECT_EQ(owned.GetFlags(), 0u);
    owned.AddRef();
    EXPECT_EQ(owned.GetRefCount(), 2);
    // With a count of 2 Release only lowers it to 1; the result is 0, not the new count.
    EXPECT_EQ(owned.Release(), 0);
    EXPECT_EQ(owned.GetRefCount(), 1);
    // At count 1 without auto-delete the object belongs to its owner and stays alive.
    owned.Release();
    EXPECT_EQ(owned.GetRefCount(), 1);
    EXPECT_EQ(nDeaths, 0);
  }
  EXPECT_EQ(nDeaths, 1);

  // With auto-delete the last Release deletes the object, so it must come from new.
  auto* pShared = new CCounted(&nDeaths);
  pShared->SetAutoDelete(true);
  EXPECT_EQ(pShared->GetFlags(), 1u);
  pShared->AddRef();
  pShared->Release();
  EXPECT_EQ(nDeaths, 1);
  pShared->Release();
  EXPECT_EQ(nDeaths, 2);
}

TEST(QelObject, RootIdentityOperations) {
  CQelObject a, b;
  EXPECT_EQ(a.GetClassName().CompareUtf8("CQelObject"), 0);
  EXPECT_EQ(a.ToString(), &a.GetClassName());
  EXPECT_EQ(&a.GetClassName(), &b.GetClassName());
  EXPECT_EQ(a.CompareTo(&a), 0);
  // CompareTo orders by address, and the order of two locals in memory isn't fixed, so it is found
  // first.
  CQelObject* pLow = &a < &b ? &a : &b;
  CQelObject* pHigh = pLow == &a ? &b : &a;
  EXPECT_EQ(pLow->CompareTo(pHigh), -1);
  EXPECT_EQ(pHigh->CompareTo(pLow), 1);
  EXPECT_EQ(CQelString().GetClassName().CompareUtf8("CQelString"), 0);
}

}  // namespace
