#pragma once

#include <QWidget>

class QLineEdit;

namespace qzx {

class AppCheckBox;
class IconButton;
class ProviderContainer;

// The search field with its clear button, and the two check boxes "Lọc món đang khoá" and
// "Chọn nhiều".
class DishControlSearchWidget : public QWidget {
  Q_OBJECT
 public:
  explicit DishControlSearchWidget(ProviderContainer& container, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  IconButton* clearButton() const { return clear_; }
  AppCheckBox* lockedFilter() const { return locked_; }
  AppCheckBox* multiSelect() const { return multi_; }

 private:
  QLineEdit* field_ = nullptr;
  IconButton* clear_ = nullptr;
  AppCheckBox* locked_ = nullptr;
  AppCheckBox* multi_ = nullptr;
};

}  // namespace qzx
