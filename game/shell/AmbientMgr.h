// The one looping ambient sound (the mall crowd): played by archive item and sound name, faded in
// and out, its volume kept to the ambient option, and saved with the game.
#pragma once

#include <string>

#include "platform/QelTypes.h"

class CSound;

class CAmbientMgr {
 public:
  static constexpr size_t kNameSize = 64;
  // The section body in a saved game: item name, sound name, playing flag.
  static constexpr size_t kSaveSize = 2 * kNameSize + 4;

  CAmbientMgr() { Reset(); }

  // Ends what plays, then takes the volume; true.
  bool Init(int nVolume);
  // Starts (or keeps) the loop, fading it in over ms; the loop it replaces fades out and is
  // unloaded once silent. True when an instance started (or the same loop plays on).
  bool Play(const char* pItemName, const char* pSoundName, int nFadeMs);
  bool Stop(int nFadeMs);
  bool Restart(int nFadeMs);
  bool IsPlaying();
  void SetVolume(int nVolume);
  // Every frame: unloads the faded-out loop once it is silent.
  void Update();
  void Term();
  void Reset();
  // Writes or reads the section body; the position behind it (null for a null buffer).
  BYTE* Save(BYTE* pBuffer);
  const BYTE* Load(const BYTE* pBuffer);

  CSound* GetSound();
  // As the music's load, into the ambient group.
  CSound* LoadSound(const char* pItemName, const char* pSoundName);
  bool FreeIfStopped(const char* pName);
  // Every instance of the named sound stops at once and the sound is unloaded.
  void StopAndFree(const char* pName);

  const std::string& GetItemName() const { return m_sItem; }
  const std::string& GetSoundName() const { return m_sSound; }
  const std::string& GetPreviousName() const { return m_sPrevious; }
  int GetVolume() const { return m_nVolume; }

 private:
  // A new looped instance, from silence when fading in; true when it started.
  bool StartInstance(CSound* pSound, int nFadeMs);

  std::string m_sItem;
  std::string m_sSound;
  int m_nVolume = 100;
  std::string m_sPrevious;
};

extern CAmbientMgr g_AmbientMgr;
