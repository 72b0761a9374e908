// CQelInfo: the engine's store of configuration and content data. Info files (".qvf") come in
// an INI-like text form and an XML form; both fill the same model of typed sections holding
// entries of key/value pairs. Several files load into one store; sections merge by type.
//
// Matching: section types, keys and match values compare trimmed (CompareTrimmed); types and
// keys ignore ASCII case, match values only when asked. Lookups return the first match in list
// order and the caller's default when nothing matches; a missing key is never an error. Texts
// are byte strings; the store does not interpret their encoding.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/QelLinkedList.h"
#include "platform/QelTypes.h"

class CQelLog;
class CQelRez;
class CQelInfoSection;

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

class CQelInfoPair : public CQelLinkNode {
 public:
  CQelInfoPair(const char* pKey, size_t nKey, const char* pValue, size_t nValue)
      : m_sKey(pKey, nKey), m_sValue(pValue, nValue) {}
  const char* GetKey() const { return m_sKey.c_str(); }
  const char* GetValue() const { return m_sValue.c_str(); }
  CQelInfoPair* GetNextPair() const { return static_cast<CQelInfoPair*>(pNext); }

 private:
  friend class CQelInfo;
  std::string m_sKey;
  std::string m_sValue;
};

class CQelInfoEntry : public CQelLinkNode {
 public:
  explicit CQelInfoEntry(CQelInfoSection* pSection) : m_pSection(pSection) {}
  ~CQelInfoEntry();
  CQelInfoEntry(const CQelInfoEntry&) = delete;
  CQelInfoEntry& operator=(const CQelInfoEntry&) = delete;

  CQelInfoSection* GetSection() const { return m_pSection; }
  CQelInfoEntry* GetNextEntry() const { return static_cast<CQelInfoEntry*>(pNext); }
  CQelInfoPair* GetFirstPair() const { return static_cast<CQelInfoPair*>(m_Pairs.GetHead()); }
  // The first pair whose key matches (trimmed, ignoring case); null when none.
  CQelInfoPair* FindPair(const char* pKey) const;

  const char* GetString(const char* pKey, const char* pDefault) const;
  int GetInt(const char* pKey, int nDefault) const;
  float GetFloat(const char* pKey, float fDefault) const;
  bool GetBool(const char* pKey, bool bDefault) const;

 private:
  friend class CQelInfo;
  void AddPair(const char* pKey, size_t nKey, const char* pValue, size_t nValue);

  CQelInfoSection* m_pSection;
  CQelLinkedList m_Pairs;
};

class CQelInfoSection : public CQelLinkNode {
 public:
  CQelInfoSection(const char* pType, size_t nType) : m_sType(pType, nType) {}
  ~CQelInfoSection();
  CQelInfoSection(const CQelInfoSection&) = delete;
  CQelInfoSection& operator=(const CQelInfoSection&) = delete;

  const char* GetType() const { return m_sType.c_str(); }
  CQelInfoSection* GetNextSection() const { return static_cast<CQelInfoSection*>(pNext); }
  CQelInfoEntry* GetFirstEntry() const { return static_cast<CQelInfoEntry*>(m_Entries.GetHead()); }

 private:
  friend class CQelInfo;
  CQelInfoEntry* AddEntry();

  std::string m_sType;
  CQelLinkedList m_Entries;
};

class CQelInfo {
 public:
  // The longest logical line of the text form; longer lines are cut there.
  static const size_t kMaxLine = 10239;
  // Files and archive items larger than this are refused before anything is allocated.
  static const size_t kMaxFileSize = 64u << 20;

  CQelInfo();
  ~CQelInfo();
  CQelInfo(const CQelInfo&) = delete;
  CQelInfo& operator=(const CQelInfo&) = delete;

  // The log that receives the load lines; null for none.
  void SetLog(CQelLog* pLog) { m_pLog = pLog; }
  CQelLog* GetLog() const { return m_pLog; }

