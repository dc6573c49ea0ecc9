// The window tests' entry point: boots like the executable, then runs like gtest_main, except
// that a run whose GL tests all skipped for want of an OpenGL 3.3 context exits with 77, which
// ctest reports as skipped.
#include <gtest/gtest.h>

#include "app/boot/Boot.h"
#include "tests/app/window/GlTestSupport.h"

int main(int argc, char** argv) {
  vesper::Boot();
  testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  if (rc == 0 && vesper::testkit::GlMissing()) return 77;
  return rc;
}
