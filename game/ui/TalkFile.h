// One talk file: an info file whose sections are talks, at most 64, in file order.
#pragma once

#include <memory>

#include "game/ui/Talk.h"

class CQelInfo;

class CTalkFile {
 public:
  static constexpr int kMaxTalks = 64;
  static constexpr int kNameSize = 64;

  CTalkFile();
  ~CTalkFile();
  void Release();
  // The file's sections as talks (problems logged with the path and the section); false when
  // the info file cannot be loaded.
  bool LoadFromFile(const char* pName, const char* pPath);
  // The sections of info already read (pPath names it in the log).
  bool LoadFromInfo(const char* pName, const CQelInfo& info, const char* pPath);
  // Stores the talk; false (ignored) when 64 are held.
  bool AddTalk(const CTalk& talk);
  CTalk* FindTalk(const char* pId);
  CTalk* GetTalk(int nIndex);
  int GetTalkCount() const { return m_nTalkCount; }
  const char* GetName() const { return m_szName; }
  void SetName(const char* pName);

 private:
  char m_szName[kNameSize];
  std::unique_ptr<CTalk[]> m_pTalks;
  int m_nTalkCount;
};
