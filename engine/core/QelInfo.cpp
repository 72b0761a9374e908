/*
 * Loads typed key/value data from text or XML into a store and answers lookups in it. Load and
 * LoadFromResource fetch the bytes through ReadSource, and IsXml then picks the parser; both
 * parsers build the same chain of sections, entries and pairs, and a further load adds to what is
 * there. With a meta file, the file is cached under its name and LoadMetaBlock takes just the
 * named block from it. The queries walk the lists in load order, so the first match wins, and they
 * fall back to the caller's default.
 */
#include "engine/core/QelInfo.h"

#include <tinyxml2.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_set>
#include <vector>

#include "platform/QelDiskName.h"
#include "engine/core/QelLog.h"
#include "platform/QelProgramFolder.h"
#include "platform/QelResource.h"
#include "engine/core/QelRez.h"
#include "engine/core/QelUtil.h"

using tinyxml2::XMLAttribute;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// The definitions every store knows: the default parameter "val" and the text parameters.
const char kBuiltinDefs[] =
    "<textdefs><allfiles><alltypes>"
    "<param name=\"val\" text=\"true\" default=\"true\"/>"
    "<param name=\"text\" text=\"true\"/>"
    "<param name=\"text1\" text=\"true\"/>"
    "<param name=\"text2\" text=\"true\"/>"
    "<param name=\"text3\" text=\"true\"/>"
    "<param name=\"text4\" text=\"true\"/>"
    "<param name=\"text5\" text=\"true\"/>"
    "</alltypes></allfiles></textdefs>";

