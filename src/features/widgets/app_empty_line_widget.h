/*
 * Declares the one-row empty notice: an icon and a message, centred on a line.
 */
#pragma once

#include <QString>
#include <QWidget>

namespace qzx {

class AppEmptyLineWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AppEmptyLineWidget(const QString& message, QWidget* parent = nullptr);
};

}  // namespace qzx
