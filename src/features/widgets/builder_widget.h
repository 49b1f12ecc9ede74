#pragma once

#include <QString>

class QWidget;

namespace qzx {

class BuilderWidget {
 public:
  // Nothing (null) for an empty note; otherwise the note in the regular style, in orange.
  static QWidget* buildNoteForItem(const QString& note);
};

}  // namespace qzx
