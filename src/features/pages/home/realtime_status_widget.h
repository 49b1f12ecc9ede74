#pragma once

#include <QAbstractButton>

namespace qzx {

class ProviderContainer;

// The real-time channel's badge in the shell's title bar: a green dot while the channel is up, a
// red minus sign while it is down. A tap on the red badge opens the channel, unless a reconnect
// is already pending.
class RealTimeStatusWidget : public QAbstractButton {
  Q_OBJECT
 public:
  explicit RealTimeStatusWidget(ProviderContainer& container, QWidget* parent = nullptr);

  bool showsConnected() const { return connected_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ProviderContainer& container_;
  bool connected_ = false;
  bool reconnectPending_ = false;
};

}  // namespace qzx
