// Shared main of the test executables: one QApplication for the whole binary, offscreen unless
// the environment names a platform (test discovery runs the binary without the test environment).
// What the tests' run made ends before the QApplication goes, as the program's does.

#include "cores/services/run_scope.h"

#include <QApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>


int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  qzx::RunScope::end();
  return failed;
}
