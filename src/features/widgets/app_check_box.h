#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

class QPainter;

namespace qzx {

// A check box with a big box before its label; the whole line is the touch target.
class AppCheckBox : public QAbstractButton {
  Q_OBJECT
 public:
  explicit AppCheckBox(const QString& label, QWidget* parent = nullptr);

  // The box alone, for rows that draw their own content beside it.
  static void paintBox(QPainter& painter, const QRect& box, bool checked, qreal devicePixelRatio);
  static int boxSide();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qzx
