/*
 * Shows the dialog that asks for a printer location, with its body fed by printerLocationProvider.
 * A watch on the provider swaps the fixed-height SwitchBox among a loading view, an error view
 * with retry, an empty view with reload, and a radio list. chosen_ survives reloads while the new
 * list still holds it. Confirm closes with the chosen location wrapped in a QVariant only while a
 * list is shown. showChoicePrinterLocationDialog unwraps that value by meta type.
 */
#include "features/dialogs/choice_printer_location_dialog.h"

#include "configs/app_colors.h"
#include "features/dialogs/app_dialogs.h"
#include "features/dialogs/dialog_buttons.h"
#include "features/navigation/navigator.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/app_error_simple_widget.h"
#include "features/widgets/app_loading_simple_widget.h"
#include "features/widgets/switch_box.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qzx {

namespace {

// A radio row that a tap anywhere on it chooses.
class LocationRow : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  // The whole row rect counts as the button, so a tap on the padding or the text beside the
  // indicator also checks it.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The dialog itself: the title, the content by the state of the location list, the two buttons.
class ChoicePrinterLocationWidget : public DialogCard {
 public:
  // The container is held by reference, so it must outlive the dialog.
  explicit ChoicePrinterLocationWidget(ProviderContainer& container)
      : DialogCard(QStringLiteral("Chọn khu vực in"), 440), container_(container) {
    setObjectName(QStringLiteral("ChoicePrinterLocationDialog"));
    content_ = new SwitchBox;
    // A fixed height keeps the dialog the same size whichever state view is shown.
    Responsive::setFixedHeight(content_, 260);
    addBody(content_);
    auto* cancel = new ButtonSimpleWidget([this] { pop(this); }, QStringLiteral("Huỷ"), QColor::fromRgba(kButtonGrey));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* confirm = new ButtonSimpleWidget(
        [this] { pop(this, (!shown_.isEmpty() && chosen_) ? QVariant::fromValue(*chosen_) : QVariant()); },
        QStringLiteral("Xác nhận"), QColor::fromRgba(AppColors::primary));
    confirm->setObjectName(QStringLiteral("confirmButton"));
    setButtons({cancel, confirm}, ButtonRow::spreadEvenly);

    // Each new provider value is dispatched to one of three views; the refresh flag picks how a
    // reload in progress is shown.
    container.watch(printerLocationProvider, this, [this](const AsyncValue<QList<PrinterLocationModel>>& value) {
      value.when([this](const QList<PrinterLocationModel>& locations) { showLocations(locations); },
                 [this](const QString&) { showError(); }, [this] { showLoading(); }, OnRefresh::ShowLoading);
    });
  }

 private:
  // Only asks the provider again; the watch above redraws the content when the new value arrives.
  void reload() { container_.refresh(printerLocationProvider); }

  void showLoading() {
    // Cleared so confirm answers none while no list is on screen.
    shown_.clear();
    content_->setContent(new AppLoadingSimpleWidget(QStringLiteral("Đang tải dữ liệu")));
  }

  void showError() {
    shown_.clear();
    content_->setContent(
        new AppErrorSimpleWidget([this] { reload(); }, QStringLiteral("Có lỗi xảy ra, vui lòng thử lại")));
  }

  void showLocations(const QList<PrinterLocationModel>& locations) {
    // Stored before the empty check, so an empty list also leaves confirm answering none.
    shown_ = locations;
    if (locations.isEmpty()) {
      auto* box = new QWidget;
      auto* column = new QVBoxLayout(box);
      column->addWidget(new AppEmptyWidget(QStringLiteral("Không có khu vực nào")), 1);
      auto* again = new QPushButton(QStringLiteral("Tải lại"));
      again->setObjectName(QStringLiteral("reloadButton"));
      again->setFlat(true);
      again->setCursor(Qt::PointingHandCursor);
      AppTextStyle::apply(again, AppTextStyle::medium(QColor::fromRgba(AppColors::primary)));
      connect(again, &QPushButton::clicked, this, [this] { reload(); });
      column->addWidget(again, 0, Qt::AlignHCenter);
      content_->setContent(box);
      return;
    }
    // A choice from an earlier list that this one no longer holds does not count.
    if (!chosen_ || !locations.contains(*chosen_)) chosen_ = locations.first();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    enableDragScrolling(scroll);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    Responsive::setSpacing(column, 4);
    // The group is owned by the list widget and is exclusive, so checking one row unchecks the one
    // before.
    auto* group = new QButtonGroup(list);
    for (const PrinterLocationModel& location : locations) {
      auto* row = new LocationRow;
      setPlainButtonText(row, location.name);
      row->setObjectName(QStringLiteral("locationRow"));
      // Rows a finger finds at the pass.
      Responsive::setMinimumHeight(row, 48);
      AppTheme::setIndicatorSize(row, 22);
      AppTextStyle::apply(row, AppTextStyle::medium(std::nullopt, 16));
      // The row is checked before its toggled handler is connected, so building the list never
      // rewrites chosen_.
      row->setChecked(chosen_ && *chosen_ == location);
      group->addButton(row);
      // The location is captured by value. Only the row turning on records its location; the row
      // turning off is ignored.
      connect(row, &QRadioButton::toggled, this, [this, location](bool on) {
        if (on) chosen_ = location;
      });
      column->addWidget(row);
    }
    column->addStretch(1);
    scroll->setWidget(list);
    content_->setContent(scroll);
  }

  ProviderContainer& container_;
  SwitchBox* content_ = nullptr;
  QList<PrinterLocationModel> shown_;
  std::optional<PrinterLocationModel> chosen_;
};

}  // namespace

QCoro::Task<std::optional<PrinterLocationModel>> showChoicePrinterLocationDialog(QWidget* place,
                                                                                 ProviderContainer& container) {
  const RouteSpec route{new ChoicePrinterLocationWidget(container), RouteKind::dialog};
  const QVariant answer = co_await pushRoute(place, route);
  // Anything that is not a PrinterLocationModel gives none, including the empty value from cancel
  // or from confirm without a list.
  if (answer.metaType() != QMetaType::fromType<PrinterLocationModel>()) co_return std::nullopt;
  co_return answer.value<PrinterLocationModel>();
}

}  // namespace qzx
