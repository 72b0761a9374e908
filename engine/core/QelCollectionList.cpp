/*
 * Keeps counted references to objects in a doubly linked list. Insertions go through LinkAfter and
 * removals through RemoveElem, so links, count and references change together. Lookups by object
 * go through FindElem, which takes the first match from the head. Bulk operations walk the other
 * collection with its own iterator. An iterator points straight at elements, so while it is in
 * use, the elements it points to must not be removed by another route.
 */
#include "engine/core/QelCollectionList.h"

#include <memory>
#include <new>

#include "engine/core/QelString.h"

QEL_IMPLEMENT_CLASS_NAME(CQelCollection)
QEL_IMPLEMENT_CLASS_NAME(CQelCollectionBag)
QEL_IMPLEMENT_CLASS_NAME(CQelIterator)
QEL_IMPLEMENT_CLASS_NAME(CQelCollectionList)
QEL_IMPLEMENT_CLASS_NAME(CQelCollectionList::CElem)
QEL_IMPLEMENT_CLASS_NAME(CQelIteratorList)

CQelCollectionList::~CQelCollectionList() { RemoveAll(); }

CQelIterator* CQelCollectionList::GetIterator() { return GetListIterator(); }

CQelIteratorList* CQelCollectionList::GetListIterator() {
  return new (std::nothrow) CQelIteratorList(this);
}

void CQelCollectionList::RemoveAll() {
  while (m_pHead) RemoveElem(m_pHead);
}

void CQelCollectionList::RemoveElem(CElem* pElem) {
  if (!pElem) return;
  // The object goes first, so an auto-delete object dies with its last list.
  CQelObject* pObject = pElem->pObject;
  // Cleared before the release, so a lookup made meanwhile passes over this element.
  pElem->pObject = nullptr;
  if (pObject) pObject->Release();
  if (pElem->pPrev)
    pElem->pPrev->pNext = pElem->pNext;
  else
    m_pHead = pElem->pNext;
  if (pElem->pNext)
    pElem->pNext->pPrev = pElem->pPrev;
  else
    m_pTail = pElem->pPrev;
  delete pElem;
  --m_nCount;
}

bool CQelCollectionList::LinkAfter(CQelObject* pObject, CElem* pAfter) {
  if (!pObject) return false;
  CElem* pElem = new (std::nothrow) CElem;
  if (!pElem) return false;
  pElem->pObject = pObject;
  // The reference is taken only once the element exists, so a failed insertion leaves the object's
  // count unchanged.
  pObject->AddRef();
  pElem->pPrev = pAfter;
  // Inserting X after A in the list A, B gives X the neighbours A and B; with no pAfter the old
  // head becomes the next element.
  pElem->pNext = pAfter ? pAfter->pNext : m_pHead;
  if (pElem->pNext)
    pElem->pNext->pPrev = pElem;
  else
    m_pTail = pElem;
  if (pAfter)
    pAfter->pNext = pElem;
  else
    m_pHead = pElem;
  ++m_nCount;
  return true;
}

bool CQelCollectionList::Add(CQelObject* pObject) { return LinkAfter(pObject, nullptr); }

// In an empty list the tail is null, which makes the new element the head as well.
bool CQelCollectionList::AddTail(CQelObject* pObject) { return LinkAfter(pObject, m_pTail); }

CQelCollectionList::CElem* CQelCollectionList::FindElem(const CQelObject* pObject) const {
  if (!pObject) return nullptr;
  for (CElem* p = m_pHead; p; p = p->pNext)
    if (p->pObject && p->pObject->CompareTo(pObject) == 0) return p;
  return nullptr;
}

bool CQelCollectionList::Contains(const CQelObject* pObject) const {
  return FindElem(pObject) != nullptr;
}

bool CQelCollectionList::Remove(const CQelObject* pObject) {
  CElem* pElem = FindElem(pObject);
  if (!pElem) return false;
  RemoveElem(pElem);
  return true;
}

