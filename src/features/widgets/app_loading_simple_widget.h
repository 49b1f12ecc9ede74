/*
 * Declares the loading placeholder: a spinner above a message.
 */
#pragma once

#include <QString>
#include <QWidget>

namespace qzx {

class AppLoadingSimpleWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AppLoadingSimpleWidget(const QString& message, QWidget* parent = nullptr);
};

}  // namespace qzx
