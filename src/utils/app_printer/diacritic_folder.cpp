#include "utils/app_printer/diacritic_folder.h"

#include <QHash>

#include <array>
#include <utility>

namespace qzx {

namespace {

// The fourteen groups, in the order they are applied: lower case, then its upper case.
// Each group's letters are distinct from every other group's, so one table lookup per
// character gives the same result as fourteen passes.
const QHash<char16_t, char16_t>& table() {
  static const QHash<char16_t, char16_t> map = [] {
    const std::array<std::pair<const char16_t*, char16_t>, 7> lower = {{
        {u"àáạảãâầấậẩẫăằắặẳẵ", u'a'},
        {u"èéẹẻẽêềếệểễ", u'e'},
        {u"òóọỏõôồốộổỗơờớợởỡ", u'o'},
        {u"ùúụủũưừứựửữ", u'u'},
        {u"ìíịỉĩ", u'i'},
        {u"đ", u'd'},
        {u"ỳýỵỷỹ", u'y'},
    }};
    QHash<char16_t, char16_t> m;
    for (const auto& [letters, plain] : lower) {
      for (const char16_t* p = letters; *p; ++p) {
        m.insert(*p, plain);
        m.insert(QChar(*p).toUpper().unicode(), QChar(plain).toUpper().unicode());
      }
    }
    return m;
  }();
  return map;
}

}  // namespace

QString DiacriticFolder::fold(const QString& text) {
  const auto& map = table();
  // A letter typed as its base and combining marks is the precomposed letter the table holds.
  QString out = text.normalized(QString::NormalizationForm_C);
  for (QChar& c : out) {
    if (c.unicode() < 0xC0) continue;  // ASCII and the lower Latin-1 block hold no such letter
    if (auto it = map.constFind(c.unicode()); it != map.constEnd()) c = QChar(*it);
  }
  return out;
}

}  // namespace qzx
