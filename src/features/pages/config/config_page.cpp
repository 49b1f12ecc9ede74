/*
 * Builds the configuration page, whose body switches between a restaurant chooser and a manual
 * server address form. ConfigPage starts in mode 1 with the chooser. Its pencil button asks for
 * the security code and, when that matches the stored one, swaps in the address form (mode 2);
 * pressing it again in mode 2 goes back. The chooser follows the restaurant configs provider
 * through AsyncContent. The form saves the trimmed address to local storage and to the API config,
 * shows a success notice and returns to the first page.
 */
#include "features/pages/config/config_page.h"

#include "configs/api_config.h"
#include "configs/app_colors.h"
#include "configs/app_config.h"
#include "cores/storage/local_storage.h"
#include "features/dialogs/app_dialogs.h"
#include "features/navigation/navigator.h"
#include "features/navigation/notices.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/app_error_simple_widget.h"
#include "features/widgets/async_content.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/first_frame.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/switch_box.h"
#include "features/widgets/title_simple_widget.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace qzx {

namespace {

// A column half the width of the screen, centred.
class HalfWidthColumn : public QWidget {
 public:
  // Stretch factors 1, 2 and 1 give the content half the row's width, with equal space on each
  // side.
  explicit HalfWidthColumn(QWidget* content) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(content, 2);
    row->addStretch(1);
  }
};

}  // namespace

ChoseRestaurantWidget::ChoseRestaurantWidget(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ChoseRestaurantWidget"));
  auto* layout = new QVBoxLayout(this);
  ProviderContainer* source = &container;
  // The content factory keeps the SwitchBox it makes in list_, which the follow callback below
  // fills with the list. The error view's retry refreshes the same provider, reaching the
  // container through the captured pointer.
  AsyncContent::Page page{.content = [this] { return list_ = new SwitchBox; },
                          .error =
                              [source](const QString&) {
                                return static_cast<QWidget*>(
                                    new AppErrorSimpleWidget([source] { source->refresh(restaurantConfigsProvider); },
                                                             QStringLiteral("Có lỗi xảy ra, vui lòng thử lại")));
                              },
                          .onRefresh = OnRefresh::ShowLoading};
  content_ = new AsyncContent(std::move(page), this);
  layout->addWidget(new HalfWidthColumn(content_));
  content_->follow(container, restaurantConfigsProvider, [this](const QList<RestaurantConfigModel>& restaurants) {
    // The directory never answers on this system; a list would be shown by name.
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    // An empty list shows the empty-state widget; a restaurant with no name gets an empty title.
    if (restaurants.isEmpty()) column->addWidget(new AppEmptyWidget);
    for (const RestaurantConfigModel& restaurant : restaurants) {
      column->addWidget(new TitleSimpleWidget(restaurant.name.value_or(QString())));
    }
    // The trailing stretch keeps the entries packed at the top.
    column->addStretch(1);
    list_->setContent(list);
  });
}

ManualConfigWidget::ManualConfigWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ManualConfigWidget"));
  auto* form = new QWidget;
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->addStretch(1);
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("addressField"));
  field_->setAccessibleName(QStringLiteral("Địa chỉ máy chủ"));
  Responsive::setMinimumHeight(field_, 48);
  AppTextStyle::apply(field_, AppTextStyle::regular());
  column->addWidget(field_);
  Responsive::addSpacing(column, 20);
  auto* save = new FilledButton(QStringLiteral("Lưu thiết lập"), QColor::fromRgba(AppColors::primary), Qt::white);
  save->setObjectName(QStringLiteral("saveButton"));
  save->setMinimumButtonWidth(220);
  save->setButtonHeight(48);
  save->setAction([this] { onSaveConfig(); });
  column->addWidget(save, 0, Qt::AlignHCenter);
  column->addStretch(2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new HalfWidthColumn(form));

  // The field is filled only after the form's first frame. An empty stored address falls back to
  // the sample address.
  afterFirstFrame(this, [this] {
    const QString stored = LocalStorage::getApiUrl();
    field_->setText(stored.isEmpty() ? sampleAddress() : stored);
  });
}

QString ManualConfigWidget::sampleAddress() { return QStringLiteral("http://192.168.1.20/api"); }

// Saving comes first; the API switch, the notice and the return to the first page run only after
// the store has accepted the address.
QCoro::Task<> ManualConfigWidget::onSaveConfig() {
  const QString address = field_->text().trimmed();
  try {
    LocalStorage::setApiUrl(address);
  } catch (const std::exception&) {
    // The store did not take it: the endpoints stay, the screen stays open.
    co_return;
  }
  ApiConfig::changeApi(address);
  // The notice goes to the window's overlay rather than to this form, so it stays on screen after
  // popToRoot closes the form's route.
  showDoneSnackBar(this, QStringLiteral("Thiết lập đã được lưu!"));
  popToRoot(this);
}

ConfigPage::ConfigPage(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("ConfigPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  appBar_ = new AppBarWidget(QStringLiteral("Thiết lập cấu hình"));
  appBar_->addBackButton();
  pencil_ = new IconButton(AppIcon::editOutline, Qt::white, QStringLiteral("Nhập địa chỉ máy chủ"));
  pencil_->setObjectName(QStringLiteral("pencilButton"));
  connect(pencil_, &QToolButton::clicked, this, [this] { onPencil(); });
  appBar_->addAction(pencil_);
  column->addWidget(appBar_);
  body_ = new SwitchBox;
  column->addWidget(body_, 1);
  // mode_ starts at 0, and this call always opens the page on the chooser.
  setMode(1);
}

QWidget* ConfigPage::body() const { return body_->content(); }

// Each switch builds a new body widget and hands it to the SwitchBox; mode 2 gives the address
// form and any other value the chooser.
void ConfigPage::setMode(int mode) {
  mode_ = mode;
  if (mode == 2) {
    body_->setContent(new ManualConfigWidget);
  } else {
    body_->setContent(new ChoseRestaurantWidget(container_));
  }
}

QCoro::Task<> ConfigPage::onPencil() {
  // In mode 2, the pencil returns straight to the chooser without asking for the code.
  if (mode_ == 2) {
    setMode(1);
    co_return;
  }
  // The dialog suspends this coroutine, and the page may be deleted meanwhile, so the QPointer is
  // checked before members are touched again.
  QPointer<ConfigPage> self(this);
  const std::optional<QString> code = co_await showConfirmInputDialog(this);
  if (!self) co_return;
  // A dismissed dialog (an empty optional) or a code that does not match falls through to the
  // failure message.
  if (code && *code == LocalStorage::getSecurityCode()) {
    setMode(2);
    co_return;
  }
  co_await showMessage(this, QStringLiteral("Xác thực thất bại"));
}

}  // namespace qzx
