#pragma once

#include <QWidget>

namespace qzx {

// The notice shown in follow mode: selection is off until the mode is switched off again.
class MessageOverviewEnableWidget : public QWidget {
  Q_OBJECT
 public:
  explicit MessageOverviewEnableWidget(QWidget* parent = nullptr);
};

}  // namespace qzx
