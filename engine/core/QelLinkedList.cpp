/*
 * Chains nodes through their own link fields and keeps head and tail in step, so linking and
 * unlinking need no allocation or search. FindName casts nodes to CQelNameNode unchecked, as does
 * the destructor once AddName has been used, so such a list must hold name nodes alone. A node
 * from AddName is freed by the destructor while linked, or by DeleteNameNode after Remove.
 */
#include "engine/core/QelLinkedList.h"

#include <cstring>
#include <new>

namespace {

// Adding 32 folds only A to Z ('A' 65 becomes 'a' 97); other bytes must match exactly. When one
// string is shorter, its terminator differs from the other's byte, so the loop stops there.
bool EqualsIgnoreAsciiCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a);
    unsigned char cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

}  // namespace

CQelLinkedList::~CQelLinkedList() {
  CQelLinkNode* pNode = m_pHead;
  while (pNode) {
    // Taken first, because the link is cleared next and the node may then be freed.
    CQelLinkNode* pNext = pNode->pNext;
    pNode->pNext = pNode->pPrev = nullptr;
    // Only lists that AddName was used on hold owned name nodes; all their nodes are name nodes.
    if (m_bHasOwnedNames) {
      auto* pNamed = static_cast<CQelNameNode*>(pNode);
      if (pNamed->bListOwned) DeleteNameNode(pNamed);
    }
    pNode = pNext;
  }
}

// The node's old links are overwritten, so it must not be in a list already.
void CQelLinkedList::AddHead(CQelLinkNode* pNode) {
  if (!pNode) return;
  pNode->pPrev = nullptr;
  pNode->pNext = m_pHead;
  if (m_pHead)
    m_pHead->pPrev = pNode;
  else
    m_pTail = pNode;
  m_pHead = pNode;
}

void CQelLinkedList::AddTail(CQelLinkNode* pNode) {
  if (!pNode) return;
  pNode->pNext = nullptr;
  pNode->pPrev = m_pTail;
  if (m_pTail)
    m_pTail->pNext = pNode;
  else
    m_pHead = pNode;
  m_pTail = pNode;
}

bool CQelLinkedList::Contains(const CQelLinkNode* pNode) const {
  // A linked node has a previous node, or is this list's head.
  return pNode && (pNode->pPrev != nullptr || pNode == m_pHead);
}

void CQelLinkedList::Remove(CQelLinkNode* pNode) {
  // Unlinking a node that is in no list would corrupt head and tail: ignore it.
  if (!Contains(pNode)) return;
  // A missing neighbour means the node was at that end, so head or tail moves instead; removing a
  // sole node leaves both null.
  if (pNode->pPrev)
    pNode->pPrev->pNext = pNode->pNext;
  else
    m_pHead = pNode->pNext;
  if (pNode->pNext)
    pNode->pNext->pPrev = pNode->pPrev;
  else
    m_pTail = pNode->pPrev;
  // With both links null and the head elsewhere, Contains now rejects this node, so a second
  // Remove does nothing.
  pNode->pNext = pNode->pPrev = nullptr;
}

CQelNameNode* CQelLinkedList::FindName(const char* pszName) const {
  if (!pszName) return nullptr;
  for (CQelLinkNode* pNode = m_pHead; pNode; pNode = pNode->pNext) {
    auto* pNamed = static_cast<CQelNameNode*>(pNode);
    if (pNamed->pszName && EqualsIgnoreAsciiCase(pNamed->pszName, pszName)) return pNamed;
  }
  return nullptr;
}

bool CQelLinkedList::AddName(const char* pszText) {
  if (!pszText) return false;
  size_t nLen = std::strlen(pszText);
  auto* pNode = new (std::nothrow) CQelNameNode;
  if (!pNode) return false;
  pNode->bListOwned = true;
  pNode->pszName = new (std::nothrow) char[nLen + 1];
  if (!pNode->pszName) {
    delete pNode;
    return false;
  }
  std::memcpy(pNode->pszName, pszText, nLen + 1);
  // Stays set even if this node is removed later.
  m_bHasOwnedNames = true;
  AddHead(pNode);
  return true;
}

void CQelLinkedList::DeleteNameNode(CQelNameNode* pNode) {
  if (!pNode || !pNode->bListOwned) return;
  delete[] pNode->pszName;
  delete pNode;
}
