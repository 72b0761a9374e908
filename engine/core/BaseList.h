// The engine's intrusive list and hash. Nodes carry their own links; lists and hashes never
// allocate or free nodes. The archive tree, the sound buffer lists and the world thing grids are
// built on them.
#pragma once

#include <vector>

#include "platform/QelTypes.h"

class CBaseListItem {
 public:
  CBaseListItem* GetNext() const { return m_pNext; }
  CBaseListItem* GetPrev() const { return m_pPrev; }

  CBaseListItem* m_pNext = nullptr;
  CBaseListItem* m_pPrev = nullptr;
};

// The same node with a virtual destructor, for lists of polymorphic objects.
class CVirtBaseListItem : public CBaseListItem {
 public:
  virtual ~CVirtBaseListItem() = default;
};

class CBaseList {
 public:
  CBaseListItem* GetFirst() const { return m_pFirst; }
  CBaseListItem* GetLast() const { return m_pLast; }
  bool IsEmpty() const { return m_pFirst == nullptr; }

  void AddHead(CBaseListItem* pItem) {
    pItem->m_pPrev = nullptr;
    pItem->m_pNext = m_pFirst;
    if (m_pFirst) m_pFirst->m_pPrev = pItem; else m_pLast = pItem;
    m_pFirst = pItem;
  }

  void AddTail(CBaseListItem* pItem) {
    pItem->m_pNext = nullptr;
    pItem->m_pPrev = m_pLast;
    if (m_pLast) m_pLast->m_pNext = pItem; else m_pFirst = pItem;
    m_pLast = pItem;
  }

  // Unlinks a node that is in this list.
  void Remove(CBaseListItem* pItem) {
    if (pItem->m_pPrev) pItem->m_pPrev->m_pNext = pItem->m_pNext; else m_pFirst = pItem->m_pNext;
    if (pItem->m_pNext) pItem->m_pNext->m_pPrev = pItem->m_pPrev; else m_pLast = pItem->m_pPrev;
    pItem->m_pNext = pItem->m_pPrev = nullptr;
  }

 protected:
  CBaseListItem* m_pFirst = nullptr;
  CBaseListItem* m_pLast = nullptr;
};

// A list that counts its nodes, with a virtual destructor (it does not delete its nodes).
class CVirtBaseList : public CBaseList {
 public:
  virtual ~CVirtBaseList() = default;
  unsigned GetCount() const { return m_nCount; }
  void AddHead(CBaseListItem* pItem) { CBaseList::AddHead(pItem); ++m_nCount; }
  void AddTail(CBaseListItem* pItem) { CBaseList::AddTail(pItem); ++m_nCount; }
  void Remove(CBaseListItem* pItem) { CBaseList::Remove(pItem); --m_nCount; }

 private:
  unsigned m_nCount = 0;
};

// The node by which an object sits in a hash: it records its hash value and its bucket.
class CBaseHashItem : public CBaseListItem {
 public:
  DWORD m_nHash = 0;
  unsigned m_nBucket = 0;
};

// A fixed number of buckets, each a list. New entries go to the head of bucket (hash mod count).
// Enumeration visits the buckets from 0 upward, each from its head.
class CBaseHash {
 public:
  explicit CBaseHash(unsigned nBuckets) : m_Buckets(nBuckets ? nBuckets : 1) {}

  unsigned GetBucketCount() const { return static_cast<unsigned>(m_Buckets.size()); }
  unsigned BucketOf(DWORD nHash) const { return nHash % GetBucketCount(); }
  CBaseList& GetBucket(unsigned nBucket) { return m_Buckets[nBucket]; }
  const CBaseList& GetBucket(unsigned nBucket) const { return m_Buckets[nBucket]; }

  void Insert(CBaseHashItem* pItem, DWORD nHash) {
    pItem->m_nHash = nHash;
    pItem->m_nBucket = BucketOf(nHash);
    m_Buckets[pItem->m_nBucket].AddHead(pItem);
  }

  void Remove(CBaseHashItem* pItem) { m_Buckets[pItem->m_nBucket].Remove(pItem); }

  CBaseHashItem* GetFirst() const { return FirstFrom(0); }

  CBaseHashItem* GetNext(const CBaseHashItem* pItem) const {
    if (pItem->m_pNext) return static_cast<CBaseHashItem*>(pItem->m_pNext);
    return FirstFrom(pItem->m_nBucket + 1);
  }

 private:
  CBaseHashItem* FirstFrom(unsigned nBucket) const {
    for (; nBucket < m_Buckets.size(); ++nBucket) {
      if (CBaseListItem* first = m_Buckets[nBucket].GetFirst())
        return static_cast<CBaseHashItem*>(first);
    }
    return nullptr;
  }

  std::vector<CBaseList> m_Buckets;
};
