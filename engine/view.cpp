/*
 * A widget that hosts one content widget filling it, paints its background and counts frames,
 * emitting frameDrawn once per frame, and placed when it gains a parent.
 */
#include "engine/view.h"

#include <QEvent>
#include <QPainter>

namespace qzx::engine {

View::View(QSize size) {
  resize(size);
  setFocusPolicy(Qt::StrongFocus);
}

void View::setContent(QWidget* content) {
  // Same widget again: returning here keeps it from being deleted below.
  if (content_ == content) return;
  if (content_) delete content_.data();
  content_ = content;
  if (!content_) return;
  content_->setParent(this);
  content_->setGeometry(rect());
  content_->show();
  setFocusProxy(content_);
  update();
}

void View::drawFrame() {
  // drawing_ keeps paintEvent from counting the frame; drawFrame counts it once itself afterwards,
  // whether it painted or grabbed.
  drawing_ = true;
  if (isVisible()) {
    repaint();
  } else {
    // Not on screen yet: render into an image so layout and painting happen as for a visible frame.
    (void)grab();
  }
  drawing_ = false;
  noteFrame();
}

void View::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!drawing_) noteFrame();
}

void View::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (content_) content_->setGeometry(rect());
}

bool View::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::ParentChange && parentWidget()) emit placed();
  return handled;
}

void View::noteFrame() {
  ++framesDrawn_;
  emit frameDrawn();
}

}  // namespace qzx::engine
