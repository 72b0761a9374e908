// Checked reads of the mall's data files (features, shop types, plot files, level files): each
// value is taken from one section entry and brought into its range, and every problem (a missing
// key that is required, a value that is no number, a value out of range) becomes one log line
// naming the file, the section and the key. A tool can collect the lines through a sink.
#pragma once

class CQelInfoEntry;

typedef void (*InfoProblemSinkFn)(const char* pLine);

class CInfoCheck {
 public:
  // pEntry may be null (a missing section: every key reads as absent).
  CInfoCheck(const char* pFile, const char* pSection, const CQelInfoEntry* pEntry)
      : m_pFile(pFile ? pFile : "?"), m_pSection(pSection ? pSection : "?"), m_pEntry(pEntry) {}

  bool HasSection() const { return m_pEntry != nullptr; }
  bool Has(const char* pKey) const;
  // The key's whole number. Absent: nDefault (a problem when bRequired). Not a whole number, or
  // outside nMin..nMax: a problem, and nDefault.
  int Int(const char* pKey, int nDefault, int nMin, int nMax, bool bRequired = false);
  // The same for a decimal number.
  float Float(const char* pKey, float fDefault, float fMin, float fMax, bool bRequired = false);
  // The key's text, or null when absent (a problem when bRequired).
  const char* Text(const char* pKey, bool bRequired = false);
  // Reports a problem of this file and section (pKey may be null).
  void Problem(const char* pKey, const char* pFormat, ...) __attribute__((format(printf, 3, 4)));

  int GetProblems() const { return m_nProblems; }

  // Where problem lines go besides the log (null: the log only).
  static void SetSink(InfoProblemSinkFn pfnSink) { s_pfnSink = pfnSink; }
  // A problem not tied to an entry (a missing file, a duplicate id).
  static void Report(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));

 private:
  const char* m_pFile;
  const char* m_pSection;
  const CQelInfoEntry* m_pEntry;
  int m_nProblems = 0;

  static InfoProblemSinkFn s_pfnSink;
};
