// Test main for the programs that drive Qt: one QApplication on the offscreen platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  testsupport::SetUpPrivateEnvironment();
  testing::InitGoogleMock(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
