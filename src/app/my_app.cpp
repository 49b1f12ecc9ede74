#include "app/my_app.h"

#include "app/start_gates.h"
#include "configs/app_config.h"
#include "cores/storage/local_storage.h"
#include "features/dialogs/app_dialogs.h"
#include "features/navigation/navigator.h"
#include "features/navigation/notices.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "features/widgets/first_frame.h"
#include "features/widgets/switch_box.h"

#include <QLocale>
#include <QVBoxLayout>

namespace qzx {

MyApp::MyApp(std::unique_ptr<ProviderContainer> container, QWidget* parent)
    : QWidget(parent), container_(std::move(container)) {
  setObjectName(QStringLiteral("MyApp"));
  setWindowTitle(appConfig().title);
  // English (United States) only: nothing is translated, dates use explicit patterns.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  AppTheme::apply(this);
  Responsive::followWindow(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  navigator_ = new Navigator;
  Navigator::setRoot(navigator_);
  layout->addWidget(navigator_);
  new NoticeOverlay(this);

  decision_ = new SwitchBox;
  decision_->setObjectName(QStringLiteral("startDecision"));
  navigator_->setRootPage(decision_);

  // The settings store's troubles (not saved, unreadable at start), each told once; what arose
  // before this window is told after its first frame, over the screens the start gates open.
  connect(&StorageNotices::instance(), &StorageNotices::pending, this, &MyApp::tellStorageNotices,
          Qt::QueuedConnection);
  afterFirstFrame(this, [this] { QTimer::singleShot(0, this, &MyApp::tellStorageNotices); });

  container_->watch(checkLoginProvider, this, [this](const AsyncValue<bool>& loggedIn) {
    loggedIn.when([this](bool token) { showFirstScreen(token ? FirstScreen::home : FirstScreen::login); },
                  [this](const QString&) { showFirstScreen(FirstScreen::empty); },
                  [this] { showFirstScreen(FirstScreen::empty); }, OnRefresh::ShowLoading);
  });
}

MyApp::~MyApp() {
  // Screens go before the data sources they watch.
  delete navigator_;
  navigator_ = nullptr;
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
  container_.reset();
}

QWidget* MyApp::side() const { return firstScreen_ == FirstScreen::empty ? nullptr : decision_->content(); }

void MyApp::showFirstScreen(FirstScreen screen) {
  if (firstScreenShown_ && screen == firstScreen_) return;
  firstScreenShown_ = true;
  firstScreen_ = screen;
  // The side being replaced may be the caller (a login or a logout): it is deleted on the loop.
  switch (screen) {
    case FirstScreen::empty:
      decision_->setContent(nullptr);
      break;
    case FirstScreen::home:
      decision_->setContent(new HomePageCheckUpdate(*container_));
      break;
    case FirstScreen::login:
      decision_->setContent(new LoginPageCheckUpdate(*container_));
      break;
  }
}

void MyApp::tellStorageNotices() {
  for (const QString& text : StorageNotices::instance().take()) showMessage(navigator_, text);
}

}  // namespace qzx
