#pragma once

#include "engine/export.h"

#include <QPointer>
#include <QWidget>

namespace qzx::engine {

// The engine's view: the one widget the host places in its window. The application's root widget
// fills it.
class QZX_ENGINE_API View : public QWidget {
  Q_OBJECT

 public:
  explicit View(QSize size);

  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  // Frames drawn so far, hidden renders included.
  qint64 framesDrawn() const { return framesDrawn_; }
  // Draws one frame now: a repaint when visible, a render into an image when hidden.
  void drawFrame();

 signals:
  void frameDrawn();
  // The view was placed into another widget (the host's window).
  void placed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void noteFrame();

  QPointer<QWidget> content_;
  qint64 framesDrawn_ = 0;
  bool drawing_ = false;
};

}  // namespace qzx::engine