bool CQelCollectionList::AddAll(CQelCollection* pOther) {
  if (!pOther) return false;
  std::unique_ptr<CQelIterator> pIt(pOther->GetIterator());
  if (!pIt) return false;
  // Add stands first in the expression, so one failure does not stop the rest. Adding a list to
  // itself ends too, because new elements go in ahead of the iterator: A, B becomes B, A, A, B.
  bool bAll = true;
  while (pIt->HasNext()) bAll = Add(pIt->Next()) && bAll;
  return bAll;
}

// Counts elements of the other collection, not distinct objects: if it holds A twice and this list
// holds A once, the result is 2.
int32_t CQelCollectionList::CountContained(CQelCollection* pOther) const {
  if (!pOther) return 0;
  std::unique_ptr<CQelIterator> pIt(pOther->GetIterator());
  if (!pIt) return 0;
  int32_t n = 0;
  while (pIt->HasNext())
    if (Contains(pIt->Next())) ++n;
  return n;
}

bool CQelCollectionList::ContainsAll(CQelCollection* pOther) const {
  // An empty collection counts as contained, since 0 equals 0.
  return pOther && CountContained(pOther) == pOther->GetCount();
}

bool CQelCollectionList::ContainsAny(CQelCollection* pOther) const {
  return CountContained(pOther) > 0;
}

bool CQelCollectionList::RemoveAllOf(CQelCollection* pOther) {
  if (!pOther) return false;
  std::unique_ptr<CQelIterator> pIt(pOther->GetIterator());
  if (!pIt) return false;
  bool bAny = false;
  while (pIt->HasNext()) {
    CQelObject* pObject = pIt->Next();
    // Keep the object alive while it is looked up: it may be this list's last reference.
    if (!pObject) continue;
    pObject->AddRef();
    // Each element of the other collection removes at most one match: A, A, B without the
    // collection A leaves A, B.
    bAny = Remove(pObject) || bAny;
    pObject->Release();
  }
  return bAny;
}

int32_t CQelCollectionList::RemoveCount(const CQelObject* pObject, int32_t nTimes) {
  if (!pObject) return 0;
  // Keep the object alive across the look-ups: the list may hold its last references.
  CQelObject* pHeld = const_cast<CQelObject*>(pObject);
  pHeld->AddRef();
  int32_t n = 0;
  while (n < nTimes && Remove(pObject)) ++n;
  pHeld->Release();
  return n;
}

bool CQelCollectionList::InsertBefore(CQelObject* pObject, const CQelObject* pAnchor) {
  CElem* pElem = FindElem(pAnchor);
  // When the anchor is the head its pPrev is null, which LinkAfter takes as "at the head", so the
  // new element still lands before it.
  return LinkAfter(pObject, pElem ? pElem->pPrev : m_pTail);
}

bool CQelCollectionList::InsertAfter(CQelObject* pObject, const CQelObject* pAnchor) {
  CElem* pElem = FindElem(pAnchor);
  return LinkAfter(pObject, pElem ? pElem : m_pTail);
}

CQelIteratorList::CQelIteratorList(CQelCollectionList* pList)
    : m_pList(pList), m_pNext(pList ? pList->GetHead() : nullptr) {
  // Keeps the list alive for as long as the iterator exists.
  if (m_pList) m_pList->AddRef();
}

CQelIteratorList::~CQelIteratorList() {
  if (m_pList) m_pList->Release();
}

CQelObject* CQelIteratorList::Next() {
  if (!m_pNext) return nullptr;
  m_pLast = m_pNext;
  m_pNext = m_pNext->pNext;
  return m_pLast->pObject;
}

bool CQelIteratorList::Remove() {
  // Only the element Next returned last, and only once.
  if (!m_pList || !m_pLast) return false;
  // Next has already moved m_pNext past this element, so deleting it leaves the walk intact.
  m_pList->RemoveElem(m_pLast);
  m_pLast = nullptr;
  return true;
}
