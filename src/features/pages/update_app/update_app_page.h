#pragma once

#include <QWidget>

namespace qzx {

class AppBarWidget;
class MessagePort;
class ProviderContainer;
class SwitchBox;

// "Cập nhật ứng dụng": whether the installed version is the latest, by the state of the update
// source. No update is ever announced on this system, so the screen settles on its checking,
// error or latest-version view and starts no download.
class UpdateAppPage : public QWidget {
  Q_OBJECT
 public:
  enum class Shows { checking, failed, latest };
  // The name of the page's message port for download progress.
  static const QString kPortName;

  explicit UpdateAppPage(ProviderContainer& container, QWidget* parent = nullptr);
  ~UpdateAppPage() override;

  Shows shows() const { return shows_; }
  AppBarWidget* appBar() const { return appBar_; }
  MessagePort* port() const { return port_; }
  QWidget* body() const;

 private:
  void showView(Shows shows, QWidget* view);

  AppBarWidget* appBar_ = nullptr;
  SwitchBox* body_ = nullptr;
  MessagePort* port_ = nullptr;
  Shows shows_ = Shows::checking;
};

}  // namespace qzx
