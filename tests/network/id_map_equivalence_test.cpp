// The status update's id map, built through an index, and its reading back without a JSON
// document where the text allows, give exactly what the literal versions gave.

#include "cores/network/repositories/line_item_repository.h"
#include "support/reference_selection.h"

#include <gtest/gtest.h>

#include <random>

using namespace qzx;

namespace {

// The outcome of reading the ids of a map: the ids, or the error's text.
struct IdReading {
  QStringList ids;
  std::string error;
  bool operator==(const IdReading&) const = default;
};

template <class Read>
IdReading readingOf(Read read) {
  try {
    return {read(), {}};
  } catch (const std::exception& e) {
    return {{}, e.what()};
  }
}

ReferenceSelection::IdMapEntries entriesOf(const LineItemIdMap& map) {
  ReferenceSelection::IdMapEntries entries;
  for (const auto& entry : map.entries()) entries << entry;
  return entries;
}

}  // namespace

TEST(IdMapEquivalence, RandomSendsBuildTheSameMapAndNameTheSameLines) {
  std::mt19937 engine(5);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); };
  int combosReplacingPlainLines = 0;
  for (int round = 0; round < 2000; ++round) {
    // Small pools: repeated ids, parents shared by parts far apart, a parent equal to a plain line's id.
    QList<LineItemModel> lines;
    const int count = below(40);
    for (int i = 0; i < count; ++i) {
      LineItemModel line;
      line.id = 1 + below(30);
      line.itemId = 100 + below(5);
      if (below(3) == 0) line.parentId = 1 + below(30);
      lines << line;
    }
    const LineItemIdMap map = LineItemRepository::buildIdMap(lines);
    const ReferenceSelection::IdMapEntries expected = ReferenceSelection::buildIdMap(lines);
    ASSERT_EQ(entriesOf(map), expected) << "round " << round;
    for (const auto& [key, value] : expected) ASSERT_EQ(map.value(key), std::optional<QString>(value));
    Json written = Json::object();  // as the object's own insertion writes it
    for (const auto& [key, value] : expected) written[key.toStdString()] = value.toStdString();
    ASSERT_EQ(map.toJson().dump(), written.dump());
    EXPECT_FALSE(map.value(QStringLiteral("999")).has_value());

    ASSERT_EQ(idsOf(LineItemIdsApiUtils::consistencyLineItemData(lines, map)),
              idsOf(ReferenceSelection::consistencyLineItemData(lines, expected)))
        << "round " << round;
    for (const auto& line : lines)
      if (!line.parentId && map.value(QString::number(line.id)) != QStringLiteral("[]")) ++combosReplacingPlainLines;
  }
  EXPECT_GT(combosReplacingPlainLines, 0) << "a combo entry must replace a plain line's entry now and then";
}

TEST(IdMapEquivalence, EveryListTextReadsAsTheJsonReaderReadsIt) {
  // The texts the server's map could hold: the written forms, blanks, and everything the plain
  // reading must leave to the JSON reader.
  const QString texts[] = {
      "[]",
      "[ ]",
      " [ ] ",
      "[\n]",
      "[31, 32]",
      "[31,32]",
      "[ 31 ,\t32 ]\r\n",
      "[0]",
      "[7]",
      "[123456789012345678]",
      "[1234567890123456789]",
      "[12345678901234567890]",
      "[18446744073709551616]",
      "[01]",
      "[00]",
      "[-1]",
      "[-0]",
      "[+1]",
      "[1.0]",
      "[1.5]",
      "[1e3]",
      "[1E3]",
      "[\"41\", \"42\"]",
      "[\"\"]",
      "[true]",
      "[null]",
      "[[1]]",
      "[{}]",
      "{}",
      "\"[]\"",
      "",
      " ",
      "31, 32",
      "[1,]",
      "[,1]",
      "[1 2]",
      "[1",
      "1]",
      "[]]",
      "[] []",
      "[1]x",
      "x[1]",
      "[٣]",
      "[\xEF\xBB\xBF"
      "1]",
      "\xEF\xBB\xBF"
      "[1]",
      "[1,\"a\",2]",
  };
  int throwing = 0;
  for (const QString& text : texts) {
    for (const QString& other : {QStringLiteral("[]"), QStringLiteral("[5, 6]")}) {
      const LineItemIdMap map{{"9", text}, {"10", other}};
      const IdReading expected = readingOf([&] { return ReferenceSelection::getIdByMap(entriesOf(map)); });
      EXPECT_EQ(readingOf([&] { return LineItemIdsApiUtils::_getIdByMap(map); }), expected)
          << text.toStdString() << " -> " << expected.ids.join(',').toStdString() << expected.error;
      if (!expected.error.empty()) ++throwing;
    }
  }
  EXPECT_GT(throwing, 0);
}
