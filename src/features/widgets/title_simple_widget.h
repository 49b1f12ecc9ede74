#pragma once

#include <QLabel>
#include <QString>

namespace qzx {

class TitleSimpleWidget : public QLabel {
  Q_OBJECT
 public:
  explicit TitleSimpleWidget(const QString& title, QWidget* parent = nullptr);
};

}  // namespace qzx
