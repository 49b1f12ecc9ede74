// JSON text is read with a nesting limit: both readers (the document parser and the fast record
// reader) take text nested as deep as the limit and refuse one level more as malformed, and
// whatever the limit lets through can be walked (read, copied, written, compared, hashed) on an
// eighth of the stack the Windows program's main thread has (2 MiB reserved).

#include "cores/network/responses/responses.h"
#include "models/order_time_model.h"
#include "models/product_model.h"
#include "support/deep_json.h"

#include <gtest/gtest.h>
#include <QThread>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace qzx;

namespace {

constexpr int kLimit = rec::kJsonDepthLimit;

// What each reader makes of the text: "ok", or the first words of its error.
std::string documentVerdict(const std::string& text) {
  try {
    (void)rec::parseJson(text);
    return "ok";
  } catch (const rec::FormatError& e) {
    return std::string(e.what()).substr(0, 16);
  }
}
std::string fastVerdict(const std::string& text) { return rec::JsonText::parse(text) ? "ok" : "refused"; }
std::string recordVerdict(const std::string& text) {
  try {
    (void)rec::fromJsonText<ProductModel>(text);
    return "ok";
  } catch (const rec::FormatError& e) {
    return std::string(e.what()).substr(0, 16);
  }
}

// A product whose open "description" is `text`.
std::string productWith(const std::string& text) {
  return deep_json::replacing(Json{{"id", 3}, {"name", "Lẩu thái"}}, Json::json_pointer("/description"), text);
}

TEST(JsonDepth, BothReadersTakeTextAtTheLimitAndRefuseOneLevelMore) {
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  const std::string brackets(300, '[');
  const Case cases[] = {
      {"arrays at the limit", deep_json::arrays(kLimit), true},
      {"arrays one deeper", deep_json::arrays(kLimit + 1), false},
      {"objects at the limit", deep_json::objects(kLimit), true},
      {"objects one deeper", deep_json::objects(kLimit + 1), false},
      // An empty array or object is a level like any other.
      {"arrays at the limit, the innermost empty", deep_json::arrays(kLimit - 1, "[]"), true},
      {"objects at the limit, the innermost empty", deep_json::objects(kLimit - 1, "{}"), true},
      {"arrays around an empty one, one deeper", deep_json::arrays(kLimit, "[]"), false},
      {"objects around an empty one, one deeper", deep_json::objects(kLimit, "{}"), false},
      {"an empty array one deeper beside a shallow value", deep_json::arrays(kLimit, "[],1"), false},
      {"mixed, one deeper", deep_json::objects(kLimit / 2, deep_json::arrays(kLimit / 2 + 1)), false},
      {"a hundred thousand deep", deep_json::arrays(100000), false},
      {"brackets inside a text do not count", deep_json::arrays(kLimit, "\"" + brackets + "\\\"" + brackets + "\""),
       true},
      {"deep but cut off", deep_json::arrays(100000).substr(0, 150000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(documentVerdict(c.text), c.accepted ? "ok" : "FormatException:");
    EXPECT_EQ(fastVerdict(c.text), c.accepted ? "ok" : "refused");
    // A record's open value, one level below its object, through the record reader's two paths.
    const std::string inner = c.accepted ? deep_json::arrays(kLimit - 1) : c.text;
    EXPECT_EQ(recordVerdict(productWith(inner)), c.accepted ? "ok" : "FormatException:");
  }
  // The refusal says why.
  try {
    rec::parseJson(deep_json::arrays(kLimit + 1));
    ADD_FAILURE() << "no error";
  } catch (const rec::FormatError& e) {
    EXPECT_STREQ(e.what(), "FormatException: JSON nested deeper than 128 levels");
  }
}

// A line whose combo parts are lines with parts, as deep as the limit lets them be: two levels
// a line (its object and its list of parts), the innermost with its printer.
std::string deepestComboChain() {
  const int lines = kLimit / 2;
  std::string text = R"({"id":0,"item_id":1,"name":"Chả giò","quantity":1,"status":1,"printer":{"name":"Bếp"}})";
  for (int i = 1; i < lines; ++i)
    text = R"({"id":)" + std::to_string(i) + R"(,"item_id":1,"name":"Combo","quantity":1,"status":1,"combo_items":[)" +
           text + "]}";
  return text;
}

// A line at its table, whose order calls hold lines at their tables, and so on: four levels a
// line (its table, the table's order calls, an order call, its lines).
std::string deepestTableChain() {
  std::string text = R"({"id":0,"item_id":1,"name":"Nem","quantity":1,"status":1})";
  while (deep_json::depthOf(text) + 4 <= kLimit)
    text = R"({"id":1,"item_id":1,"name":"Nem","quantity":1,"status":1,"table":{"id":2,"name":"Bàn 2",)"
           R"("order_times":[{"id":3,"created_at":"2024-12-06 08:05:00","table_order":{"id":2,"name":"Bàn 2"},)"
           R"("line_items":[)" +
           text + "]}]}}";
  return text;
}

// Runs `work` on a thread of its own with a stack of `bytes`; a walk that needs more ends the
// test program there. The sanitizer build's frames carry red zones: they get four times the room.
void onStackOf(std::size_t bytes, std::function<void()> work) {
#if defined(__SANITIZE_ADDRESS__)
  bytes *= 4;
#endif
  std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
  thread->setStackSize(static_cast<uint>(bytes));
  thread->start();
  ASSERT_TRUE(thread->wait(QDeadlineTimer(60000)));
}

TEST(JsonDepth, EveryWalkOverTheDeepestValuesFitsIn256KiBOfStack) {
  const std::string combo = deepestComboChain();
  const std::string table = deepestTableChain();
  const std::string open = productWith(deep_json::arrays(kLimit - 1));
  ASSERT_EQ(deep_json::depthOf(combo), kLimit);
  ASSERT_GE(deep_json::depthOf(table), kLimit - 3);
  ASSERT_EQ(deep_json::depthOf(open), kLimit);

  // Each walk's verdict, judged once the thread is done.
  std::vector<std::pair<std::string, bool>> walks;
  onStackOf(256 * 1024, [&] {
    for (const auto& [name, text] : {std::pair("combo parts", &combo), std::pair("tables", &table)}) {
      const auto walk = [&, name = std::string(name)](const char* what, bool same) {
        walks.emplace_back(name + ": " + what, same);
      };
      // Read twice, so that nothing is shared and every comparison walks all the way down.
      const LineItemModel fast = rec::fromJsonText<LineItemModel>(*text);
      const Json document = rec::parseJson(*text);
      const LineItemModel read = LineItemModel::fromJson(document);
      const Json copy = document;
      walk("the two readers agree", fast == read);
      walk("hash", qHash(fast) == qHash(read));
      walk("the two writers agree", fast.toJsonText() == rec::dumpJson(read.toJson()).toStdString());
      walk("text form", fast.toString() == read.toString());
      walk("document copy", copy == document && rec::jsonDeepEqual(copy, document));
      walk("document hash", rec::jsonDeepHash(copy) == rec::jsonDeepHash(document));
      walk("document dump", rec::dumpJson(copy).toStdString() == *text);
    }
    const ProductModel a = rec::fromJsonText<ProductModel>(open);
    const ProductModel b = ProductModel::fromJson(rec::parseJson(open));
    walks.emplace_back("open value: the two readers agree", a == b && qHash(a) == qHash(b));
    walks.emplace_back("open value: written and read again", rec::fromJsonText<ProductModel>(a.toJsonText()) == b);
    walks.emplace_back("open value: text form", a.toString() == b.toString());
  });
  ASSERT_EQ(walks.size(), 17u) << "a walk did not end";
  for (const auto& [what, same] : walks) EXPECT_TRUE(same) << what;
}

}  // namespace
