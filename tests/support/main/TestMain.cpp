// Main of every test program: tests run headless (SDL's dummy drivers) and find the source and
// build trees through the environment, whether started by ctest or by hand.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("VENDARO_SOURCE_DIR", VENDARO_SOURCE_DIR, 0);
  setenv("VENDARO_BINARY_DIR", VENDARO_BINARY_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
