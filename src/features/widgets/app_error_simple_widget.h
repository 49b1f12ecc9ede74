/*
 * Declares the error placeholder: a message with a retry button under it.
 */
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace qzx {

class AppErrorSimpleWidget : public QWidget {
  Q_OBJECT
 public:
  AppErrorSimpleWidget(std::function<void()> retry, const QString& message, QWidget* parent = nullptr);
};

}  // namespace qzx
