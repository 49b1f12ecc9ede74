/*
 * Shows the kitchen-waiting view: a placeholder when there are no groups, or otherwise a
 * cancel-all button above a grid or horizontal list of dish boxes. setData regroups the records
 * and calls present(true), keeping the old groups in previous_ meanwhile. Unchanged boxes stay,
 * and changed ones are updated in place through updateFrom. A new scroll area is built only when
 * none exists or its kind does not match the layout. Each box lists its portions, follows the home
 * clock for their ages, and cancels one portion after a question, or several through the choice
 * dialog.
 */
#include "features/pages/finish/kitchen_waiting_widget.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/navigation/notices.h"
#include "features/pages/finish/finish_box_parts.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/pages/finish/kitchen_waiting_dialogs.h"
#include "features/pages/finish/kitchen_waiting_record_widget.h"
#include "features/pages/home/home_notifier.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "features/widgets/custom_list_view_horizontal_only_widget.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/switch_box.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace qzx {

namespace kitchen_waiting_view {

// Shown when a box's portion cannot be cancelled because the box has no surplus.
const QString kNotEnough =
    QStringLiteral("Không thể huỷ nếu số lượng trong bếp chờ nhỏ hơn số lượng cần trả đồ");
const QString kNoUndoOne = QStringLiteral("Khi xoá bỏ sẽ không thể khôi phục lại được, bạn có chắc chắn không?");

// The fill is red700 at 12% alpha, and the text and icon use full red700.
QColor lightRed() {
  QColor tint = QColor::fromRgba(AppColors::red700);
  tint.setAlphaF(0.12);
  return tint;
}

FilledButton* deleteButton(const QString& label) {
  auto* button = new FilledButton(label, lightRed(), QColor::fromRgba(AppColors::red700));
  button->setIconGlyph(AppIcon::deleteBin);
  button->setTextStyle(AppTextStyle::bold(std::nullopt, 15));
  button->setButtonHeight(44);
  return button;
}

// One dish: its portions against the need, "Chọn huỷ" for several, and the portions in order.
class KitchenWaitingBoxWidget : public FinishBoxFrame {
 public:
  KitchenWaitingBoxWidget(ProviderContainer& container, const KitchenWaitingGroup& group, int width)
      : FinishBoxFrame(header(group), new QWidget, width), container_(container), group_(group) {
    setObjectName(QStringLiteral("KitchenWaitingBoxWidget"));
    head_ = static_cast<FinishBoxHeaderWidget*>(layout()->itemAt(0)->widget());
    QWidget* body = layout()->itemAt(1)->widget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* choose = deleteButton(QStringLiteral("Chọn huỷ"));
    choose->setObjectName(QStringLiteral("chooseCancel"));
    choose->setAction([this] { _showConfirmCancel(); });
    column->addWidget(choose);
    rows_ = new FinishRowsList;
    // Rows built before any reference exists get one when setReference runs below.
    showRows();
    column->addWidget(rows_, 1);
    // The ages follow the home shell's 5-second clock.
    if (container.exists(homeProvider)) {
      container.watch(homeProvider.select(&HomeState::currentTime), this,
                      [this](const std::optional<DateTime>& now) { setReference(now.value_or(DateTime::now())); });
    } else {
      setReference(DateTime::now());
    }
  }

  // False when the box must be built anew (another title).
  bool updateFrom(const KitchenWaitingGroup& group) {
    // The box is titled by its first record's name, so a different name returns false and the
    // caller keeps the box unchanged.
    if (nameOf(group) != nameOf(group_)) return false;
    group_ = group;
    head_->setChip(chipOf(group_));
    showRows();
    return true;
  }

 private:
  static QString nameOf(const KitchenWaitingGroup& group) {
    return group.records.isEmpty() ? QString() : group.records.first().name;
  }
  static QString chipOf(const KitchenWaitingGroup& group) {
    // For example, 5 portions with a need of 3 read "5/3".
    return QString::number(group.records.size()) + QLatin1Char('/') + QString::number(group.need);
  }

