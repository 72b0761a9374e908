// The cheat codes: the keys typed in play are collected, and a typed code word posts its command
// to the game window. Whether a code that counts as cheating was ever used is saved with the game.
#pragma once

#include <cstdint>

#include "platform/QelTypes.h"
#include "platform/QelWindow.h"

class CSaveReader;
class CSaveWriter;

class CCheatMgr {
 public:
  static constexpr int kMaxCodes = 32;
  static constexpr int kWordSize = 32;
  static constexpr int kMaxKeys = 200;
  static constexpr DWORD kKeyGapMs = 1500;
  static constexpr int kMinKeys = 5;
  // A code with this flag does not count as cheating.
  static constexpr int kFlagNotCheating = 0x1;
  static constexpr int kSaveSize = 4;

  struct SCode {
    char szWord[kWordSize];
    int nCommand;
    int nFlags;
  };

  CCheatMgr() { Reset(); }
  bool Init(HWND hWnd);
  void Reset();
  void AddBuiltInCodes();
  void AddCode(const char* pWord, int nCommand, int nFlags);
  const SCode* FindCode(const char* pText) const;
  // A key typed in play (a virtual-key code).
  void OnKey(int nKey);

  bool WasCheatUsed() const { return m_bCheatUsed; }
  void SetCheatUsed(bool b) { m_bCheatUsed = b; }
  int GetCodeCount() const { return m_nCodes; }
  const char* GetBuffer() const { return m_szKeys; }

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

 private:
  void ClearKeys();

  HWND m_hWnd;
  SCode m_aCodes[kMaxCodes];
  char m_szKeys[kMaxKeys + 2];
  int m_nKeys;
  DWORD m_nLastKey;
  bool m_bCheatUsed;
  int m_nCodes;
};

extern CCheatMgr g_CheatMgr;
