#pragma once

// The kitchen-location chooser of the return page's filter bar: "Khu vực bếp:" and a drop-down
// of the locations of the waiting lines; choosing one shows only its lines and empties the
// selection.

#include <QWidget>

class QComboBox;

namespace qzx {

class ProviderContainer;

class ChoseFilterLocationWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ChoseFilterLocationWidget(ProviderContainer& container, QWidget* parent = nullptr);
  QComboBox* list() const { return list_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QComboBox* list_ = nullptr;
};

}  // namespace qzx
