// The saved game of a busy level on the default content: saved, loaded and saved again gives the
// same bytes; the record's refusals (a wrong start tag, a closing tag out of place) and the check
// before loading; the area slots (saving rewrites only the current area's, a slot never written
// is refused); and a corpus of mutated saves (every count pushed to its bounds and beyond, random
// byte flips) that loads or is refused without harm.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QelUtil.h"
#include "game/shell/GameServices.h"
#include "game/sim/PlayState.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/SimMgr.h"
#include "platform/QelRandom.h"
#include "tests/support/sim/DefaultMall.h"

namespace {

constexpr size_t kSlot = CPlayState::kAreaSlotSize;
constexpr size_t kFirstSlot = CPlayState::kFirstSlotOffset;

class SavedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Mall.Start(false));
    g_nGameMode = GAMEMODE_CAREER;
    ASSERT_TRUE(m_Mall.EnterArea(3, 21, true));
    g_Player.SetMoney(123456);
    ASSERT_GT(m_Mall.FillPlots(39, 2, 2), 0);
    for (int i = 0; i < 500; ++i) m_Mall.Frame(20, false);
    ASSERT_GT(g_SimMgr.GetPeopleCount(), 0);
  }
  void TearDown() override { m_Mall.LeaveArea(); }

  std::vector<uint8_t> SaveNow() {
    std::vector<uint8_t> buffer(kSaveGameBufferSize, 0);
    const uint8_t* pEnd = m_Play.Save(buffer.data());
    EXPECT_NE(pEnd, nullptr);
    m_nRecordEnd = pEnd ? size_t(pEnd - buffer.data()) : 0;
    return buffer;
  }

  // The byte offset of a section's first tag in the record.
  static size_t FindTag(const std::vector<uint8_t>& buffer, const char* pName) {
    for (size_t i = 0; i + CPlayState::kTagSize <= kFirstSlot; i += 4)
      if (std::strcmp(reinterpret_cast<const char*>(&buffer[i]), pName) == 0) return i;
    return 0;
  }

  mallsim::CDefaultMall m_Mall;
  CPlayState m_Play;
  size_t m_nRecordEnd = 0;
};

TEST_F(SavedGame, BusyLevelSavedLoadedAndSavedAgainIsTheSameBytes) {
  const std::vector<uint8_t> first = SaveNow();
  ASSERT_GT(m_nRecordEnd, CPlayState::kTagSize);
  ASSERT_LT(m_nRecordEnd, kFirstSlot);
  EXPECT_STREQ(reinterpret_cast<const char*>(first.data()), "CPlayState - Start");
  // Every section in order, the player's first.
  const char* names[32];
  const int n = CPlayState::GetSectionNames(names, 32);
  ASSERT_EQ(n, 24);
  EXPECT_STREQ(names[0], "g_Player");
  EXPECT_STREQ(names[n - 1], "g_TopBar");
  size_t nLast = 0;
  for (int i = 0; i < n; ++i) {
    const size_t at = FindTag(first, names[i]);
    EXPECT_GT(at, nLast) << names[i];
    nLast = at;
  }
  const int64_t nMoney = g_Player.GetMoney();
  // As a game continued in a new session: nobody walks the mall before it loads.
  g_SimMgr.Term();
  g_Player.SetMoney(1);
  ASSERT_NE(m_Play.Load(first.data()), nullptr);
  EXPECT_EQ(g_Player.GetMoney(), nMoney);
  const std::vector<uint8_t> second = SaveNow();
  size_t nDiff = 0;
  while (nDiff < kFirstSlot + 8 * kSlot && first[nDiff] == second[nDiff]) ++nDiff;
  std::string sSection;
  for (int i = 0; i < n; ++i)
    if (FindTag(first, names[i]) <= nDiff) sSection = names[i];
  EXPECT_EQ(nDiff, kFirstSlot + 8 * kSlot) << "first difference in " << sSection << " at " << nDiff;
}

