// Test main for the programs that need no Qt.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  testsupport::SetUpPrivateEnvironment();
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
