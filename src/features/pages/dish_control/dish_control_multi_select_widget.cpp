/*
 * Shows the multi-select bar of the dish-control page and rebuilds it whenever the multi-select
 * flag or the selection changes. decideStatus sorts a selection into one allowed action or none.
 * redraw turns that result into either a message label or an action button inside the SwitchBox.
 * The button starts askSelectionStatus, which asks the user to confirm and only then sends the new
 * status through the notifier.
 */
#include "features/pages/dish_control/dish_control_multi_select_widget.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/pages/dish_control/dish_control_notifier.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/switch_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qzx {

namespace {

// The selection is taken by value, so the coroutine keeps its own copy while the dialog waits and
// the bar may be redrawn.
QCoro::Task<> askSelectionStatus(QPointer<QWidget> place, ProviderContainer* container, QList<ProductModel> selection,
                                 bool status) {
  const QString label = status ? QStringLiteral("Báo hết món") : QStringLiteral("Mở bán lại");
  ConfirmActionOptions options;
  options.title = label.toUpper();
  auto asking = showConfirmAction(place,
                                  QStringLiteral("Xác nhận ") + label + QLatin1Char(' ') +
                                      QString::number(selection.size()) + QStringLiteral(" sản phẩm đã chọn?"),
                                  options);
  const std::optional<bool> answer = co_await std::move(asking);
  // Anything but an explicit true stops here, and so does a dish-control state that nothing
  // watches any more.
  if (answer != true || !container->isWatched(dishControlProvider)) co_return;
  co_await container->notifier(dishControlProvider).onChangeProductStatus(std::move(selection), status);
}

}  // namespace

// Counts sold-out products; e.g. 3 on sale and 0 sold out gives true (mark sold out), 0 on sale
// and 2 sold out gives false, 2 and 1 give none, and an empty selection gives none.
std::optional<bool> DishControlMultiSelectWidget::decideStatus(const QList<ProductModel>& selection) {
  qsizetype soldOut = 0;
  for (const auto& product : selection)
    if (product.outOfStock) ++soldOut;
  const qsizetype onSale = selection.size() - soldOut;
  if (soldOut == 0 && onSale > 0) return true;
  if (soldOut > 0 && onSale == 0) return false;
  return std::nullopt;
}

DishControlMultiSelectWidget::DishControlMultiSelectWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("DishControlMultiSelectWidget"));
  auto* layout = new QVBoxLayout(this);
  Responsive::setMargins(layout, 12, 0, 12, 0);
  box_ = new SwitchBox;
  layout->addWidget(box_);
  // The flag and the selection are watched as one pair, so a change to either redraws the bar.
  container.watch(dishControlProvider.select([](const DishControlState& s) {
                    return std::pair{s.enableMultiSelect, s.productMultiSelects};
                  }),
                  this,
                  [this](const std::pair<bool, QList<ProductModel>>& multi) { redraw(multi.first, multi.second); });
}

void DishControlMultiSelectWidget::redraw(bool enabled, const QList<ProductModel>& selection) {
  // The old pointers are dropped first because the content they point into is replaced or removed
  // below.
  action_ = nullptr;
  message_ = nullptr;
  if (!enabled) {
    box_->setContent(nullptr);
    setVisible(false);
    return;
  }
  setVisible(true);
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  Responsive::setMargins(row, 0, 6, 0, 6);
  const std::optional<bool> status = decideStatus(selection);
  // An empty selection gets the dim hint, and a mixed one gets the red refusal.
  if (selection.isEmpty() || !status) {
    message_ = new AppLabel(selection.isEmpty() ? QStringLiteral("Không có sản phẩm được chọn")
                                              : QStringLiteral("Không được chọn lẫn các sản phẩm ĐANG BÁN và ĐANG KHOÁ"));
    message_->setObjectName(QStringLiteral("multiSelectMessage"));
    message_->setWordWrap(true);
    AppTextStyle::apply(message_, selection.isEmpty()
                                      ? AppTextStyle::medium(QColor::fromRgba(AppColors::dimText), 16)
                                      : AppTextStyle::bold(QColor::fromRgba(AppColors::red), 16));
    Responsive::setMinimumHeight(message_, 48);
    row->addWidget(message_, 1);
  } else {
    // true means mark sold out, shown as a blue button with a lock; false means sell again, shown
    // as a red button with an open lock.
    const QString label = *status ? QStringLiteral("Báo hết món") : QStringLiteral("Mở bán lại");
    action_ = new FilledButton(label + QLatin1Char(' ') + QString::number(selection.size()) +
                                   QStringLiteral(" sản phẩm đang chọn"),
                               QColor::fromRgba(*status ? AppColors::blue : AppColors::red), Qt::white);
    action_->setObjectName(QStringLiteral("multiSelectAction"));
    action_->setIconGlyph(*status ? AppIcon::lock : AppIcon::lockOpen);
    action_->setTextStyle(AppTextStyle::medium(Qt::white, 17));
    action_->setButtonHeight(50);
    ProviderContainer* source = &container_;
    QPointer<QWidget> self(this);
    // The action copies the selection and status as they are now, so a later change to the
    // selection does not change what is sent; self is a QPointer and reads null once the bar is
    // deleted.
    action_->setAction([self, source, selection, value = *status] {
      startTask(askSelectionStatus(self, source, selection, value), "Trạng thái món đã chọn");
    });
    row->addWidget(action_);
    row->addStretch(1);
  }
  box_->setContent(bar);
}

}  // namespace qzx
