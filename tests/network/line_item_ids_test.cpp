/*
 * Tests how a line-item id map is turned into ids and used to pick lines. A key whose value is
 * "[]" names itself, and any other key names the ids in its list text instead, in map order. Given
 * lines are kept, in their given order, when their id is named. The tests also check that a value
 * that is no list fails, and that setting a key again keeps its position.
 */
#include "models/line_item_ids_api_utils.h"

#include <gtest/gtest.h>

using namespace qzx;

namespace {

LineItemModel lineWithId(qint64 id) {
  LineItemModel l;
  l.id = id;
  return l;
}

}  // namespace

TEST(LineItemIdsApiUtils, NamedIdsFollowTheMapOrder) {
  const LineItemIdMap map{{"11", "[]"}, {"30", "[31, 32]"}, {"12", "[]"}, {"40", "[\"41\"]"}};
  EXPECT_EQ(LineItemIdsApiUtils::_getIdByMap(map), QStringList({"11", "31", "32", "12", "41"}));
}

TEST(LineItemIdsApiUtils, KeepsTheGivenLinesTheMapNamesInTheirOwnOrder) {
  struct Case {
    const char* name;
    LineItemIdMap map;
    QList<qint64> lines;
    QList<qint64> kept;
  };
  const Case cases[] = {
      {"plain and combo parts", {{"11", "[]"}, {"30", "[31, 32]"}}, {32, 11, 30, 99, 31}, {32, 11, 31}},
      {"a combo's own id is not named", {{"30", "[31]"}}, {30, 31}, {31}},
      {"empty map", {}, {1, 2}, {}},
      {"no lines", {{"1", "[]"}}, {}, {}},
      {"duplicates stay", {{"5", "[]"}}, {5, 5}, {5, 5}},
  };
  for (const Case& c : cases) {
    QList<LineItemModel> lines;
    for (const qint64 id : c.lines) lines << lineWithId(id);
    EXPECT_EQ(idsOf(LineItemIdsApiUtils::consistencyLineItemData(lines, c.map)), c.kept) << c.name;
  }
}

TEST(LineItemIdsApiUtils, AValueThatIsNoListFails) {
  EXPECT_ANY_THROW(LineItemIdsApiUtils::_getIdByMap(LineItemIdMap{{"1", "{}"}}));
  EXPECT_ANY_THROW(LineItemIdsApiUtils::_getIdByMap(LineItemIdMap{{"1", "31, 32"}}));
}

TEST(LineItemIdMap, SettingAKeyAgainReplacesItsValueInPlace) {
  LineItemIdMap map;
  map.set("30", "[]");
  map.set("11", "[]");
  map.set("30", "[31, 32]");
  ASSERT_EQ(map.size(), 2);
  EXPECT_EQ(map.entries()[0], qMakePair(QString("30"), QString("[31, 32]")));
  // Key 30 stays first after its value is replaced, so the dump follows insertion order rather
  // than sorted keys.
  EXPECT_EQ(map.toJson().dump(), R"({"30":"[31, 32]","11":"[]"})");
}
