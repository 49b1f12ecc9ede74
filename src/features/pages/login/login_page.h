#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace qzx {

class ProviderContainer;
class SwitchBox;
class FilledButton;
class IconButton;

// One role tile: a radio mark and the label, highlighted while its value is the chosen role.
class SelectRoleWidget : public QAbstractButton {
  Q_OBJECT
 public:
  SelectRoleWidget(const QString& label, qint64 value, QWidget* parent = nullptr);
  qint64 value() const { return value_; }
  void setGroupValue(qint64 groupValue);
  bool isSelected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qint64 value_;
  bool selected_ = false;
};

// "Bếp" (8) and "Bar" (9) side by side; follows and sets the role of the login state holder.
class ToggleRoleWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ToggleRoleWidget(ProviderContainer& container, QWidget* parent = nullptr);
  SelectRoleWidget* tile(qint64 value) const;

 private:
  SelectRoleWidget* kitchen_ = nullptr;
  SelectRoleWidget* bar_ = nullptr;
};

// The device number, Wi-Fi address and name on the left; the version on the right.
class InfoDevicesWidget : public QWidget {
  Q_OBJECT
 public:
  explicit InfoDevicesWidget(ProviderContainer& container, QWidget* parent = nullptr);
  // The three texts shown, empty while none are shown.
  QStringList shownTexts() const;

 private:
  SwitchBox* left_ = nullptr;
  QList<QLabel*> texts_;
};

// The login screen.
class LoginPage : public QWidget {
  Q_OBJECT
 public:
  explicit LoginPage(ProviderContainer& container, QWidget* parent = nullptr);

  QLineEdit* usernameField() const { return username_; }
  QLineEdit* passwordField() const { return password_; }
  FilledButton* loginButton() const { return login_; }
  IconButton* settingsButton() const { return settings_; }
  ToggleRoleWidget* roles() const { return roles_; }
  InfoDevicesWidget* devices() const { return devices_; }

 private:
  QCoro::Task<> login();

  ProviderContainer& container_;
  QLineEdit* username_ = nullptr;
  QLineEdit* password_ = nullptr;
  FilledButton* login_ = nullptr;
  IconButton* settings_ = nullptr;
  ToggleRoleWidget* roles_ = nullptr;
  InfoDevicesWidget* devices_ = nullptr;
};

}  // namespace qzx
