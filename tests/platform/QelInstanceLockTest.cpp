/*
 * Checks that a lock file admits one holder at a time, even within one process, and is free again
 * after release.
 */
#include <gtest/gtest.h>

#include "platform/QelInstanceLock.h"
#include "tests/support/TempFolder.h"

TEST(InstanceLock, ASecondLockFailsUntilTheFirstIsReleased) {
  TempFolder dir;
  std::string name = dir / "Vendaro.lock";
  CQelInstanceLock first;
  ASSERT_EQ(first.Acquire(name.c_str()), QelLockResult::Acquired);
  EXPECT_TRUE(first.IsHeld());
  {
    CQelInstanceLock second;
    EXPECT_EQ(second.Acquire(name.c_str()), QelLockResult::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
  }
  first.Release();
  CQelInstanceLock third;
  EXPECT_EQ(third.Acquire(name.c_str()), QelLockResult::Acquired);
  CQelInstanceLock nowhere;
  // The parent folder is missing, which must not be mistaken for a lock held elsewhere.
  EXPECT_EQ(nowhere.Acquire((dir / "missing/Vendaro.lock").c_str()), QelLockResult::Failed);
}