  // The portions in order; a row built later takes the clock's time at once.
  void showRows() {
    QList<LineColumn::Row> rows;
    bool first = true;
    for (const KitchenDoneDataModel& record : group_.records) {
      // Every row except the first gets a divider.
      const bool divided = !first;
      first = false;
      // Rows are keyed by record id, and the shape hashes tag 3 with the divider and cancelled
      // flags. fits reports whether an already built row still shows this record with this divider
      // state.
      rows.append({.key = record.id,
                   .shape = qHashMulti(std::size_t(3), divided, record.type == 2),
                   .make = [this, record, divided](QWidget* parent) -> QWidget* {
                     auto* row = new KitchenWaitingRecordWidget(
                         record, divided, [this](const KitchenDoneDataModel& r) { _onRemoveKitchenDone(r); }, parent);
                     // reference_ is empty until the first clock value arrives.
                     if (reference_) row->setReference(*reference_);
                     return row;
                   },
                   .fits =
                       [record, divided](QWidget* built) {
                         auto* row = static_cast<KitchenWaitingRecordWidget*>(built);
                         return row->record() == record && row->divided() == divided;
                       }});
    }
    rows_->setRows(std::move(rows));
  }

  static QWidget* header(const KitchenWaitingGroup& group) {
    QColor fill = QColor::fromRgba(AppColors::titleOrderTimeCookingColor);
    fill.setAlphaF(0.9);
    auto* head = new FinishBoxHeaderWidget(nameOf(group), chipOf(group), fill, Qt::white);
    head->setFocusPolicy(Qt::NoFocus);
    head->setCursor(Qt::ArrowCursor);
    return head;
  }

  void setReference(const DateTime& reference) {
    reference_ = reference;
    // Only built rows are updated here; the others take reference_ when they are made.
    for (QWidget* row : rows_->builtRows()) static_cast<KitchenWaitingRecordWidget*>(row)->setReference(reference);
  }

  void _onRemoveKitchenDone(const KitchenDoneDataModel& record) {
    // When the group's surplus() is below 1, only the message is shown and nothing is cancelled.
    if (group_.surplus() < 1) {
      startTask(showMessage(this, kNotEnough), "Huỷ món bếp chờ");
      return;
    }
    // The action captures the container pointer and a copy of the record, not the box, so it does
    // not need the box that opened the question.
    ProviderContainer* source = &container_;
    ConfirmActionOptions options;
    options.action = [source, record] {
      startTask(source->notifier(finishProvider).onCancelKitchenDone({record}), "Huỷ món bếp chờ");
    };
    startTask(showConfirmAction(this, kNoUndoOne, options), "Huỷ món bếp chờ");
  }

  void _showConfirmCancel() {
    // The dialog gets this box's records and need; this box also serves as the place from which it
    // finds its window.
    auto* dialog = new ConfirmRemoveMultiKitchenDoneWidget(container_, group_.records, group_.need, this);
    startTask(showKitchenDoneChoice(this, dialog), "Chọn huỷ món bếp chờ");
  }

  ProviderContainer& container_;
  KitchenWaitingGroup group_;
  FinishBoxHeaderWidget* head_ = nullptr;
  FinishRowsList* rows_ = nullptr;
  std::optional<DateTime> reference_;
};

}  // namespace kitchen_waiting_view

