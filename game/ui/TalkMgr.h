// The talk library: up to ten talk files loaded at start-up, from which the host, the phone, the
// corner portraits and the end of a level take their lines talk by talk. The "Level" file is
// loaded again for each level; a talk it lacks is taken from "Default", and a customer's talk is
// taken from the file of the customer's group ("CustomerGirl", "CustomerBoy", "CustomerWoman",
// "CustomerMan") when it has the talk, else from "Customer". Where each talk stands (its next line
// and its order) is kept with a saved game; the texts come from the files.
#pragma once

#include <memory>

#include "game/ui/TalkFile.h"

class CPersonType;
class CSaveReader;
class CSaveWriter;

class CTalkMgr {
 public:
  static constexpr int kMaxFiles = 10;
  static constexpr const char* kLevelFile = "Level";
  static constexpr const char* kDefaultFile = "Default";
  static constexpr const char* kLevelPathFormat = "Talks\\Tracks\\Track%i\\Levels\\Level%02i.qvf";

  CTalkMgr();
  ~CTalkMgr();
  // Every registered file in its order; false as soon as one fails to load.
  bool LoadAll();
  // False when ten files are loaded or the file does not load.
  bool AddFile(const char* pName, const char* pPath);
  CTalkFile* FindFile(const char* pName);
  CTalk* FindTalk(const char* pFile, const char* pId);
  const CTalkLine* NextLineOf(const char* pFile, const char* pId);
  // In "Level", else in "Default".
  CTalk* FindLevelTalk(const char* pId);
  const CTalkLine* NextLevelLine(const char* pId);
  // In the file of the person's group when it has the talk, else in "Customer".
  CTalk* FindCustomerTalk(const char* pId, const CPersonType* pType);
  const CTalkLine* NextCustomerLine(const char* pId, const CPersonType* pType);
  // The "Level" file loaded again from the level's own file. When that file is missing the
  // level has no talks of its own (all come from "Default"), with a log line; false then.
  bool ReloadLevelTalks(int nTrack, int nLevel);
  // The "Level" file is that level's (loaded for it, or left empty for it when it has none).
  bool HoldsLevelTalks(int nTrack, int nLevel) const {
    return m_nLevelTrack == nTrack && m_nLevelNumber == nLevel && m_nLevelTrack != 0;
  }
  // Developer aid: the first line of the level's "ContractIntro" and "LevelPassed" talks replaced
  // by "text1" of those sections of the level's talk file under the developer's source folder
  // ("Text not found!" when it has none).
  void DevReloadContractTexts(int nTrack, int nLevel, const char* pSourceFolder);
  // How long a line stays before it ends by itself (ms).
  static int GetDisplayTime(const CTalkLine* pLine);
  void ReleaseAll();
  void ClearFiles() { ReleaseAll(); }
  int GetFileCount() const { return m_nFileCount; }
  CTalkFile* GetFile(int nIndex) { return nIndex >= 0 && nIndex < m_nFileCount ? &m_pFiles[nIndex] : nullptr; }

  // The file count, then per file its name, talk count and each talk's run state.
  bool Save(CSaveWriter& out) const;
  // Each saved file is matched by name to a loaded file and each talk by its place in it; counts
  // beyond what is loaded are skipped, a cursor outside its talk starts it again, and a talk
  // whose line count changed since the save keeps its new order.
  bool Load(CSaveReader& in);

 private:
  std::unique_ptr<CTalkFile[]> m_pFiles;
  int m_nFileCount;
  int m_nLevelTrack = 0;
  int m_nLevelNumber = 0;
};

extern CTalkMgr g_TalkMgr;
