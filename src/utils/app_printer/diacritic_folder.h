#pragma once

#include <QString>

namespace qzx {

// Turns Vietnamese letters into their plain ASCII letter, so ticket texts fit the printer's
// Latin-1 code page. The text is brought to NFC first, so a letter typed decomposed (a base letter
// and combining marks) folds as its precomposed form does; every other character passes as NFC
// has it.
class DiacriticFolder {
 public:
  static QString fold(const QString& text);
};

}  // namespace qzx
