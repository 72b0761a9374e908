// CQelObject: the reference-counted root of the engine library's own objects.
#pragma once

#include <cstdint>

class CQelString;

// Every engine class names itself with one static CQelString. Put QEL_DECLARE_CLASS_NAME()
// in the class body and QEL_IMPLEMENT_CLASS_NAME(Class) in its .cpp. The name string is built
// on first use (so no global construction order matters) and released at exit.
#define QEL_DECLARE_CLASS_NAME()                 \
 public:                                         \
  static const CQelString& StaticClassName();    \
  const CQelString& GetClassName() const override;

#define QEL_IMPLEMENT_CLASS_NAME(cls)                                     \
  const CQelString& cls::StaticClassName() {                              \
    static const CQelString s_Name(#cls);                                 \
    return s_Name;                                                        \
  }                                                                       \
  const CQelString& cls::GetClassName() const { return StaticClassName(); }

class CQelObject {
 public:
  enum : uint32_t { FLAG_AUTO_DELETE = 1u };

  CQelObject() = default;
  virtual ~CQelObject() = default;
  CQelObject(const CQelObject&) = delete;
  CQelObject& operator=(const CQelObject&) = delete;

  static const CQelString& StaticClassName();
  // The class's name string; owned by the class, never released by the caller.
  virtual const CQelString& GetClassName() const;
  // The object as text, not owned by the caller (may be null); the root answers its class name.
  virtual const CQelString* ToString() const;
  // The root answers its address (folded into 32 bits).
  virtual uint32_t GetHashCode() const;
  // The root orders by address: -1 below the other, +1 above, 0 for the same object.
  virtual int32_t CompareTo(const CQelObject* pOther) const;

  CQelObject* AddRef() {
    ++m_nRefCount;
    return this;
  }
  // At count 1 the object deletes itself only when its auto-delete flag is set; otherwise it
  // belongs to an owner and stays alive with count 1.
  int32_t Release();
  void SetAutoDelete(bool bAutoDelete);

  int32_t GetRefCount() const { return m_nRefCount; }
  uint32_t GetFlags() const { return m_nFlags; }

 private:
  int32_t m_nRefCount = 1;
  uint32_t m_nFlags = 0;
};
