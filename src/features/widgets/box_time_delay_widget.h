#pragma once

#include "cores/providers/async_value.h"
#include "models/login_response.h"
#include "models/record/date_time.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace qzx {

class ProviderContainer;

// The elapsed-time chip of an order call: minutes against the restaurant's wished serving time.
class BoxTimeDelayWidget : public QWidget {
  Q_OBJECT
 public:
  struct Shown {
    qint64 value = 0;
    bool late = false;
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  // m = (orderTime - reference) in whole minutes toward zero. Without a wished time (login data
  // not read yet) the raw m, on time; otherwise |m| on time while |m| < W, else m + W, late when
  // below zero.
  static Shown compute(const DateTime& orderTime, const DateTime& reference, std::optional<qint64> timeOfWish);
  // The wished serving time of the stored login data: none while it is read, 10 without login
  // data or restaurant (or when it cannot be read).
  static std::optional<qint64> wishedTime(const AsyncValue<std::optional<LoginResponse>>& login);

  BoxTimeDelayWidget(ProviderContainer& container, DateTime orderTime, std::optional<QColor> background = std::nullopt,
                     QWidget* parent = nullptr);

  // The reference time; none means the present time at each rebuild. Inside the home shell the
  // chip follows the home state's current time by itself.
  void setReferenceTime(std::optional<DateTime> reference);

  Shown shown() const { return shown_; }
  QString text() const;
  QColor color() const;
  QSize sizeHint() const override;

 signals:
  // The minutes shown (or their colour) changed; accessibility reads text() as the chip's name.
  void shownChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();

  DateTime orderTime_;
  std::optional<QColor> background_;
  std::optional<DateTime> reference_;
  // None while the stored login data is still being read.
  std::optional<qint64> timeOfWish_;
  Shown shown_;
};

}  // namespace qzx