  // Reads the named file (from the archive when one is given, else from disk; a bare name is
  // looked up in the program's folder) and parses it whole. With a meta file, reads that
  // instead (once: it stays cached until another meta file is loaded) and parses the block
  // named pFileName. Loading adds to what the store holds; data read before a failure stay.
  bool Load(const char* pFileName, CQelRez* pRez = nullptr, const char* pMetaFile = nullptr);
  // Parses a whole text, XML or text form as detected.
  bool LoadFromMemory(const char* pText, size_t nLength);
  // Parses one block: from the cached meta document when there is one, else from the text.
  bool LoadFromMemory(const char* pText, size_t nLength, const char* pBlockName);
  // As Load, reading the program resource of that name (or of the meta file's name) and type.
  bool LoadFromResource(const char* pName, const char* pType, HMODULE hModule,
                        const char* pMetaFile = nullptr);

  CQelInfoSection* GetFirstSection() const {
    return static_cast<CQelInfoSection*>(m_Sections.GetHead());
  }
  CQelInfoSection* FindSection(const char* pType) const;
  // The section's first entry when pMatchKey is null, else its first entry whose pMatchKey pair
  // has the value pMatchValue. Null for a null type, a missing section, or a match key without
  // a match value.
  CQelInfoEntry* FindEntry(const char* pType, const char* pMatchKey, const char* pMatchValue,
                           bool bIgnoreCase = false) const;
  const char* GetString(const char* pType, const char* pMatchKey, const char* pMatchValue,
                        const char* pKey, const char* pDefault, bool bIgnoreCase = false) const;
  int GetInt(const char* pType, const char* pMatchKey, const char* pMatchValue, const char* pKey,
             int nDefault, bool bIgnoreCase = false) const;
  float GetFloat(const char* pType, const char* pMatchKey, const char* pMatchValue,
                 const char* pKey, float fDefault, bool bIgnoreCase = false) const;
  bool GetBool(const char* pType, const char* pMatchKey, const char* pMatchValue, const char* pKey,
               bool bDefault, bool bIgnoreCase = false) const;

  // Overwrites in place every character of the matching values (null type or key: all) that is
  // not among pKeep with cReplacement.
  void ReplaceValueChars(const char* pType, const char* pKey, char cReplacement,
                         const char* pKeep);

  // Value reading shared by the store and its entries.
  static int ReadInt(const char* pValue, int nDefault);
  static float ReadFloat(const char* pValue, float fDefault);
  static bool ReadBool(const char* pValue, bool bDefault);
  // Whether a text is taken as the XML form.
  static bool IsXml(const char* pText, size_t nLength);

 private:
  bool LoadFromSource(const char* pName, CQelRez* pRez, HMODULE hModule, const char* pResType,
                      bool bResource, const char* pMetaFile);
  bool ReadSource(const char* pName, CQelRez* pRez, HMODULE hModule, const char* pResType,
                  bool bResource, std::string& out);
  // pbFound (may be null) tells whether a block line of the wanted name was seen.
  bool LoadText(const char* pText, size_t nLength, const char* pBlockName, bool* pbFound = nullptr);
  bool LoadXml(const char* pText, size_t nLength);
  bool LoadMetaBlock(const char* pBlockName);
  bool CacheMeta(const char* pMetaName, std::string& text);
  void DropMeta();
  void ReadEntries(const tinyxml2::XMLElement* pContainer, const tinyxml2::XMLElement* pDefs,
                   const char* pBlockFile);
  const char* DefaultParam(const tinyxml2::XMLElement* pDefs, const char* pType,
                           const char* pBlockFile) const;
  CQelInfoSection* FindOrAddSection(const char* pType, size_t nType);
  void Logf(const char* pFormat, ...) const __attribute__((format(printf, 2, 3)));

  CQelLinkedList m_Sections;
  // The sections by their matching form (trimmed, lower case), so that loading a file of many
  // sections stays linear; lookups walk the list.
  std::unordered_map<std::string, CQelInfoSection*> m_SectionIndex;
  CQelLog* m_pLog = nullptr;
  std::unique_ptr<std::string> m_pMetaName;
  std::unique_ptr<tinyxml2::XMLDocument> m_pMetaDoc;
  std::unique_ptr<std::string> m_pMetaText;
  std::unique_ptr<tinyxml2::XMLDocument> m_pBuiltinDefs;
};
