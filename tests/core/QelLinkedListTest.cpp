/*
 * Exercises a doubly linked list whose nodes carry their own links, so it works on the caller's
 * own objects. Names() reads a list from both ends, and the tests compare its result after
 * changes. Nodes on the stack have to be unlinked before the list goes, since the list frees what
 * it still holds; nodes made by AddName belong to the list until they are removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QelLinkedList.h"

namespace {

struct CItem : CQelNameNode {
  // The text is borrowed, not copied, so it must outlive the item and must not be written to.
  explicit CItem(const char* psz) { pszName = const_cast<char*>(psz); }
};

std::vector<std::string> Names(const CQelLinkedList& list) {
  std::vector<std::string> v;
  for (CQelLinkNode* p = list.GetHead(); p; p = p->pNext) {
    // Unchecked downcast: valid only while every node in the list is a CQelNameNode.
    auto* pNamed = static_cast<CQelNameNode*>(p);
    v.push_back(pNamed->pszName ? pNamed->pszName : "(null)");
  }
  // Walking backwards must give the same nodes.
  std::vector<std::string> vBack;
  for (CQelLinkNode* p = list.GetTail(); p; p = p->pPrev)
    vBack.insert(vBack.begin(), static_cast<CQelNameNode*>(p)->pszName ? static_cast<CQelNameNode*>(p)->pszName : "(null)");
  EXPECT_EQ(v, vBack);
  return v;
}

TEST(QelLinkedList, LinksAndUnlinksAtBothEnds) {
  CItem a("a"), b("b"), c("c"), stray("stray");
  CQelLinkedList list;
  EXPECT_TRUE(list.IsEmpty());
  list.AddTail(&b);
  list.AddHead(&a);
  list.AddTail(&c);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c"}));
  list.Remove(&b);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(b.pNext, nullptr);
  // Removing a node that is not linked leaves the list intact.
  list.Remove(&b);
  list.Remove(&stray);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c"}));
  list.Remove(&a);
  list.Remove(&c);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetTail(), nullptr);
}

TEST(QelLinkedList, FindNameIgnoresAsciiCaseAndSkipsUnnamed) {
  CItem unnamed(nullptr), arial("ARIAL"), other("Verdana");
  CQelLinkedList list;
  list.AddTail(&unnamed);
  list.AddTail(&other);
  list.AddTail(&arial);
  EXPECT_EQ(list.FindName("arial"), &arial);
  EXPECT_EQ(list.FindName("VERDANA"), &other);
  EXPECT_EQ(list.FindName("arial2"), nullptr);
  EXPECT_EQ(list.FindName("aria"), nullptr);
  EXPECT_EQ(list.FindName(nullptr), nullptr);
  list.Remove(&unnamed);
  list.Remove(&other);
  list.Remove(&arial);
}

TEST(QelLinkedList, AddNameOwnsItsCopies) {
  CQelLinkedList list;
  char szText[] = "First";
  EXPECT_TRUE(list.AddName(szText));
  szText[0] = 'X';  // the list keeps its own copy
  EXPECT_TRUE(list.AddName("second"));
  EXPECT_FALSE(list.AddName(nullptr));
  // AddName puts the new node at the head, so the later "second" comes first.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"second", "First"}));
  CQelNameNode* pFirst = list.FindName("FIRST");
  ASSERT_NE(pFirst, nullptr);
  // Remove only unlinks; from here the test owns the node and has to free it.
  list.Remove(pFirst);
  CQelLinkedList::DeleteNameNode(pFirst);
  // The remaining name node is freed with the list (checked under ASan).
}

}  // namespace