TEST_F(SavedGame, RecordRefusals) {
  std::vector<uint8_t> buffer = SaveNow();
  // A buffer that does not start with the record's tag loads nothing and gives no area.
  std::vector<uint8_t> bad = buffer;
  bad[0] = 'X';
  EXPECT_EQ(m_Play.Load(bad.data()), nullptr);
  EXPECT_FALSE(m_Play.ReadAreaSlot(bad.data(), 3));
  // The check that a buffer holds a game the loader can begin on: the saved one passes; a wrong
  // start tag, no area slot written (a buffer of zeros), or a slot that names another area fail.
  EXPECT_TRUE(CPlayState::CheckSavedRecord(buffer.data()));
  EXPECT_FALSE(CPlayState::CheckSavedRecord(bad.data()));
  EXPECT_FALSE(CPlayState::CheckSavedRecord(std::vector<uint8_t>(kSaveGameBufferSize, 0).data()));
  bad = buffer;
  bad[kFirstSlot + size_t(g_nCurrentArea - 1) * kSlot + 4 + CPlayState::kTagSize] ^= 1;
  EXPECT_FALSE(CPlayState::CheckSavedRecord(bad.data()));
  EXPECT_FALSE(m_Play.ReadAreaSlot(bad.data(), g_nCurrentArea));
  // A section whose closing tag is not where its body ends fails at that section.
  bad = buffer;
  const size_t at = FindTag(bad, "g_SimMgr");
  ASSERT_GT(at, 0u);
  const size_t close = FindTag(std::vector<uint8_t>(bad.begin() + at + 4, bad.end()), "g_SimMgr") + at + 4;
  ASSERT_GT(close, at);
  std::memmove(&bad[close + 4], &bad[close], CPlayState::kTagSize);
  EXPECT_EQ(m_Play.Load(bad.data()), nullptr);
  // Play values out of range are refused too: area 9 after the player's section.
  bad = buffer;
  const size_t player = FindTag(bad, "g_Player");
  const size_t values = FindTag(std::vector<uint8_t>(bad.begin() + player + 4, bad.end()), "g_Player") + player + 4 +
                        CPlayState::kTagSize;
  bad[values + 8] = 9;
  EXPECT_EQ(m_Play.Load(bad.data()), nullptr);
  // The unchanged buffer still loads.
  EXPECT_NE(m_Play.Load(buffer.data()), nullptr);
}

TEST_F(SavedGame, SavingRewritesOnlyTheCurrentAreasSlot) {
  std::vector<uint8_t> buffer(kSaveGameBufferSize, 0x5A);
  g_nCurrentArea = 3;
  ASSERT_NE(m_Play.Save(buffer.data()), nullptr);
  for (int a = 1; a <= 8; ++a) {
    const uint8_t* p = &buffer[kFirstSlot + size_t(a - 1) * kSlot];
    const bool bUntouched = std::all_of(p, p + kSlot, [](uint8_t b) { return b == 0x5A; });
    EXPECT_EQ(bUntouched, a != 3) << "area " << a;
  }
  EXPECT_TRUE(m_Play.ReadAreaSlot(buffer.data(), 3));
  EXPECT_FALSE(m_Play.ReadAreaSlot(buffer.data(), 5));
  EXPECT_FALSE(m_Play.ReadAreaSlot(buffer.data(), 0));
  EXPECT_FALSE(m_Play.ReadAreaSlot(buffer.data(), 9));
  // The version and mode bytes are the save file's; no slot or record reaches them.
  EXPECT_LT(kFirstSlot + 8 * kSlot, kSaveVersionOffset);
}

TEST_F(SavedGame, MutatedSavesLoadOrAreRefusedWithoutHarm) {
  const std::vector<uint8_t> good = SaveNow();
  // The leading fields of every section (where its counts are) and the play values after the
  // player's and the top bar's sections, each pushed to the bounds and beyond, one at a time.
  const int32_t kValues[] = {-1, 201, INT32_MIN};
  const char* names[32];
  const int nSections = CPlayState::GetSectionNames(names, 32);
  std::vector<size_t> fields;
  for (int i = 0; i < nSections; ++i) {
    const size_t at = FindTag(good, names[i]) + CPlayState::kTagSize;
    for (size_t k = 0; k < 4; ++k) fields.push_back(at + 4 * k);
  }
  for (size_t k = 0; k < 40; ++k) fields.push_back(m_nRecordEnd - 4 * (k + 1));
  int nLoaded = 0, nRefused = 0;
  for (size_t at : fields) {
    for (int32_t v : kValues) {
      std::vector<uint8_t> bad = good;
      std::memcpy(&bad[at], &v, 4);
      if (m_Play.Load(bad.data())) {
        ++nLoaded;
        EXPECT_GE(g_Player.GetMoney(), 0);
        EXPECT_LE(g_SimMgr.GetPeopleCount(), CSimMgr::kSlots);
        EXPECT_GE(g_nCurrentArea, 1);
        EXPECT_LE(g_nCurrentArea, 8);
      } else {
        ++nRefused;
      }
      // One frame on what was loaded (or kept); it also lets the replaced sprites go.
      m_Mall.Frame(16, false);
    }
  }
  // Random byte flips over the record and the slots.
  QelSrand(20);
  for (int i = 0; i < 40; ++i) {
    std::vector<uint8_t> bad = good;
    for (int k = 0; k < 8; ++k) bad[size_t(RandomRange(0, int(m_nRecordEnd) - 1))] ^= uint8_t(1 << RandomRange(0, 7));
    if (m_Play.Load(bad.data())) ++nLoaded;
    else ++nRefused;
    m_Play.ReadAreaSlot(bad.data(), 3);
    m_Mall.Frame(16, false);
  }
  EXPECT_GT(nLoaded, 0);
  EXPECT_GT(nRefused, 0);
  // After all that the good save still loads and runs.
  ASSERT_NE(m_Play.Load(good.data()), nullptr);
  for (int i = 0; i < 50; ++i) m_Mall.Frame(20, false);
}

}  // namespace
