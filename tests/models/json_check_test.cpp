// nlohmann's own checks are on in every build (models/record/json.h): a read the library leaves
// undefined ends the program at once and says which check failed, instead of reading past the
// end of an object and failing somewhere else, or not at all.

#include "models/record/json_value.h"

#include <gtest/gtest.h>

using namespace qzx;

TEST(JsonCheckDeathTest, AnAbsentMemberReadOnAConstObjectEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the test program runs Qt's threads
  const Json update{{"line_item_ids", {{"7001", "[]"}}}, {"status", 6}};
  EXPECT_DEATH(static_cast<void>(update["kitchens"]), R"(json\.hpp:[0-9]+: JSON_ASSERT failed: it != .*end\(\))");
  // A member that is there reads as before.
  EXPECT_EQ(update["status"], 6);
}
