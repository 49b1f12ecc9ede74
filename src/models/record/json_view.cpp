#include "models/record/json_view.h"

#include <simdjson.h>

#include <algorithm>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace qzx {

namespace rec {

// The tape layout json_view.h reads.
static_assert(static_cast<char>(JsonView::Kind::Null) == static_cast<char>(simdjson::internal::tape_type::NULL_VALUE));
static_assert(static_cast<char>(JsonView::Kind::True) == static_cast<char>(simdjson::internal::tape_type::TRUE_VALUE));
static_assert(static_cast<char>(JsonView::Kind::False) ==
              static_cast<char>(simdjson::internal::tape_type::FALSE_VALUE));
static_assert(static_cast<char>(JsonView::Kind::Int) == static_cast<char>(simdjson::internal::tape_type::INT64));
static_assert(static_cast<char>(JsonView::Kind::Unsigned) == static_cast<char>(simdjson::internal::tape_type::UINT64));
static_assert(static_cast<char>(JsonView::Kind::Double) == static_cast<char>(simdjson::internal::tape_type::DOUBLE));
static_assert(static_cast<char>(JsonView::Kind::String) == static_cast<char>(simdjson::internal::tape_type::STRING));
static_assert(static_cast<char>(JsonView::Kind::Array) ==
              static_cast<char>(simdjson::internal::tape_type::START_ARRAY));
static_assert(static_cast<char>(JsonView::Kind::Object) ==
              static_cast<char>(simdjson::internal::tape_type::START_OBJECT));
static_assert(simdjson::internal::JSON_VALUE_MASK == 0x00FFFFFFFFFFFFFFULL);
static_assert(simdjson::internal::JSON_COUNT_MASK == 0xFFFFFF);

namespace {

QString decoded(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The texts of one parse, by their bytes (which live in the parser's string buffer until the
// next parse): open addressing over a power-of-two table, emptied after each parse.
class TextPool {
 public:
  QString get(std::string_view utf8) {
    if (utf8.size() > kLongest) return decoded(utf8);  // long texts (notes) seldom repeat
    if (slots_.empty()) slots_.resize(1024);
    const std::size_t hash = std::hash<std::string_view>{}(utf8);
    std::size_t i = find(hash, utf8);
    if (slots_[i].used) return slots_[i].value;
    QString value = decoded(utf8);
    if ((taken_.size() + 1) * 2 > slots_.size()) {
      if (slots_.size() >= kMostSlots) return value;
      grow();
      i = find(hash, utf8);
    }
    slots_[i] = Slot{hash, utf8, value, true};
    taken_.push_back(i);
    return value;
  }

  void clear() {
    for (const std::size_t i : taken_) slots_[i] = Slot{};
    taken_.clear();
  }

 private:
  static constexpr std::size_t kLongest = 96;
  static constexpr std::size_t kMostSlots = std::size_t{1} << 18;
  struct Slot {
    std::size_t hash = 0;
    std::string_view key;
    QString value;
    bool used = false;
  };

  std::size_t find(std::size_t hash, std::string_view key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].used && !(slots_[i].hash == hash && slots_[i].key == key)) i = (i + 1) & mask;
    return i;
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    std::vector<std::size_t> taken;
    taken.reserve(taken_.size());
    for (const std::size_t i : taken_) {
      const std::size_t at = find(old[i].hash, old[i].key);
      slots_[at] = std::move(old[i]);
      taken.push_back(at);
    }
    taken_.swap(taken);
  }

  std::vector<Slot> slots_;
  std::vector<std::size_t> taken_;
};

}  // namespace

struct JsonText::Parser {
  simdjson::dom::parser parser;
  std::unique_ptr<simdjson::dom::parser> atTheLimit;  // made for the first text that needs it
  simdjson::dom::document document;
  std::vector<char> padded;  // the text with the zeroed tail the parser reads past its end
  TextPool texts;
};

namespace {

// One parser kept per thread for the next text; a reader of a text that starts another meanwhile
// gets a parser of its own.
thread_local std::unique_ptr<JsonText::Parser> spareParser;
// The parse whose texts are being read on this thread.
thread_local JsonText::Parser* currentParser = nullptr;

// simdjson counts the root as a level of its own and does not count an empty array or object at
// all. Given the document reader's limit as its own, it takes every text that reader takes except
// those whose non-empty arrays and objects reach the limit itself (a line of 128 levels around a
// number); a parser allowed one level more then takes those, once the whole nesting, empty
// containers counted, is known to stay within the limit. Both keep their depth when they grow.
void allocate(simdjson::dom::parser& parser, std::size_t maxDepth) {
  if (parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, maxDepth) != simdjson::SUCCESS)
    throw std::bad_alloc();
}

std::unique_ptr<JsonText::Parser> newParser() {
  auto parser = std::make_unique<JsonText::Parser>();
  allocate(parser->parser, kJsonDepthLimit);
  return parser;
}


}  // namespace