// Null equals nothing, not even another null, so a missing XML attribute can be passed in directly
// and simply fails to match. Only ASCII letters are folded.
bool EqualNoCase(const char* a, const char* b) {
  if (!a || !b) return false;
  for (;; ++a, ++b) {
    char ca = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
    char cb = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A character without a special meaning stands for itself, which is how an escaped backslash or
// '#' gets into a value.
char Unescape(char c) {
  switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return c;
  }
}

// TinyXML condensed white space in element texts; tinyxml2 keeps it unless asked.
std::unique_ptr<XMLDocument> NewDocument() {
  return std::unique_ptr<XMLDocument>(new XMLDocument(true, tinyxml2::COLLAPSE_WHITESPACE));
}

bool IsNonEmpty(const char* p) { return p && *p; }

// The form under which types and keys match (as CompareTrimmed ignoring case): up to the first
// terminator, bytes whose signed value is at most 32 cut from both ends, ASCII lower case.
std::string MatchForm(const char* p, size_t n) {
  // The length is cut at an embedded terminator first, so that the trimming from the end starts at
  // the real end of the string.
  const void* nul = std::memchr(p, 0, n);
  if (nul) n = static_cast<size_t>(static_cast<const char*>(nul) - p);
  size_t begin = 0, end = n;
  while (begin < end && static_cast<signed char>(p[begin]) <= 32) ++begin;
  while (end > begin && static_cast<signed char>(p[end - 1]) <= 32) --end;
  // For example, " Weapon\t" becomes "weapon". Bytes from 0x80 up are negative as signed values,
  // so they are cut at the ends too but stay in the middle.
  std::string out(p + begin, end - begin);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A decimal number above 0 in an alias attribute, else 0.
long AliasNumber(const char* p) {
  if (!p) return 0;
  char* end = nullptr;
  // Trailing text is tolerated: "12x" gives 12, while "x", "0" and "-3" give 0, which callers take
  // as no alias.
  long n = std::strtol(p, &end, 10);
  return end != p && n > 0 ? n : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entries and sections

CQelInfoEntry::~CQelInfoEntry() {
  // The entry owns its pairs. Each is unlinked before it is deleted, so the list never holds a
  // freed node, and the head is fetched afresh on each pass.
  while (CQelLinkNode* node = m_Pairs.GetHead()) {
    m_Pairs.Remove(node);
    delete static_cast<CQelInfoPair*>(node);
  }
}

// Returns the first match in list order. AddPair does not look for duplicates, so this order
// decides which of two equal keys counts.
CQelInfoPair* CQelInfoEntry::FindPair(const char* pKey) const {
  if (!pKey) return nullptr;
  for (CQelInfoPair* pair = GetFirstPair(); pair; pair = pair->GetNextPair())
    if (CompareTrimmed(pair->GetKey(), pKey, true) == 0) return pair;
  return nullptr;
}

// Lengths are passed along because the text loader hands over a key as a slice of a line, with no
// terminator behind it.
void CQelInfoEntry::AddPair(const char* pKey, size_t nKey, const char* pValue, size_t nValue) {
  m_Pairs.AddTail(new CQelInfoPair(pKey, nKey, pValue, nValue));
}

const char* CQelInfoEntry::GetString(const char* pKey, const char* pDefault) const {
  CQelInfoPair* pair = FindPair(pKey);
  return pair ? pair->GetValue() : pDefault;
}

// The default serves two cases: the key is missing, or its value cannot be read as a number.
int CQelInfoEntry::GetInt(const char* pKey, int nDefault) const {
  CQelInfoPair* pair = FindPair(pKey);
  return pair ? CQelInfo::ReadInt(pair->GetValue(), nDefault) : nDefault;
}

float CQelInfoEntry::GetFloat(const char* pKey, float fDefault) const {
  CQelInfoPair* pair = FindPair(pKey);
  return pair ? CQelInfo::ReadFloat(pair->GetValue(), fDefault) : fDefault;
}

bool CQelInfoEntry::GetBool(const char* pKey, bool bDefault) const {
  CQelInfoPair* pair = FindPair(pKey);
  return pair ? CQelInfo::ReadBool(pair->GetValue(), bDefault) : bDefault;
}

CQelInfoSection::~CQelInfoSection() {
  while (CQelLinkNode* node = m_Entries.GetHead()) {
    m_Entries.Remove(node);
    delete static_cast<CQelInfoEntry*>(node);
  }
}

// Makes a new entry on each call, so two "[item]" headers in a file give one section with two
// entries.
CQelInfoEntry* CQelInfoSection::AddEntry() {
  CQelInfoEntry* entry = new CQelInfoEntry(this);
  m_Entries.AddTail(entry);
  return entry;
}

// ---------------------------------------------------------------------------------------------
// The store

CQelInfo::CQelInfo() : m_pBuiltinDefs(NewDocument()) { m_pBuiltinDefs->Parse(kBuiltinDefs); }

// Deleting through the list is enough: m_SectionIndex holds plain pointers to the same sections.
CQelInfo::~CQelInfo() {
  while (CQelLinkNode* node = m_Sections.GetHead()) {
    m_Sections.Remove(node);
    delete static_cast<CQelInfoSection*>(node);
  }
}

void CQelInfo::Logf(const char* pFormat, ...) const {
  if (!m_pLog) return;
  char line[2048];
  va_list args;
  va_start(args, pFormat);
  // Text beyond 2047 characters is cut off by the buffer size.
  std::vsnprintf(line, sizeof(line), pFormat, args);
  va_end(args);
  // The finished line goes through "%s", so a percent sign from a file name is not taken as a
  // format a second time.
  m_pLog->Printf("%s", line);
}

// The index must use the same matching as FindSection's CompareTrimmed, or one type could end up
// in two sections of which lookups see only the first. The section is created with the spelling
// met first, and its place in the list follows the load order.
CQelInfoSection* CQelInfo::FindOrAddSection(const char* pType, size_t nType) {
  std::string form = MatchForm(pType, nType);
  auto found = m_SectionIndex.find(form);
  if (found != m_SectionIndex.end()) return found->second;
  CQelInfoSection* section = new CQelInfoSection(pType, nType);
  m_Sections.AddTail(section);
  m_SectionIndex.emplace(std::move(form), section);
  return section;
}

bool CQelInfo::IsXml(const char* pText, size_t nLength) {
  if (!pText) return false;
  size_t i = 0;
  // Skips blanks, control bytes and bytes above 0x7F, which takes a UTF-8 byte order mark (EF BB
  // BF) out of the way.
  while (i < nLength && (static_cast<BYTE>(pText[i]) < 0x21 || static_cast<BYTE>(pText[i]) > 0x7F))
    ++i;
  if (nLength - i < 6) return false;  // "<?xml" and at least one byte after it
  // Setting bit 0x20 turns an upper case letter into lower case, so "<?XML" is accepted as well.
  return pText[i] == '<' && pText[i + 1] == '?' && (pText[i + 2] | 0x20) == 'x' &&
         (pText[i + 3] | 0x20) == 'm' && (pText[i + 4] | 0x20) == 'l';
}

// ---------------------------------------------------------------------------------------------
// Loading

bool CQelInfo::Load(const char* pFileName, CQelRez* pRez, const char* pMetaFile) {
  // Null pointers are replaced before printing, because passing null for %s is undefined.
  Logf("CQelInfo::Load file name = %s pRez = %p sMetaFile = %s\n",
       pFileName ? pFileName : "(null)", static_cast<void*>(pRez),
       pMetaFile ? pMetaFile : "(null)");
  return LoadFromSource(pFileName, pRez, nullptr, nullptr, false, pMetaFile);
}

bool CQelInfo::LoadFromResource(const char* pName, const char* pType, HMODULE hModule,
                                const char* pMetaFile) {
  Logf("CQelInfo::Load file name = %s pRez = %p sMetaFile = %s\n", pName ? pName : "(null)",
       static_cast<void*>(nullptr), pMetaFile ? pMetaFile : "(null)");
  return pType && LoadFromSource(pName, nullptr, hModule, pType, true, pMetaFile);
}

bool CQelInfo::LoadFromSource(const char* pName, CQelRez* pRez, HMODULE hModule,
                              const char* pResType, bool bResource, const char* pMetaFile) {
  // Without a meta file pName is the source to read; with one it is the name of a block inside
  // that file.
  if (!pName || !*pName) return false;
  if (!pMetaFile) {
    std::string text;
    if (!ReadSource(pName, pRez, hModule, pResType, bResource, text)) return false;
    if (LoadFromMemory(text.data(), text.size())) return true;
    Logf("CQelInfo::Load failed to parse %s\n", pName);
    return false;
  }
  // A second block from the same meta file is served from the cache without reading the file
  // again. If reading a new meta file fails, the old cache stays in place; CacheMeta replaces it
  // only once there is text.
  if (!m_pMetaName || !EqualNoCase(m_pMetaName->c_str(), pMetaFile)) {
    std::string text;
    if (!ReadSource(pMetaFile, pRez, hModule, pResType, bResource, text)) return false;
    if (!CacheMeta(pMetaFile, text)) return false;
  }
  return LoadMetaBlock(pName);
}

bool CQelInfo::LoadFromMemory(const char* pText, size_t nLength) {
  if (!pText || nLength == 0) return false;
  return IsXml(pText, nLength) ? LoadXml(pText, nLength) : LoadText(pText, nLength, nullptr);
}

// A cached XML meta document takes precedence, and pText is then ignored. When the text is parsed
// instead, a block name that does not occur in it still gives true, since no found flag is asked
// for.
bool CQelInfo::LoadFromMemory(const char* pText, size_t nLength, const char* pBlockName) {
  if (!pBlockName) return LoadFromMemory(pText, nLength);
  if (m_pMetaDoc) return LoadMetaBlock(pBlockName);
  if (!pText || nLength == 0) return false;
  return LoadText(pText, nLength, pBlockName);
}

bool CQelInfo::ReadSource(const char* pName, CQelRez* pRez, HMODULE hModule, const char* pResType,
                          bool bResource, std::string& out) {
  if (bResource) {
    const void* data = nullptr;
    size_t size = 0;
    if (!QelFindResource(hModule, pName, pResType, &data, &size) || size == 0) return false;
    out.assign(static_cast<const char*>(data), size);
    return true;
  }
  if (pRez) {
    // The size starts at -1 so that it fails the test below unless the call sets it. This first
    // call passes no buffer and only asks for the size; the second one fetches the data.
    int size = -1;
    if (!pRez->ReadItem(pName, nullptr, &size, nullptr, nullptr) || size <= 0) return false;
    if (static_cast<size_t>(size) > kMaxFileSize) {
      Logf("CQelInfo::Load %s is too large (%i bytes)\n", pName, size);
      return false;
    }
    out.assign(static_cast<size_t>(size) + 1, '\0');
    void* buffer = &out[0];
    int got = size;
    if (!pRez->ReadItem(pName, &buffer, &got, nullptr, nullptr) || got <= 0) return false;
    // The buffer was made one byte longer than the item, so it is cut back to what was read and no
    // padding reaches the parser.
    out.resize(static_cast<size_t>(got < size ? got : size));
    return true;
  }
  // A bare name is the program folder's file.
  std::string path(pName);
  if (path.find_first_of("/\\") == std::string::npos) path = QelGetProgramFolder() + path;
  FILE* file = QelFopen(path.c_str(), "rb");
  if (!file) {
    Logf("CQelInfo::Load failed error = %s\n", std::strerror(errno));
    return false;
  }
  // Stays -1 if the seek fails, which the length test below then rejects.
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  // The sign is tested before the cast, as -1 would turn into a huge unsigned number. The last
  // condition also rewinds the file, so it has to succeed before the read.
  bool ok = length > 0 && static_cast<unsigned long>(length) <= kMaxFileSize &&
            std::fseek(file, 0, SEEK_SET) == 0;
  if (length > 0 && static_cast<unsigned long>(length) > kMaxFileSize)
    Logf("CQelInfo::Load %s is too large (%li bytes)\n", pName, length);
  if (ok) {
    out.assign(static_cast<size_t>(length), '\0');
    ok = std::fread(&out[0], 1, out.size(), file) == out.size();
  }
  std::fclose(file);
  return ok;
}

// Reads line by line with two pieces of state: whether the current block is wanted, and the entry
// that pairs go to. Pairs before the first section header have no entry and are skipped. A null
// pBlockName takes the whole text, an empty one the unnamed part.
bool CQelInfo::LoadText(const char* pText, size_t nLength, const char* pBlockName,
                        bool* pbFound) {
  const bool bBlockLoad = pBlockName != nullptr;
  if (pbFound) *pbFound = false;
  bool bInWanted = !bBlockLoad || !*pBlockName;  // the part before any block is unnamed
  bool bCutLogged = false;
  CQelInfoEntry* entry = nullptr;
  std::unordered_set<std::string> entryKeys;  // the current entry's keys, in their matching form
  std::string line;
  size_t i = 0;
  while (i < nLength) {
    while (i < nLength && IsLineBlank(pText[i])) ++i;
    if (i >= nLength) break;

    // One logical line: escapes resolved, the comment dropped, cut at kMaxLine.
    line.clear();
    bool bComment = false, bCut = false;
    while (i < nLength && pText[i] != '\r' && pText[i] != '\n') {
      char c = pText[i++];
      // The rest of a comment is still consumed up to the line end, so that the next pass starts
      // on a new line.
      if (bComment) continue;
      if (c == '\\') {
        // A backslash at the line end does not join lines; the next line stands by itself.
        if (i >= nLength || pText[i] == '\r' || pText[i] == '\n') break;  // dropped
        // Escapes are resolved before the line is examined. An escaped 'n' puts a line feed into
        // the value without ending the line, since the loop watches the raw text.
        c = Unescape(pText[i++]);
      } else if (c == '#') {
        bComment = true;
        continue;
      }
      if (line.size() < kMaxLine)
        line.push_back(c);
      else
        bCut = true;
    }
    if (bCut && !bCutLogged) {
      Logf("CQelInfo::Load a line longer than %u characters was cut\n",
           static_cast<unsigned>(kMaxLine));
      bCutLogged = true;
    }
    if (line.empty()) continue;

    // Block lines count only in a block load; otherwise "[[a]]" is read below as a section header
    // with the type "[a".
    if (bBlockLoad && line.size() >= 2 && line[0] == '[' && line[1] == '[') {
      size_t close = line.find(']');
      if (close == std::string::npos) {
        Logf("CQelInfo::Load a block line has no closing bracket\n");
        // Entries added before this line stay in the store although the load fails.
        return false;
      }
      // Both leading characters are '[', so close is at least 2 and the length cannot go below
      // zero. In "[[main]]" close is 6 and the name is the 4 characters from index 2.
      std::string name = line.substr(2, close - 2);
      // A name of fewer than two characters counts as unnamed and is wanted only when pBlockName
      // is empty.
      bInWanted = name.size() < 2 ? !*pBlockName : EqualNoCase(name.c_str(), pBlockName);
      if (bInWanted && pbFound) *pbFound = true;
      // Pairs that precede the first header of the new block must not land in the last entry of
      // the previous one.
      entry = nullptr;
      continue;
    }
    if (!bInWanted) continue;
    if (line[0] == '[') {
      size_t close = line.find(']', 1);
      // Without a closing bracket there is no entry, so the pairs that follow are skipped until
      // the next good header.
      entry = close == std::string::npos ? nullptr
                                         : FindOrAddSection(line.data() + 1, close - 1)->AddEntry();
      // Keys are unique per entry, not per section, so the set starts empty with each header.
      entryKeys.clear();
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0 || !entry) continue;
    // The first value of a key wins.
    if (!entryKeys.insert(MatchForm(line.data(), eq)).second) continue;
    // Only the first '=' splits, and blanks are kept: "name = Bob" has eq 5, giving the key "name
    // " and the 4 characters " Bob". A value may be empty here, unlike in the XML form.
    entry->AddPair(line.data(), eq, line.data() + eq + 1, line.size() - eq - 1);
  }
  return true;
}

bool CQelInfo::LoadXml(const char* pText, size_t nLength) {
  std::unique_ptr<XMLDocument> doc = NewDocument();
  if (doc->Parse(pText, nLength) != tinyxml2::XML_SUCCESS) {
    Logf("CQelInfo::Load XML error: %s\n", doc->ErrorStr());
    return false;
  }
  const XMLElement* root = doc->RootElement();
  if (!root || std::strcmp(root->Name(), "qelinfo") != 0) {
    Logf("CQelInfo::Load the XML root is not qelinfo\n");
    return false;
  }
  // Definitions in the file replace the built-in ones as a whole; the two are not merged.
  const XMLElement* defs = root->FirstChildElement("textdefs");
  ReadEntries(root, defs ? defs : m_pBuiltinDefs->RootElement(), nullptr);
  return true;
}

// Each child element becomes one entry in the section named after its tag. Pairs are added in the
// order attributes, child elements, own text, and as FindPair returns the first match, an
// attribute beats a child element with the same name.
void CQelInfo::ReadEntries(const XMLElement* pContainer, const XMLElement* pDefs,
                           const char* pBlockFile) {
  for (const XMLElement* el = pContainer->FirstChildElement(); el; el = el->NextSiblingElement()) {
    const char* type = el->Name();
    if (!IsNonEmpty(type)) continue;
    CQelInfoEntry* entry = FindOrAddSection(type, std::strlen(type))->AddEntry();
    for (const XMLAttribute* a = el->FirstAttribute(); a; a = a->Next()) {
      if (IsNonEmpty(a->Name()) && IsNonEmpty(a->Value()))
        entry->AddPair(a->Name(), std::strlen(a->Name()), a->Value(), std::strlen(a->Value()));
    }
    for (const XMLElement* c = el->FirstChildElement(); c; c = c->NextSiblingElement()) {
      const char* text = c->GetText();
      if (IsNonEmpty(c->Name()) && IsNonEmpty(text))
        entry->AddPair(c->Name(), std::strlen(c->Name()), text, std::strlen(text));
    }
    const char* own = el->GetText();
    if (IsNonEmpty(own)) {
      // Own text has no key, so the definitions supply one. With the built-in ones,
      // <title>Hello</title> gives an entry in section "title" with the pair "val" = "Hello". If
      // no default parameter is found, the text is dropped.
      const char* param = DefaultParam(pDefs, type, pBlockFile);
      if (IsNonEmpty(param)) entry->AddPair(param, std::strlen(param), own, std::strlen(own));
    }
  }
}

// Finds the key for an element's own text, going from the specific to the general: the type's own
// definition, then alltypes. The returned name belongs to the definitions document and must be
// used while that document lives.
const char* CQelInfo::DefaultParam(const XMLElement* pDefs, const char* pType,
                                   const char* pBlockFile) const {
  auto firstDefault = [](const XMLElement* def) -> const char* {
    if (!def) return nullptr;
    for (const XMLElement* p = def->FirstChildElement("param"); p;
         p = p->NextSiblingElement("param")) {
      if (EqualNoCase(p->Attribute("default"), "true")) return p->Attribute("name");
    }
    return nullptr;
  };
  // The definition of a type inside a holder of type elements and one alltypes element.
  auto typeDefault = [&](const XMLElement* holder) -> const char* {
    if (!holder) return nullptr;
    for (const XMLElement* t = holder->FirstChildElement("type"); t;
         t = t->NextSiblingElement("type")) {
      if (EqualNoCase(t->Attribute("name"), pType)) {
        // The first definition with this name decides, but if it marks no parameter as default,
        // the search goes on to alltypes.
        if (const char* found = firstDefault(t)) return found;
        break;
      }
    }
    return firstDefault(holder->FirstChildElement("alltypes"));
  };
  if (!pDefs) return nullptr;
  if (pBlockFile && pDefs->FirstChildElement("files")) {
    for (const XMLElement* f = pDefs->FirstChildElement("file"); f;
         f = f->NextSiblingElement("file")) {
      if (EqualNoCase(f->Attribute("name"), pBlockFile)) {
        if (const char* found = typeDefault(f)) return found;
        break;
      }
    }
  }
  return typeDefault(pDefs->FirstChildElement("allfiles"));
}

// Name, document and text describe one cached file and are cleared together; a name left without
// content would make LoadFromSource skip the reading.
void CQelInfo::DropMeta() {
  m_pMetaName.reset();
  m_pMetaDoc.reset();
  m_pMetaText.reset();
}

bool CQelInfo::CacheMeta(const char* pMetaName, std::string& text) {
  // Clearing first ensures that at most one of m_pMetaDoc and m_pMetaText is set, which is how
  // LoadMetaBlock tells the two forms apart.
  DropMeta();
  m_pMetaName.reset(new std::string(pMetaName));
  if (!IsXml(text.data(), text.size())) {
    // The text is moved, so the caller must not rely on its string afterwards.
    m_pMetaText.reset(new std::string(std::move(text)));
    return true;
  }
  std::unique_ptr<XMLDocument> doc = NewDocument();
  if (doc->Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    Logf("CQelInfo::Load XML error in %s: %s\n", pMetaName, doc->ErrorStr());
    // The name goes as well, so the next load with this meta file reads it again.
    DropMeta();
    return false;
  }
  // Aliases: the elements at the first and second level under the root or under a metafile.
  std::vector<XMLElement*> elements;
  if (XMLElement* root = doc->RootElement()) {
    for (XMLElement* e1 = root->FirstChildElement(); e1; e1 = e1->NextSiblingElement()) {
      elements.push_back(e1);
      bool bMetafile = std::strcmp(e1->Name(), "metafile") == 0;
      for (XMLElement* e2 = e1->FirstChildElement(); e2; e2 = e2->NextSiblingElement()) {
        elements.push_back(e2);
        if (!bMetafile) continue;
        for (XMLElement* e3 = e2->FirstChildElement(); e3; e3 = e3->NextSiblingElement())
          elements.push_back(e3);
      }
    }
  }
  // Masters are gathered in full before any alias is filled in, so an alias may stand ahead of its
  // master. The texts are copied, since SetText below changes the same elements. If a number has
  // two masters, the first one with text counts.
  std::map<long, std::string> masters;
  for (XMLElement* el : elements) {
    long n = AliasNumber(el->Attribute("_aliasmaster"));
    const char* text = el->GetText();
    if (n > 0 && text && !masters.count(n)) masters[n] = text;
  }
  for (XMLElement* el : elements) {
    long n = AliasNumber(el->Attribute("_alias"));
    auto found = n > 0 ? masters.find(n) : masters.end();
    // With <a _aliasmaster="1">x</a> and <b _alias="1"/>, b gets the text "x". An alias whose
    // number has no master keeps its own text.
    if (found != masters.end()) el->SetText(found->second.c_str());
  }
  // The alias attributes are removed, or ReadEntries would store them as ordinary pairs.
  for (XMLElement* el : elements) {
    el->DeleteAttribute("_alias");
    el->DeleteAttribute("_aliasmaster");
  }
  m_pMetaDoc = std::move(doc);
  return true;
}

bool CQelInfo::LoadMetaBlock(const char* pBlockName) {
  if (!m_pMetaDoc) {
    // A meta file in text form: its blocks are read from the kept text. As in the XML form, a
    // block the file does not hold fails the load.
    bool found = false;
    return m_pMetaText && LoadText(m_pMetaText->data(), m_pMetaText->size(), pBlockName, &found) &&
           found;
  }
  const XMLElement* root = m_pMetaDoc->RootElement();
  if (!root || std::strcmp(root->Name(), "qelinfometa") != 0) {
    Logf("CQelInfo::Load the XML root of %s is not qelinfometa\n", m_pMetaName->c_str());
    return false;
  }
  const XMLElement* defs = root->FirstChildElement("textdefs");
  if (!defs) defs = m_pBuiltinDefs->RootElement();
  bool found = false;
  for (const XMLElement* mf = root->FirstChildElement("metafile"); mf;
       mf = mf->NextSiblingElement("metafile")) {
    const char* file = mf->Attribute("file");
    // A metafile without a file name stands for no block.
    if (!file || ComparePaths(file, pBlockName, true) != 0) continue;
    // The loop goes on after a match, so several metafile elements with the same file name all add
    // their entries.
    ReadEntries(mf, defs, pBlockName);
    found = true;
  }
  return found;
}

// ---------------------------------------------------------------------------------------------
// Queries

CQelInfoSection* CQelInfo::FindSection(const char* pType) const {
  if (!pType) return nullptr;
  for (CQelInfoSection* s = GetFirstSection(); s; s = s->GetNextSection())
    if (CompareTrimmed(s->GetType(), pType, true) == 0) return s;
  return nullptr;
}

// Without a match key the first entry of the section is returned; a match key without a value
// finds nothing. Entries that lack the key are passed over.
CQelInfoEntry* CQelInfo::FindEntry(const char* pType, const char* pMatchKey,
                                   const char* pMatchValue, bool bIgnoreCase) const {
  CQelInfoSection* section = FindSection(pType);
  if (!section) return nullptr;
  if (!pMatchKey) return section->GetFirstEntry();
  if (!pMatchValue) return nullptr;
  for (CQelInfoEntry* e = section->GetFirstEntry(); e; e = e->GetNextEntry()) {
    CQelInfoPair* pair = e->FindPair(pMatchKey);
    if (pair && CompareTrimmed(pair->GetValue(), pMatchValue, bIgnoreCase) == 0) return e;
  }
  return nullptr;
}

// Reads like a small query: type "item", match "id" = "7", key "name" returns the name from the
// first item entry whose id is 7. A null pKey gives the default.
const char* CQelInfo::GetString(const char* pType, const char* pMatchKey, const char* pMatchValue,
                                const char* pKey, const char* pDefault, bool bIgnoreCase) const {
  CQelInfoEntry* entry = pKey ? FindEntry(pType, pMatchKey, pMatchValue, bIgnoreCase) : nullptr;
  return entry ? entry->GetString(pKey, pDefault) : pDefault;
}

int CQelInfo::GetInt(const char* pType, const char* pMatchKey, const char* pMatchValue,
                     const char* pKey, int nDefault, bool bIgnoreCase) const {
  CQelInfoEntry* entry = pKey ? FindEntry(pType, pMatchKey, pMatchValue, bIgnoreCase) : nullptr;
  return entry ? entry->GetInt(pKey, nDefault) : nDefault;
}

float CQelInfo::GetFloat(const char* pType, const char* pMatchKey, const char* pMatchValue,
                         const char* pKey, float fDefault, bool bIgnoreCase) const {
  CQelInfoEntry* entry = pKey ? FindEntry(pType, pMatchKey, pMatchValue, bIgnoreCase) : nullptr;
  return entry ? entry->GetFloat(pKey, fDefault) : fDefault;
}

bool CQelInfo::GetBool(const char* pType, const char* pMatchKey, const char* pMatchValue,
                       const char* pKey, bool bDefault, bool bIgnoreCase) const {
  CQelInfoEntry* entry = pKey ? FindEntry(pType, pMatchKey, pMatchValue, bIgnoreCase) : nullptr;
  return entry ? entry->GetBool(pKey, bDefault) : bDefault;
}

int CQelInfo::ReadInt(const char* pValue, int nDefault) {
  if (!pValue) return nDefault;
  char* end = nullptr;
  // Read as long long so that values beyond int can be clamped: "3000000000" gives INT_MAX. Text
  // after the digits is ignored, so "12abc" gives 12.
  long long n = std::strtoll(pValue, &end, 10);
  if (end == pValue) return nDefault;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

float CQelInfo::ReadFloat(const char* pValue, float fDefault) {
  if (!pValue) return fDefault;
  char* end = nullptr;
  double v = std::strtod(pValue, &end);
  if (end == pValue) return fDefault;
  // Zero, negative values and values outside the float range (and NaN) give the default.
  if (!(v >= 1.1754944e-38 && v <= 3.4028235e38)) return fDefault;
  return static_cast<float>(v);
}

// Only the two words count; "1" or "yes" gives the default.
bool CQelInfo::ReadBool(const char* pValue, bool bDefault) {
  if (!pValue) return bDefault;
  if (CompareTrimmed(pValue, "true", true) == 0) return true;
  if (CompareTrimmed(pValue, "false", true) == 0) return false;
  return bDefault;
}

// A null pType or pKey leaves that filter out, so with both null each value in the store is
// processed. Only values change, so types, keys and the section index stay valid.
void CQelInfo::ReplaceValueChars(const char* pType, const char* pKey, char cReplacement,
                                 const char* pKeep) {
  for (CQelInfoSection* s = GetFirstSection(); s; s = s->GetNextSection()) {
    if (pType && CompareTrimmed(s->GetType(), pType, true) != 0) continue;
    for (CQelInfoEntry* e = s->GetFirstEntry(); e; e = e->GetNextEntry()) {
      for (CQelInfoPair* p = e->GetFirstPair(); p; p = p->GetNextPair()) {
        if (pKey && CompareTrimmed(p->GetKey(), pKey, true) != 0) continue;
        // Characters are replaced one for one and the length stays the same: "a-b1" with pKeep
        // "ab" and '_' becomes "a_b_". A null pKeep keeps nothing. A zero byte is tested
        // separately because strchr would find it as the terminator of pKeep and count it as kept.
        for (char& c : p->m_sValue)
          if (!c || !pKeep || !std::strchr(pKeep, c)) c = cReplacement;
      }
    }
  }
}
