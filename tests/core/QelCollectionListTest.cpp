/*
 * Checks a reference-counted linked list by its order, its set operations, its iterators and the
 * lifetime of its elements. Most tests build a list from strings on the stack and compare the
 * result of Texts, which walks the list with a fresh iterator. The lifetime test uses heap objects
 * instead, which delete themselves when the last reference to them is released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/QelCollectionList.h"
#include "engine/core/QelString.h"

namespace {

// Besides collecting the texts, each call checks that Next gives null past the end and that
// GetCount agrees with the walk. The elements must be strings, since they are cast without a
// check. The caller owns the iterator.
std::vector<std::string> Texts(CQelCollectionList& list) {
  std::vector<std::string> v;
  std::unique_ptr<CQelIterator> pIt(list.GetIterator());
  while (pIt->HasNext()) {
    char sz[64];
    static_cast<CQelString*>(pIt->Next())->CopyUtf8To(sz, sizeof(sz));
    v.push_back(sz);
  }
  EXPECT_EQ(pIt->Next(), nullptr);
  EXPECT_EQ(static_cast<int32_t>(v.size()), list.GetCount());
  return v;
}

using V = std::vector<std::string>;

// Auto-delete objects that count their deaths.
class CCounted : public CQelObject {
 public:
  // The counter is the test's variable and must outlive the object, whose destructor writes to it.
  explicit CCounted(int* pDeaths) : m_pDeaths(pDeaths) { SetAutoDelete(true); }
  ~CCounted() override { ++*m_pDeaths; }

 private:
  int* m_pDeaths;
};

TEST(QelCollectionList, OrderOfAddAddTailAndInserts) {
  CQelString one("one"), two("two"), three("three"), x("x"), missing("missing");
  CQelCollectionList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(list.Add(&one));
  list.Add(&two);
  list.Add(&three);
  // Add puts each element at the head, so the list reads in the reverse order of the calls.
  EXPECT_EQ(Texts(list), (V{"three", "two", "one"}));
  EXPECT_FALSE(list.Add(nullptr));
  EXPECT_EQ(one.GetRefCount(), 2);  // each element holds a reference

  CQelCollectionList tail;
  tail.AddTail(&one);
  tail.AddTail(&two);
  tail.AddHead(&three);
  EXPECT_EQ(Texts(tail), (V{"three", "one", "two"}));
  tail.InsertAfter(&x, &missing);  // no anchor: at the tail
  EXPECT_EQ(Texts(tail), (V{"three", "one", "two", "x"}));
  tail.InsertBefore(&x, &three);
  tail.InsertAfter(&x, &one);
  // The same object may stand in a list several times, here three, and each place holds its own
  // reference. That is why the count of x is back at 1 only after RemoveAll.
  EXPECT_EQ(Texts(tail), (V{"x", "three", "one", "x", "two", "x"}));
  // A null anchor puts the element at the tail, just like an anchor that is not in the list.
  tail.InsertBefore(&missing, nullptr);
  EXPECT_EQ(Texts(tail).back(), "missing");
  tail.RemoveAll();
  EXPECT_TRUE(tail.IsEmpty());
  EXPECT_EQ(x.GetRefCount(), 1);
}

TEST(QelCollectionList, RemoveAndSetOperationsUseCompareTo) {
  CQelString a("a"), b("b"), c("c"), aCopy("a"), z("z");
  CQelCollectionList list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&a);
  EXPECT_TRUE(list.Contains(&aCopy));  // strings are equal by text
  EXPECT_FALSE(list.Contains(&z));
  EXPECT_FALSE(list.Remove(&z));
  EXPECT_EQ(list.GetCount(), 3);
  // The 5 is an upper limit, and the result is the number really removed: the two elements equal
  // to "a".
  EXPECT_EQ(list.RemoveCount(&aCopy, 5), 2);
  EXPECT_EQ(Texts(list), (V{"b"}));

  CQelCollectionList other;
  EXPECT_TRUE(list.ContainsAll(&other));  // the empty set
  EXPECT_FALSE(list.ContainsAny(&other));
  other.AddTail(&b);
  other.AddTail(&c);
  EXPECT_FALSE(list.ContainsAll(&other));
  EXPECT_TRUE(list.ContainsAny(&other));
  EXPECT_EQ(list.CountContained(&other), 1);
  EXPECT_TRUE(list.AddAll(&other));
  // AddAll adds one element at a time at the head: "b" gives b, b and then "c" gives c, b, b.
  // Duplicates are kept.
  EXPECT_EQ(Texts(list), (V{"c", "b", "b"}));
  EXPECT_TRUE(list.ContainsAll(&other));
  // Each element of the other list takes away one match, so one of the two "b" remains.
  EXPECT_TRUE(list.RemoveAllOf(&other));
  EXPECT_EQ(Texts(list), (V{"b"}));
  EXPECT_FALSE(list.AddAll(nullptr));
  EXPECT_FALSE(list.ContainsAll(nullptr));
}

TEST(QelCollectionList, IteratorRemovesWhatNextReturnedOnce) {
  CQelString one("one"), two("two"), three("three");
  CQelCollectionList list;
  list.AddTail(&one);
  list.AddTail(&two);
  list.AddTail(&three);
  std::unique_ptr<CQelIteratorList> pIt(list.GetListIterator());
  EXPECT_EQ(list.GetRefCount(), 2);  // the iterator holds the list
  EXPECT_EQ(pIt->GetList(), &list);
  EXPECT_EQ(pIt->GetCollection(), &list);
  EXPECT_FALSE(pIt->Remove());  // before the first Next
  EXPECT_EQ(pIt->Next(), &one);
  EXPECT_TRUE(pIt->Remove());
  EXPECT_FALSE(pIt->Remove());  // a second Remove must not take "two"
  EXPECT_EQ(pIt->Next(), &two);
  EXPECT_EQ(pIt->Next(), &three);
  EXPECT_FALSE(pIt->HasNext());
  EXPECT_TRUE(pIt->Remove());  // after the last Next: the tail
  EXPECT_EQ(Texts(list), (V{"two"}));
  // The iterator has to go first, because its reference to the list would keep the count at 2.
  pIt.reset();
  EXPECT_EQ(list.GetRefCount(), 1);
}

TEST(QelCollectionList, AutoDeleteObjectsDieWithTheirLastList) {
  int nDeaths = 0;
  auto* pA = new CCounted(&nDeaths);
  auto* pB = new CCounted(&nDeaths);
  {
    CQelCollectionList first;
    first.Add(pA);
    first.Add(pB);
    pA->Release();  // the creators' references go: the lists own them
    pB->Release();
    EXPECT_EQ(nDeaths, 0);
    {
      CQelCollectionList second;
      // This second reference to pA ends with the inner block, while the one in the first list
      // keeps the object alive.
      second.Add(pA);
    }
    EXPECT_EQ(nDeaths, 0);
    // A list empties itself through its iterator.
    std::unique_ptr<CQelIterator> pIt(first.GetIterator());
    ASSERT_TRUE(pIt->HasNext());
    // Add works at the head, so the first element is pB, and it dies here. pA follows when the
    // list goes at the end of the block, which makes two deaths.
    pIt->Next();
    pIt->Remove();
    EXPECT_EQ(nDeaths, 1);
  }
  EXPECT_EQ(nDeaths, 2);

  // RemoveCount of an object the list alone keeps alive: the object dies only after the last
  // look-up, not between two of them.
  CQelString y("y");
  auto* pX = new CQelString("x");
  pX->SetAutoDelete(true);
  CQelCollectionList list;
  list.AddTail(&y);
  list.AddTail(pX);
  list.AddTail(pX);
  // From here only the two places in the list keep pX alive, yet RemoveCount still compares with
  // it while taking those places away.
  pX->Release();
  EXPECT_EQ(list.RemoveCount(pX, 5), 2);
  EXPECT_EQ(Texts(list), (V{"y"}));
}

}  // namespace
