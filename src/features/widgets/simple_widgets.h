#pragma once

// Small shared pieces: the quantity badge, the note line, the icon button, spacers and the
// section title.

#include "features/theme/app_icons.h"
#include "features/widgets/filled_button.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

namespace qzx {

// A circular badge holding a number in the bold style.
class ItemQuantityWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ItemQuantityWidget(qint64 quantity, QWidget* parent = nullptr);
  qint64 quantity() const { return quantity_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qint64 quantity_;
};

class BuilderWidget {
 public:
  // Nothing (null) for an empty note; otherwise the note in the regular style, in orange.
  static QWidget* buildNoteForItem(const QString& note);
};

// A button of the given height whose icon and label are scaled down to fit.
class ButtonWithIconWidget : public FilledButton {
  Q_OBJECT
 public:
  ButtonWithIconWidget(std::function<void()> action, const QString& label, std::optional<QColor> background,
                       std::optional<QColor> content, std::optional<double> heightUnits, AppIcon icon,
                       QWidget* parent = nullptr);
};

// Empty space of a size in logical pixels: a square, a height, a width.
class Gap : public QWidget {
  Q_OBJECT
 public:
  explicit Gap(int size, QWidget* parent = nullptr);
};
class GapH : public QWidget {
  Q_OBJECT
 public:
  explicit GapH(int height, QWidget* parent = nullptr);
};
class GapW : public QWidget {
  Q_OBJECT
 public:
  explicit GapW(int width, QWidget* parent = nullptr);
};

// A section title in bold.
class TitleSimpleWidget : public QLabel {
  Q_OBJECT
 public:
  explicit TitleSimpleWidget(const QString& title, QWidget* parent = nullptr);
};

}  // namespace qzx
