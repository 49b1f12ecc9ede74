#pragma once

// Outside texts that look like markup, in the forms a screen reading them as HTML would act on:
// tags (bold), an image read from a FIFO that nobody writes (the read never returns), and tables
// nested 16 deep (a freeze of tens of seconds) and 5,000 deep (a crash). A screen built on them
// must show every letter as it is, and go on.

#include "models/record/json_value.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace qzx::markup_texts {

class MarkupTexts {
 public:
  // Makes the FIFO in this folder.
  explicit MarkupTexts(const QString& folder);
  QString fifo() const { return fifo_; }

  // A name as markup: in bold, followed by the image of the FIFO.
  QString name(const QString& text) const;
  // A note as markup: the text inside tables nested `depth` deep.
  static QString nested(const QString& text, int depth);

  // The server's answer with every text from outside marked: names, units, titles, staff and
  // contact texts as name(), the lines' notes and the addresses nested 16 deep, the order calls'
  // notes 5,000 deep.
  Json marked(const Json& answer) const;

 private:
  QString fifo_;
};

// Holds that root shows each of these texts letter for letter: an element read through
// QAccessible says it as it is, and the recorded paint draws it from its first letter, tags
// included (where the room ends, a text may be cut short or end in "…"); and that every label
// below root draws its own text as it is, as far as it has room (the program's rich labels
// aside).
::testing::AssertionResult showsLiterally(QWidget* root, const QStringList& texts);

// A screen of a test's table: how to open it (its root, or none when it did not open) and texts
// from outside that it shows.
struct Screen {
  const char* name;
  std::function<QWidget*()> open;
  QStringList shows;
};
// Opens the screens in order and expects each to show its texts letter for letter; `after` runs
// after each (to keep a screenshot, to close a dialog).
void expectEachShowsLiterally(const QList<Screen>& screens, const std::function<void(const Screen&)>& after = {});

}  // namespace qzx::markup_texts
