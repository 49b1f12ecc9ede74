#pragma once

// The pieces the return page's boxes share: the green header with its title and count chip (a
// tap on it may select the box's lines) and the scrolling column of rows with its scrollbar
// always shown (the rows draw the 6-high dividers between them).

#include "features/widgets/line_column.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace qzx {

// Accessibility reads the title as its name and the chip ("3", "2/4") as its description.
class FinishBoxHeaderWidget : public QAbstractButton {
  Q_OBJECT
 public:
  FinishBoxHeaderWidget(const QString& title, const QString& chip, QColor chipFill, QColor chipText,
                        QWidget* parent = nullptr);
  QString chip() const { return chip_; }
  void setChip(const QString& chip);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString chip_;
  QColor chipFill_;
  QColor chipText_;
};

// A vertically scrolling column of rows without margins or spacing, its scrollbar shown where
// the rows overflow; the rows are given as a line column's.
class FinishRowsList : public LineColumn {
  Q_OBJECT
 public:
  explicit FinishRowsList(QWidget* parent = nullptr);
};

// The frame of one box: a white card holding a header and a body, with a thin outline.
class FinishBoxFrame : public QWidget {
  Q_OBJECT
 public:
  FinishBoxFrame(QWidget* header, QWidget* body, int preferredWidth, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int preferredWidth_;
};

// Keeps a horizontal list only as wide as its boxes when they are narrower than the space.
QWidget* finishLeftAligned(QWidget* list);

}  // namespace qzx
