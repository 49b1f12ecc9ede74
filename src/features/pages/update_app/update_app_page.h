#pragma once

#include <QWidget>

namespace qzx {

class AppBarWidget;
class AsyncContent;
class MessagePort;
class ProviderContainer;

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

  Shows shows() const;
  AppBarWidget* appBar() const { return appBar_; }
  MessagePort* port() const { return port_; }
  QWidget* body() const;

 private:
  AppBarWidget* appBar_ = nullptr;
  AsyncContent* body_ = nullptr;
  MessagePort* port_ = nullptr;
};

}  // namespace qzx
