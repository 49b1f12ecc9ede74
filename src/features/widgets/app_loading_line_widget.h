/*
 * Declares the one-row loading notice: a spinner beside a message.
 */
#pragma once

#include <QString>
#include <QWidget>

namespace qzx {

class AppLoadingLineWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AppLoadingLineWidget(const QString& message, QWidget* parent = nullptr);
};

}  // namespace qzx