int nestingOf(std::string_view utf8) {
  int depth = 0;
  int most = 0;
  bool inString = false;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      most = std::max(most, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return most;
}

std::optional<JsonText> JsonText::parse(std::string_view utf8) {
  std::unique_ptr<Parser> parser = std::move(spareParser);
  if (!parser) parser = newParser();
  // A kept buffer, so a text of the size of the last one costs one copy and no new pages.
  if (parser->padded.size() < utf8.size() + simdjson::SIMDJSON_PADDING)
    parser->padded.resize(utf8.size() + utf8.size() / 8 + simdjson::SIMDJSON_PADDING);
  std::memcpy(parser->padded.data(), utf8.data(), utf8.size());
  std::memset(parser->padded.data() + utf8.size(), 0, simdjson::SIMDJSON_PADDING);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(parser->padded.data());
  const auto parseCopy = [&] {
    simdjson::error_code error =
        parser->parser.parse_into_document(parser->document, bytes, utf8.size(), false).error();
    // The rare text the first parser finds too deep: the second checks its syntax.
    if (error == simdjson::DEPTH_ERROR && nestingOf(utf8) <= kJsonDepthLimit) {
      if (!parser->atTheLimit) {
        parser->atTheLimit = std::make_unique<simdjson::dom::parser>();
        allocate(*parser->atTheLimit, kJsonDepthLimit + 1);
      }
      error = parser->atTheLimit->parse_into_document(parser->document, bytes, utf8.size(), false).error();
    }
    return error;
  };
  simdjson::error_code error = parseCopy();
  // This parser refuses the escape of a lone surrogate, which the document reader takes as
  // \ufffd: a refused text that holds one is parsed again with them so written. Looking for them
  // only then costs the common text nothing.
  if (error != simdjson::SUCCESS) {
    if (const std::size_t lone = findLoneSurrogate(utf8); lone != std::string_view::npos) {
      replaceLoneSurrogates(parser->padded.data(), utf8.size(), lone);
      error = parseCopy();
    }
  }
  if (error != simdjson::SUCCESS) {
    spareParser = std::move(parser);
    return std::nullopt;
  }
  JsonText text(std::move(parser));
  text.outer_ = std::exchange(currentParser, text.parser_.get());
  const auto& document = text.parser_->document;
  // The root word comes first on the tape, the value follows it.
  text.root_ = JsonView(document.tape.get(), document.string_buf.get(), 1);
  return text;
}

JsonText::JsonText(std::unique_ptr<Parser> parser) : parser_(std::move(parser)) {}
JsonText::JsonText(JsonText&& other) noexcept
    : parser_(std::move(other.parser_)), root_(other.root_), outer_(other.outer_) {}

JsonText::~JsonText() {
  if (!parser_) return;
  parser_->texts.clear();
  if (currentParser == parser_.get()) currentParser = outer_;
  if (!spareParser) spareParser = std::move(parser_);
}

QString JsonText::text(std::string_view utf8) { return currentParser ? currentParser->texts.get(utf8) : decoded(utf8); }

const char* typeName(const JsonView& value) {
  switch (value.kind()) {
    case JsonView::Kind::Null:
      return "Null";
    case JsonView::Kind::True:
    case JsonView::Kind::False:
      return "bool";
    case JsonView::Kind::Int:
    case JsonView::Kind::Unsigned:
      return "int";
    case JsonView::Kind::Double:
      return "double";
    case JsonView::Kind::String:
      return "String";
    case JsonView::Kind::Array:
      return "List<dynamic>";
    case JsonView::Kind::Object:
      return "_Map<String, dynamic>";
  }
  return "Object";
}

void throwTypeError(const JsonView& found, const char* expected, const char* key) {
  throwTypeErrorNamed(typeName(found), expected, key);
}

Json toDocument(const JsonView& value) {
  switch (value.kind()) {
    case JsonView::Kind::Null:
      return Json(nullptr);
    case JsonView::Kind::True:
      return Json(true);
    case JsonView::Kind::False:
      return Json(false);
    case JsonView::Kind::Int: {
      // The document parser types every integer written without a sign as unsigned.
      const std::int64_t v = value.intValue();
      return v >= 0 ? Json(static_cast<std::uint64_t>(v)) : Json(v);
    }
    case JsonView::Kind::Unsigned:
      return Json(value.unsignedValue());
    case JsonView::Kind::Double:
      return Json(value.numberValue());
    case JsonView::Kind::String:
      return Json(std::string(value.string()));
    case JsonView::Kind::Array: {
      Json out = Json::array();
      value.forEachElement([&](const JsonView& element) { out.push_back(toDocument(element)); });
      return out;
    }
    case JsonView::Kind::Object: {
      Json out = Json::object();
      value.forEachMember(
          [&](std::string_view key, const JsonView& member) { out[std::string(key)] = toDocument(member); });
      return out;
    }
  }
  return Json(nullptr);
}

}  // namespace rec

}  // namespace qzx
