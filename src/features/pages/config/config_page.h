#pragma once

#include <QLineEdit>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace qzx {

class AsyncContent;
class ProviderContainer;
class SwitchBox;
class AppBarWidget;
class IconButton;

// The restaurant chooser: the directory of restaurants, which this system cannot reach, so it
// shows its loading view and then its error view with "Thử lại".
class ChoseRestaurantWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ChoseRestaurantWidget(ProviderContainer& container, QWidget* parent = nullptr);

 private:
  AsyncContent* content_ = nullptr;
  SwitchBox* list_ = nullptr;
};

// The manual server address form; filled after its first frame with the stored address or a sample.
class ManualConfigWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ManualConfigWidget(QWidget* parent = nullptr);
  QLineEdit* field() const { return field_; }

  static QString sampleAddress();

 private:
  QCoro::Task<> onSaveConfig();

  QLineEdit* field_ = nullptr;
};

// "Thiết lập cấu hình": the restaurant chooser (mode 1) or, after the security code, the manual
// address form (mode 2).
class ConfigPage : public QWidget {
  Q_OBJECT
 public:
  explicit ConfigPage(ProviderContainer& container, QWidget* parent = nullptr);

  int mode() const { return mode_; }
  AppBarWidget* appBar() const { return appBar_; }
  IconButton* pencilButton() const { return pencil_; }
  QWidget* body() const;

 private:
  QCoro::Task<> onPencil();
  void setMode(int mode);

  ProviderContainer& container_;
  int mode_ = 0;
  AppBarWidget* appBar_ = nullptr;
  IconButton* pencil_ = nullptr;
  SwitchBox* body_ = nullptr;
};

}  // namespace qzx
