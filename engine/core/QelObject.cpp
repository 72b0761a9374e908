/*
 * Supplies default behaviour for reference-counted objects: the class name as text, and the
 * address as identity for hashing and ordering. Derived classes can override these to go by
 * content.
 */
#include "engine/core/QelObject.h"

#include "engine/core/QelString.h"

const CQelString& CQelObject::StaticClassName() {
  static const CQelString s_Name("CQelObject");
  return s_Name;
}

const CQelString& CQelObject::GetClassName() const { return StaticClassName(); }

const CQelString* CQelObject::ToString() const { return &GetClassName(); }

uint32_t CQelObject::GetHashCode() const {
  uint64_t nAddr = reinterpret_cast<uintptr_t>(this);
  // Folds the upper half into the lower: 0x100000010 gives 0x10 ^ 0x1 = 0x11.
  return static_cast<uint32_t>(nAddr ^ (nAddr >> 32));
}

int32_t CQelObject::CompareTo(const CQelObject* pOther) const {
  uintptr_t a = reinterpret_cast<uintptr_t>(this);
  uintptr_t b = reinterpret_cast<uintptr_t>(pOther);
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

// The count never goes from 1 to 0: the last release deletes the object if auto-delete is set,
// else leaves it alive at 1.
int32_t CQelObject::Release() {
  if (m_nRefCount != 1) {
    --m_nRefCount;
  } else if (m_nFlags & FLAG_AUTO_DELETE) {
    delete this;
  }
  return 0;
}

void CQelObject::SetAutoDelete(bool bAutoDelete) {
  if (bAutoDelete)
    m_nFlags |= FLAG_AUTO_DELETE;
  else
    m_nFlags &= ~FLAG_AUTO_DELETE;
}
