// Named variables: the values that fill the "{$name}" fields of formatted texts.
#pragma once

#include <cstdint>

#include "engine/core/QelCollectionList.h"
#include "engine/core/QelObject.h"
#include "engine/core/QelString.h"

class CQelNamedVarBase : public CQelObject {
  QEL_DECLARE_CLASS_NAME()

 public:
  explicit CQelNamedVarBase(const char* pszName) : m_sName(pszName) {}

  const CQelString* ToString() const override { return &m_sName; }
  uint32_t GetHashCode() const override { return m_sName.GetHashCode(); }
  const CQelString& GetName() const { return m_sName; }

 private:
  CQelString m_sName;
};

class CQelNamedVarInt32 : public CQelNamedVarBase {
  QEL_DECLARE_CLASS_NAME()

 public:
  CQelNamedVarInt32(const char* pszName, int32_t nValue)
      : CQelNamedVarBase(pszName), m_nValue(nValue) {}
  int32_t GetValue() const { return m_nValue; }

 private:
  int32_t m_nValue;
};

class CQelNamedVarQelString : public CQelNamedVarBase {
  QEL_DECLARE_CLASS_NAME()

 public:
  // Keeps a copy of the text (empty for null).
  CQelNamedVarQelString(const char* pszName, const CQelString* pValue);
  const CQelString& GetValue() const { return m_sValue; }

 private:
  CQelString m_sValue;
};

class CQelNamedVars : public CQelObject {
  QEL_DECLARE_CLASS_NAME()

 public:
  // Both ignore a null name or one that decodes to an empty string. New variables go to the
  // front, so the one added last wins when two share a name.
  void AddInt32(const char* pszName, int32_t nValue);
  void AddString(const char* pszName, const CQelString* pValue);
  // The first variable whose whole name compares equal; null when none.
  const CQelNamedVarBase* Find(const CQelString* pName) const;

  const CQelString* ToString() const override { return m_List.ToString(); }
  uint32_t GetHashCode() const override { return m_List.GetHashCode(); }
  int32_t GetCount() const { return m_List.GetCount(); }

 private:
  static bool IsUsableName(const char* pszName);
  void Adopt(CQelNamedVarBase* pVar);

  CQelCollectionList m_List;
};
