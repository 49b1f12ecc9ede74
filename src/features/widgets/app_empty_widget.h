/*
 * Declares the empty-content placeholder: the empty image above a message.
 */
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

namespace qzx {

class AppEmptyWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AppEmptyWidget(std::optional<QString> message = std::nullopt, QWidget* parent = nullptr);
  QString message() const { return message_; }
  QSize sizeHint() const override;
  // A 1×1 least size lets layouts squeeze the widget freely; paintEvent scales the drawing down to
  // whatever space it gets.
  QSize minimumSizeHint() const override { return {1, 1}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString message_;
  QPixmap image_;
};

}  // namespace qzx
