// Collections of CQelObject references: the abstract collection and iterator interfaces and the
// doubly linked CQelCollectionList with its iterator. Each element holds one reference on its
// object; equality is the object's CompareTo. Nothing here locks.
#pragma once

#include <cstdint>

#include "engine/core/QelObject.h"

class CQelIterator;

class CQelCollection : public CQelObject {
  QEL_DECLARE_CLASS_NAME()

 public:
  // A new iterator, deleted by the caller.
  virtual CQelIterator* GetIterator() = 0;
  virtual int32_t GetCount() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual void RemoveAll() = 0;
  virtual bool Add(CQelObject* pObject) = 0;
  virtual bool Contains(const CQelObject* pObject) const = 0;
  virtual bool Remove(const CQelObject* pObject) = 0;
  virtual bool AddAll(CQelCollection* pOther) = 0;
  virtual bool ContainsAll(CQelCollection* pOther) const = 0;
  virtual bool ContainsAny(CQelCollection* pOther) const = 0;
  virtual int32_t CountContained(CQelCollection* pOther) const = 0;
  virtual bool RemoveAllOf(CQelCollection* pOther) = 0;
  virtual int32_t RemoveCount(const CQelObject* pObject, int32_t nTimes) = 0;
};

class CQelCollectionBag : public CQelCollection {
  QEL_DECLARE_CLASS_NAME()
};

class CQelIterator : public CQelObject {
  QEL_DECLARE_CLASS_NAME()

 public:
  virtual bool HasNext() const = 0;
  // The next object (null at the end); advances first, so removing the returned element
  // never disturbs the one that comes next.
  virtual CQelObject* Next() = 0;
  // Removes the element that Next returned last; false before the first Next, at an empty
  // list, or when that element was already removed.
  virtual bool Remove() = 0;
  virtual CQelCollection* GetCollection() const = 0;
};

class CQelIteratorList;

class CQelCollectionList : public CQelCollectionBag {
  QEL_DECLARE_CLASS_NAME()

 public:
  class CElem : public CQelObject {
    QEL_DECLARE_CLASS_NAME()

   public:
    CQelObject* pObject = nullptr;
    CElem* pNext = nullptr;
    CElem* pPrev = nullptr;
  };

  CQelCollectionList() = default;
  ~CQelCollectionList() override;

  CQelIterator* GetIterator() override;
  int32_t GetCount() const override { return m_nCount; }
  bool IsEmpty() const override { return m_nCount < 1; }
  void RemoveAll() override;
  // New element at the head; false for a null object.
  bool Add(CQelObject* pObject) override;
  bool Contains(const CQelObject* pObject) const override;
  bool Remove(const CQelObject* pObject) override;
  // Adds every object of the other (so they arrive reversed at the head).
  bool AddAll(CQelCollection* pOther) override;
  bool ContainsAll(CQelCollection* pOther) const override;
  bool ContainsAny(CQelCollection* pOther) const override;
  int32_t CountContained(CQelCollection* pOther) const override;
  // True when anything was removed.
  bool RemoveAllOf(CQelCollection* pOther) override;
  int32_t RemoveCount(const CQelObject* pObject, int32_t nTimes) override;
  // New element just before (after) the anchor's element, or at the tail without the anchor.
  virtual bool InsertBefore(CQelObject* pObject, const CQelObject* pAnchor);
  virtual bool InsertAfter(CQelObject* pObject, const CQelObject* pAnchor);
  virtual bool AddHead(CQelObject* pObject) { return Add(pObject); }
  virtual bool AddTail(CQelObject* pObject);
  // A new iterator at the head that holds a reference on the list; deleted by the caller.
  virtual CQelIteratorList* GetListIterator();

  CElem* GetHead() const { return m_pHead; }
  CElem* GetTail() const { return m_pTail; }
  // Unlinks and deletes an element, releasing its object.
  void RemoveElem(CElem* pElem);

 private:
  CElem* FindElem(const CQelObject* pObject) const;
  // Links a new element after pAfter (null: at the head).
  bool LinkAfter(CQelObject* pObject, CElem* pAfter);

  CElem* m_pHead = nullptr;
  CElem* m_pTail = nullptr;
  int32_t m_nCount = 0;
};

class CQelIteratorList : public CQelIterator {
  QEL_DECLARE_CLASS_NAME()

 public:
  explicit CQelIteratorList(CQelCollectionList* pList);
  ~CQelIteratorList() override;

  bool HasNext() const override { return m_pNext != nullptr; }
  CQelObject* Next() override;
  bool Remove() override;
  CQelCollection* GetCollection() const override { return m_pList; }
  CQelCollectionList* GetList() const { return m_pList; }

 private:
  CQelCollectionList* m_pList;
  CQelCollectionList::CElem* m_pNext;
  CQelCollectionList::CElem* m_pLast = nullptr;
};
