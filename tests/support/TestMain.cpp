// The unit tests' entry point: boots like the executable (every module and script verb
// registered once), then runs the tests.
#include <gtest/gtest.h>

#include "app/boot/Boot.h"

int main(int argc, char** argv) {
  vesper::Boot();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
