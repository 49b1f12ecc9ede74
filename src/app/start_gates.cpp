/*
 * Builds the two sides of the start decision, each a widget that shows one page while gates run
 * after the side's first frame. The update gate watches the update provider and, on a true value,
 * offers the update at most once per process, pushing the update page on a yes. The login side
 * also runs a configuration gate. While the provider reports no stored address, it pushes the
 * configuration page, and when that page closes it clears its open flag and refreshes the provider
 * so the gate checks again.
 */
#include "app/start_gates.h"

#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/providers/app_providers.h"
#include "features/navigation/navigator.h"
#include "features/pages/config/config_page.h"
#include "features/pages/home/home_page.h"
#include "features/pages/login/login_page.h"
#include "features/pages/update_app/update_app_page.h"
#include "features/widgets/first_frame.h"

#include <QVBoxLayout>

namespace qzx {

namespace {
// The function-local static is one flag for the whole process, shared by every side built, so a
// later home or login side does not offer again.
bool& updateOffered() {
  static bool offered = false;
  return offered;
}
}  // namespace

bool updateOfferedThisRun() { return updateOffered(); }

CheckUpdateSide::CheckUpdateSide(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void CheckUpdateSide::setPage(QWidget* page) {
  page_ = page;
  layout()->addWidget(page);
}

void CheckUpdateSide::checkUpdateApp() {
  // Once offered, a new side does not even start watching the provider.
  if (updateOffered()) return;
  afterFirstFrame(this, [this] {
    container_.watch(checkUpdateAppProvider, this, [this](const AsyncValue<bool>& update) {
      // The flag is checked again because the watch can fire more than once. Setting it before
      // starting the task stops a second true value from opening a second offer.
      if (update.state() == AsyncState::Data && *update.valueOrNone() && !updateOffered()) {
        // This system announces no update, so this is never reached in use.
        updateOffered() = true;
        startTask(offerUpdate(this, &container_), "Cập nhật ứng dụng");
      }
    });
  });
}

// The side is held as a QPointer because the dialog is awaited and the side may be deleted
// meanwhile.
QCoro::Task<> CheckUpdateSide::offerUpdate(QPointer<CheckUpdateSide> side, ProviderContainer* container) {
  ConfirmActionOptions options;
  options.title = QStringLiteral("Cập nhật ứng dụng");
  options.actionTitle = QStringLiteral("Cập nhật");
  auto asking = showConfirmAction(side, QStringLiteral("Đã có phiên bản mới. Bạn có muốn cập nhật ứng dụng?"), options);
  const std::optional<bool> answer = co_await std::move(asking);
  // A dismissed dialog (empty answer), a no, or a side deleted during the question ends the offer.
  if (!side || answer != true) co_return;
  co_await push(side, new UpdateAppPage(*container));
}

HomePageCheckUpdate::HomePageCheckUpdate(ProviderContainer& container, QWidget* parent)
    : CheckUpdateSide(container, parent) {
  setObjectName(QStringLiteral("HomePageCheckUpdate"));
  checkUpdateApp();
  setPage(new HomePage(container));
}

LoginPageCheckUpdate::LoginPageCheckUpdate(ProviderContainer& container, QWidget* parent)
    : CheckUpdateSide(container, parent) {
  setObjectName(QStringLiteral("LoginPageCheckUpdate"));
  checkUpdateApp();
  checkConfigApi();
  setPage(new LoginPage(container));
}

void LoginPageCheckUpdate::checkConfigApi() {
  afterFirstFrame(this, [this] {
    container().watch(checkConfigApiProvider, this, [this](const AsyncValue<bool>& stored) {
      // Loading (also while checking again), failed, or an address stored: nothing to do.
      if (stored.isLoading() || stored.state() != AsyncState::Data || *stored.valueOrNone()) return;
      // One configuration screen from this gate at a time.
      if (!configOpen_) openConfig();
    });
  });
}

void LoginPageCheckUpdate::openConfig() {
  // Set before the push, so a provider refresh while the page is open does not open a second page.
  configOpen_ = true;
  QPointer<LoginPageCheckUpdate> self(this);
  ProviderContainer* source = &container();
  // The coroutine lambda captures nothing, and its arguments are copied into its frame, so it does
  // not depend on the lambda object, which ends when openConfig returns.
  auto closed = [](QPointer<LoginPageCheckUpdate> side, ProviderContainer* container,
                   QCoro::Task<QVariant> page) -> QCoro::Task<> {
    co_await std::move(page);
    if (!side) co_return;
    side->configOpen_ = false;
    // The refresh re-runs the provider, and the watch from checkConfigApi sees the new value; if
    // still no address is stored, the page opens again.
    container->refresh(checkConfigApiProvider);
  };
  startTask(closed(self, source, push(this, new ConfigPage(*source))), "Mở cấu hình");
}

}  // namespace qzx
