#pragma once

// The labels and tool tips of the screens. What they show often comes from outside the program
// (dish, table and staff names, notes, printer names, the settings file, what a user typed), and a
// plain QLabel or tool tip reads a text that looks like markup as HTML: it would load the images
// it names and lay out the tables it nests. Every label is made here and shows its text letter
// for letter (which is also what accessibility reads of a plain label). The build refuses labels
// and tool tips made anywhere else.

#include <QLabel>
#include <QString>

class QAbstractButton;

namespace qzx {

class AppLabel : public QLabel {
  Q_OBJECT
 public:
  // Shows the text as it is.
  explicit AppLabel(const QString& text = QString(), QWidget* parent = nullptr);
  // A label of the program's own markup; every part from outside goes in through toHtmlEscaped().
  static AppLabel* rich(const QString& html, QWidget* parent = nullptr);
};

// Sets the widget's tool tip, shown letter for letter; toolTip() keeps the text as given.
void setPlainToolTip(QWidget* widget, const QString& text);

// A button reads its text as marked: the letter after a '&' is its Alt shortcut, drawn underlined,
// and accessibility leaves the '&' out (a dish "Gà &Xôi" would be pressed by Alt+X and read
// "Gà Xôi"). setPlainButtonText gives the button a text from outside with each '&' doubled, which
// Qt takes as no shortcut and draws and reads as one '&', and names the button with the text as it
// is. A button that paints its own text draws plainButtonText(), the text as given.
void setPlainButtonText(QAbstractButton* button, const QString& text);
QString plainButtonText(const QAbstractButton* button);

}  // namespace qzx
