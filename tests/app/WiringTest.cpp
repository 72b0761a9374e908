// The application's wiring: the simulation reports to the play screen once it is installed.
#include <gtest/gtest.h>

#include "game/app/Wiring.h"
#include "game/sim/PlayPresentation.h"

TEST(Wiring, InstallsThePlayScreenForTheSimulation) {
  ASSERT_EQ(GetPlayPresentation(), nullptr);
  WireSubsystems();
  IPlayPresentation* pPresentation = GetPlayPresentation();
  ASSERT_TRUE(pPresentation);
  EXPECT_FALSE(pPresentation->IsMenuOpen());
  WireSubsystems();
  EXPECT_EQ(GetPlayPresentation(), pPresentation);
  UnwireSubsystems();
  EXPECT_EQ(GetPlayPresentation(), nullptr);
}
