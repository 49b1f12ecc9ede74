#pragma once

#include <QString>

namespace qzx {

// Turns precomposed Vietnamese letters into their plain ASCII letter, so ticket texts fit the
// printer's Latin-1 code page. Every other character passes unchanged.
class DiacriticFolder {
 public:
  static QString fold(const QString& text);
};

}  // namespace qzx
