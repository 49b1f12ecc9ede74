/*
 * Builds the update screen: an app bar with back and re-check buttons over an AsyncContent body
 * whose loading, error and content views follow appUpdateProvider. The re-check button and the
 * error view's retry both refresh that provider through the container pointer. The constructor
 * also claims the port name kPortName and registers a downloader callback that forwards progress
 * to whatever port holds that name; the destructor gives the name up only if this page still holds
 * it.
 */
#include "features/pages/update_app/update_app_page.h"

#include "configs/app_colors.h"
#include "configs/app_config.h"
#include "cores/services/background_downloader.h"
#include "features/pages/update_app/update_app_notifier.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/app_error_simple_widget.h"
#include "features/widgets/app_loading_simple_widget.h"
#include "features/widgets/async_content.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/icon_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qzx {

const QString UpdateAppPage::kPortName = QStringLiteral("downloader_send_port");

namespace {

// A centred, word-wrapped label with the given style; the object name lets the label be found by
// name.
QLabel* updateLine(const QString& text, const TextStyle& style, const char* name) {
  auto* label = new AppLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  AppTextStyle::apply(label, style);
  return label;
}

QWidget* updateLatestView() {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("latestVersion"));
  auto* column = new QVBoxLayout(view);
  Responsive::setSpacing(column, 14);
  column->addStretch(1);
  column->addWidget(updateLine(appConfig().title, AppTextStyle::bold(std::nullopt, 26), "appTitle"));
  column->addWidget(new IconLabel(AppIcon::shieldCheck, QColor::fromRgba(AppColors::primary), 96), 0, Qt::AlignHCenter);
  column->addWidget(updateLine(appConfig().version, AppTextStyle::bold(std::nullopt, 20), "version"));
  column->addWidget(updateLine(QStringLiteral("Thiết bị đang sử dụng phiên bản mới nhất"),
                               AppTextStyle::medium(std::nullopt, 18), "latestLine"));
  column->addStretch(1);
  return view;
}

}  // namespace

UpdateAppPage::UpdateAppPage(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UpdateAppPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  appBar_ = new AppBarWidget(QStringLiteral("Cập nhật ứng dụng"));
  appBar_->addBackButton();
  // The lambdas keep only this pointer, so the container must outlive the page and every view it
  // builds.
  ProviderContainer* source = &container;
  auto* refresh = new IconButton(AppIcon::refresh, Qt::white, QStringLiteral("Kiểm tra lại"));
  refresh->setObjectName(QStringLiteral("refreshButton"));
  connect(refresh, &QToolButton::clicked, this, [source] { source->refresh(appUpdateProvider); });
  appBar_->addAction(refresh);
  appBar_->addActionSpacing(8);
  column->addWidget(appBar_);
  AsyncContent::Page page{
      // No update is ever announced here; any answer reads as the latest version.
      .content = [] { return updateLatestView(); },
      .loading = [] { return new AppLoadingSimpleWidget(QStringLiteral("Đang kiểm tra cập nhật, vui lòng chờ...")); },
      .error =
          [source](const QString&) {
            auto* view = new QWidget;
            view->setObjectName(QStringLiteral("updateError"));
            auto* rows = new QVBoxLayout(view);
            rows->addStretch(1);
            rows->addWidget(new IconLabel(AppIcon::error, QColor::fromRgba(AppColors::red700), 72), 0,
                            Qt::AlignHCenter);
            auto* error = new AppErrorSimpleWidget(
                [source] { source->refresh(appUpdateProvider); },
                QStringLiteral("Có lỗi xảy ra, vui lòng thử lại\nHãy đảm bảo thiết bị đã được kết nối mạng"));
            // A fixed vertical policy keeps the error widget at its own height, so the stretches
            // above and below centre it.
            error->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            rows->addWidget(error);
            rows->addStretch(1);
            return static_cast<QWidget*>(view);
          },
      .onRefresh = OnRefresh::ShowLoading};
  body_ = new AsyncContent(std::move(page), this);
  body_->setObjectName(QStringLiteral("updateBody"));
  // Stretch factor 1 gives the body all the height the app bar leaves.
  column->addWidget(body_, 1);

  // Download progress would arrive on this port; nothing ever does, and it is ignored.
  port_ = new MessagePort(this);
  // Dropping any earlier mapping first lets this page take the name even while an older page still
  // holds it.
  MessagePorts::removePortNameMapping(kPortName);
  MessagePorts::registerPortWithName(port_, kPortName);
  try {
    // The callback looks the port up by name on every report instead of holding port_, so once the
    // mapping is gone reports are dropped.
    BackgroundDownloader::registerCallback([](const QString& taskId, int status, int progress) {
      if (MessagePort* port = MessagePorts::lookupPortByName(kPortName))
        port->send(QVariantList{taskId, status, progress});
    });
  } catch (const DownloaderUnavailable&) {
    // No downloader on this platform: nothing will report progress.
  }

  // Watched for its lifetime only; the screen shows none of its fields.
  container.watch(updateAppProvider, this, [](const UpdateAppState&) {});
  // The callback ignores the value; the content view is built without it.
  body_->follow(container, appUpdateProvider, [](const std::optional<AppUpdateInfo>&) {});
}

UpdateAppPage::~UpdateAppPage() {
  // A newer screen that took the name over keeps it.
  if (MessagePorts::lookupPortByName(kPortName) == port_) MessagePorts::removePortNameMapping(kPortName);
}

QWidget* UpdateAppPage::body() const { return body_->current(); }

// shownAs is given the three Shows values and returns one of them according to what the body
// currently shows.
UpdateAppPage::Shows UpdateAppPage::shows() const { return body_->shownAs(Shows::checking, Shows::failed, Shows::latest); }

}  // namespace qzx
