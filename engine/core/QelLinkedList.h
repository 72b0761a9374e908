// CQelLinkedList: a bare intrusive doubly linked list. Nodes begin with their own links and
// belong to whoever made them; the list never frees a node except the name nodes of AddName.
#pragma once

struct CQelLinkNode {
  CQelLinkNode* pNext = nullptr;
  CQelLinkNode* pPrev = nullptr;
};

// A node that carries a name right after its links: the kind of node FindName looks at.
// Lists searched with FindName hold only such nodes. The name text belongs to the node's maker,
// except in the nodes that AddName makes (bListOwned set), which own their copy.
struct CQelNameNode : CQelLinkNode {
  char* pszName = nullptr;
  bool bListOwned = false;
};

class CQelLinkedList {
 public:
  CQelLinkedList() = default;
  // Frees the name nodes that AddName made; other nodes are only unlinked.
  ~CQelLinkedList();
  CQelLinkedList(const CQelLinkedList&) = delete;
  CQelLinkedList& operator=(const CQelLinkedList&) = delete;

  void AddHead(CQelLinkNode* pNode);
  void AddTail(CQelLinkNode* pNode);
  // Unlinks a node of this list (not freed). Its links are cleared, so a node that is in no
  // list is ignored.
  void Remove(CQelLinkNode* pNode);

  // The first node whose name is non-null and equals pszName ignoring ASCII case; null when none.
  CQelNameNode* FindName(const char* pszName) const;
  // Links a new name node holding a copy of the text at the head; false for a null text.
  bool AddName(const char* pszText);
  // Frees a name node made by AddName that was unlinked with Remove.
  static void DeleteNameNode(CQelNameNode* pNode);

  CQelLinkNode* GetHead() const { return m_pHead; }
  CQelLinkNode* GetTail() const { return m_pTail; }
  bool IsEmpty() const { return m_pHead == nullptr; }

 private:
  bool Contains(const CQelLinkNode* pNode) const;

  CQelLinkNode* m_pHead = nullptr;
  CQelLinkNode* m_pTail = nullptr;
  bool m_bHasOwnedNames = false;
};
