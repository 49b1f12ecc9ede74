#pragma once

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace qzx {

// Shows one child at a time. The child it replaces is hidden at once and deleted on the event loop,
// since a replacement is often asked for from inside that child's own button or callback.
class SwitchBox : public QWidget {
  Q_OBJECT
 public:
  explicit SwitchBox(QWidget* parent = nullptr) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
  }

  void setContent(QWidget* content) {
    if (current_ == content) return;
    if (QWidget* old = current_.data()) {
      layout_->removeWidget(old);
      old->hide();
      old->deleteLater();
    }
    current_ = content;
    if (content) {
      layout_->addWidget(content);
      content->show();
    }
  }
  QWidget* content() const { return current_; }

 private:
  QVBoxLayout* layout_;
  QPointer<QWidget> current_;
};

}  // namespace qzx
