#pragma once

// Short notices over the whole application: one at a time, a new one replaces the one showing.

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace qzx {

class NoticeOverlay : public QObject {
  Q_OBJECT
 public:
  enum class Placement {
    bottom,    // across the bottom edge
    topRight,  // a card at the top right of a band 100 units high
  };

  // The layer lives on `host` and keeps its notices above everything in it.
  explicit NoticeOverlay(QWidget* host);

  // The layer of the window that holds place; made on that window when it has none.
  static NoticeOverlay* of(QWidget* place);

  void show(QWidget* notice, Placement placement, std::chrono::milliseconds duration);
  void hideCurrent();
  QWidget* current() const { return current_; }

 signals:
  // Each notice as it appears, for whoever keeps what was said after the notice has gone.
  void shown(QWidget* notice);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QPointer<QWidget> host_;
  QPointer<QWidget> current_;
  Placement placement_ = Placement::bottom;
  QTimer timer_;
};

// The warning card of a kind: 1 a new cancel request, 2 dishes that need a location.
class WarringSnackBarWidget : public QWidget {
  Q_OBJECT
 public:
  explicit WarringSnackBarWidget(int kind, QWidget* parent = nullptr);
  int kind() const { return kind_; }
  QString text() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int kind_;
  bool played_ = false;
  QLabel* label_ = nullptr;
};

// The one-second success notice in the accent colour.
void showDoneSnackBar(QWidget* place, const QString& text);
// The floating warning notice of a kind, which also plays its sound once.
void showWarringSnackBar(QWidget* place, int kind);

}  // namespace qzx