KitchenWaitingWidget::KitchenWaitingWidget(ProviderContainer& container, LayoutViewListType layout, QWidget* parent)
    : QWidget(parent), container_(container), layout_(layout) {
  setObjectName(QStringLiteral("KitchenWaitingWidget"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  empty_ = new AppEmptyWidget;
  outer->addWidget(empty_);

  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  Responsive::setSpacing(column, 6);
  auto* top = new QHBoxLayout;
  Responsive::setMargins(top, 8, 0, 0, 0);
  cancelAll_ = kitchen_waiting_view::deleteButton(QStringLiteral("Chọn huỷ toàn bộ các món dư thừa"));
  cancelAll_->setObjectName(QStringLiteral("cancelAllSurplus"));
  cancelAll_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  cancelAll_->setAction([this] { _showConfirmCancelAll(); });
  top->addWidget(cancelAll_);
  top->addStretch(1);
  column->addLayout(top);
  list_ = new SwitchBox;
  column->addWidget(list_, 1);
  outer->addWidget(content_);
  content_->hide();

  container.watch(appSettingsProvider.select(&AppSettings::boxSizeView), this, [this](double boxSizeView) {
    // A non-positive setting falls back to 300, and 287.6 rounds to 288. Only a changed width
    // rebuilds the items, so makeBox uses the new width.
    const int width = boxSizeView > 0 ? qRound(boxSizeView) : 300;
    if (width == boxWidth_) return;
    boxWidth_ = width;
    if (auto* scroll = boxes()) scroll->rebuildItems();
  });
}

VirtualScrollArea* KitchenWaitingWidget::boxes() const {
  QWidget* content = list_->content();
  // Null while there are no groups (content_ is hidden) or before any content is set.
  if (!content || content_->isHidden()) return nullptr;
  // The grid view is itself the content. The list view is wrapped by finishLeftAligned, so it is
  // found as a child.
  if (auto* scroll = qobject_cast<VirtualScrollArea*>(content)) return scroll;
  return content->findChild<VirtualScrollArea*>();
}

void KitchenWaitingWidget::setData(const QList<OrderTimeModel>& orderTimes,
                                   const QList<KitchenDoneDataModel>& records) {
  // previous_ holds the old groups only while present(true) compares against them.
  previous_ = std::move(groups_);
  groups_ = FinishViewUtil::kitchenWaitingGroups(orderTimes, records);
  present(true);
  previous_.clear();
}

// present(false) keeps the existing boxes when the scroll kind already matches and builds a new
// one otherwise.
void KitchenWaitingWidget::setLayoutType(LayoutViewListType layout) {
  if (layout == layout_) return;
  layout_ = layout;
  present(false);
}

void KitchenWaitingWidget::present(bool rebuild) {
  // Without any record only the placeholder, without the cancel-all button.
  empty_->setVisible(groups_.isEmpty());
  content_->setVisible(!groups_.isEmpty());
  if (groups_.isEmpty()) return;
  const int count = int(groups_.size());
  VirtualScrollArea* scroll = boxes();
  const bool grid = layout_ == LayoutViewListType::customGridView;
  // The existing scroll is reused only when its class matches the chosen layout.
  const bool fits = scroll && (grid ? qobject_cast<CustomGridViewScrollbar*>(scroll) != nullptr
                                    : qobject_cast<CustomListViewHorizontalOnlyWidget*>(scroll) != nullptr);
  if (fits) {
    // The boxes of dishes whose portions and need are unchanged stay; the others are brought up
    // to date in place.
    if (rebuild)
      scroll->updateItems(count, [this, scroll](int i) {
        // A group equal to the old one at the same index keeps its box. Otherwise the built box is
        // updated in place, and false is returned when no box is built or the box is titled by a
        // different dish.
        if (i < previous_.size() && previous_.at(i) == groups_.at(i)) return true;
        auto* box = dynamic_cast<kitchen_waiting_view::KitchenWaitingBoxWidget*>(scroll->itemAt(i));
        return box && box->updateFrom(groups_.at(i));
      });
    return;
  }
  // A new scroll area is built with the group count and makeBox as its item builder.
  auto builder = [this](int index) { return makeBox(index); };
  if (grid)
    list_->setContent(new CustomGridViewScrollbar(container_, count, builder));
  else
    list_->setContent(finishLeftAligned(new CustomListViewHorizontalOnlyWidget(count, builder)));
}

QWidget* KitchenWaitingWidget::makeBox(int index) {
  // An index outside the groups gives no widget.
  if (index < 0 || index >= groups_.size()) return nullptr;
  return new kitchen_waiting_view::KitchenWaitingBoxWidget(container_, groups_.at(index), boxWidth_);
}

void KitchenWaitingWidget::_showConfirmCancelAll() {
  // With no surplus anywhere, only the snack bar appears and no dialog opens.
  const QList<KitchenDoneDataModel> surplus = FinishViewUtil::surplusRecords(groups_);
  if (surplus.isEmpty()) {
    showDoneSnackBar(this, QStringLiteral("Không có món dư thừa"));
    return;
  }
  auto* dialog = new ConfirmCancelAllKitchenDoneWidget(container_, surplus, this);
  startTask(showKitchenDoneChoice(this, dialog), "Huỷ toàn bộ món dư thừa");
}

}  // namespace qzx
