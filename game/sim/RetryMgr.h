// Retrying a level: a snapshot of the level's start (the player's money and banked money and the
// mall map), taken when the level starts and put back when the player retries after the goal
// timer ran out, and the retry dialog that offers it.
#pragma once

#include <cstdint>

class CDynamic;
class CSaveReader;
class CSaveWriter;

enum : int {
  SPRITE_RETRY_DIALOG = 6401,
  CMD_RETRY_RETRY = 45298,
  CMD_RETRY_QUIT = 45299,
};

class CRetryMgr {
 public:
  static constexpr int kSnapshotSize = 16000;
  static constexpr int kSaveSize = 16012;
  static constexpr int kTagSize = 260;

  CRetryMgr() { Reset(); }
  // Flags, count and snapshot zeroed.
  void Reset();
  // The manager cleared, then the snapshot of the current level; false when the map does not
  // fit or cannot be written.
  bool TakeSnapshot();
  // Money, banked money and the map as they were at the level's start, all or nothing: the whole
  // snapshot is checked (its level, both map tags, the map's body) before anything changes.
  // False without a snapshot, for another level's or a damaged one; the count rises on success.
  bool Restore();
  bool HasSnapshot() const { return m_bSnapshot; }
  int GetRetryCount() const { return m_nRetries; }

  // The retry dialog with its two buttons; true when it shows already.
  bool ShowDialog();
  void CloseDialog();
  bool IsDialogShown() const;
  bool IsClosing() const { return m_bClosing; }

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

  static int DialogLogic(CDynamic* pDynamic);
  static bool RegisterLogics();

 private:
  bool m_bSnapshot;
  int m_nRetries;
  uint8_t m_aSnapshot[kSnapshotSize];
  bool m_bClosing;
};

extern CRetryMgr g_RetryMgr;
