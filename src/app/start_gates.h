#pragma once

// The two sides of the start decision and the gates that run in front of them.

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace qzx {

class ProviderContainer;
class SwitchBox;

// A side of the start decision: runs its gates when built and shows its page.
class CheckUpdateSide : public QWidget {
  Q_OBJECT
 public:
  ProviderContainer& container() const { return container_; }
  QWidget* page() const { return page_; }

 protected:
  CheckUpdateSide(ProviderContainer& container, QWidget* parent);
  void setPage(QWidget* page);

  // The update gate: when an update is announced (none ever is on this system), asks whether to
  // update and opens the update screen on yes; once per run.
  void checkUpdateApp();

 private:
  static QCoro::Task<> offerUpdate(QPointer<CheckUpdateSide> side, ProviderContainer* container);

  ProviderContainer& container_;
  QPointer<QWidget> page_;
};

// The home side: the update gate, then the home shell.
class HomePageCheckUpdate : public CheckUpdateSide {
  Q_OBJECT
 public:
  explicit HomePageCheckUpdate(ProviderContainer& container, QWidget* parent = nullptr);
};

// The login side: the update gate, the configuration gate, then the login screen.
class LoginPageCheckUpdate : public CheckUpdateSide {
  Q_OBJECT
 public:
  explicit LoginPageCheckUpdate(ProviderContainer& container, QWidget* parent = nullptr);
  // Whether the configuration screen this gate opened is still open.
  bool configOpen() const { return configOpen_; }

 private:
  // While no server address is stored, opens the configuration screen over the login screen and
  // checks the stored address again when it closes.
  void checkConfigApi();
  void openConfig();

  bool configOpen_ = false;
};

// The update gate's once-per-run flag: set only when an update has been offered.
bool updateOfferedThisRun();

}  // namespace qzx
