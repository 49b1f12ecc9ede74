#include "features/pages/finish/finish_view_by_table_widget.h"

#include "configs/app_colors.h"
#include "features/pages/finish/finish_box_parts.h"
#include "features/pages/finish/finish_line_item_widget.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/pages/finish/view_kitchen_done_widget.h"
#include "features/pages/home/home_notifier.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "features/widgets/custom_list_view_horizontal_only_widget.h"
#include "features/widgets/note_order_time_widget.h"
#include "features/widgets/switch_box.h"
#include "utils/order_time_util.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace qzx {

namespace finish_by_table {

// The head of one order call in a table box: its delay colour, "#" and the call number, the time
// it was placed and its elapsed-time chip. The colour follows the home shell's clock.
class OrderCallSectionHeader : public QWidget {
 public:
  OrderCallSectionHeader(ProviderContainer& container, const OrderTimeModel& call) : time_(call.time) {
    setObjectName(QStringLiteral("orderCallHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Responsive::w(14), Responsive::w(6), Responsive::w(10), Responsive::w(6));
    row->setSpacing(0);
    number_ = new QLabel(QLatin1Char('#') + QString::number(call.timesOrder));
    number_->setObjectName(QStringLiteral("orderCallNumber"));
    AppTextStyle::apply(number_, AppTextStyle::bold(std::nullopt, 16));
    row->addWidget(number_);
    row->addStretch(1);
    auto* clock = new QLabel(call.time.toLocal().toQDateTime().toString(QStringLiteral("HH:mm")));
    clock->setObjectName(QStringLiteral("orderCallTime"));
    AppTextStyle::apply(clock, AppTextStyle::bold(std::nullopt, 15));
    row->addWidget(clock);
    row->addSpacing(Responsive::w(6));
    chip_ = new BoxTimeDelayWidget(container, call.time);
    row->addWidget(chip_);
    if (container.exists(homeProvider)) {
      container.watch(homeProvider.select(&HomeState::currentTime), this,
                      [this](const std::optional<DateTime>& now) {
                        delay_ = QColor::fromRgba(OrderTimeUtil::getColorDelayOrderTime(time_, now));
                        update();
                      });
    } else {
      delay_ = QColor::fromRgba(OrderTimeUtil::getColorDelayOrderTime(time_));
    }
  }
  QColor delayColor() const { return delay_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor tint = delay_;
    tint.setAlphaF(0.15);
    painter.fillRect(rect(), tint);
    painter.fillRect(QRect(0, 0, Responsive::w(4), height()), QColor::fromRgba(AppColors::accent));
  }

 private:
  DateTime time_;
  QColor delay_;
  QLabel* number_ = nullptr;
  BoxTimeDelayWidget* chip_ = nullptr;
};

// One table: the header (a tap selects what the stock covers, or deselects) and its order calls.
class FinishBoxTableWidget : public FinishBoxFrame {
 public:
  FinishBoxTableWidget(ProviderContainer& container, FinishLineContext* context, const FinishTableBox& box,
                       int width)
      : FinishBoxFrame(header(container, context, box), list(container, context, box), width) {
    setObjectName(QStringLiteral("FinishBoxTableWidget"));
  }

 private:
  static QWidget* header(ProviderContainer& container, FinishLineContext* context, const FinishTableBox& box) {
    auto* head = new FinishBoxHeaderWidget(QStringLiteral("Bàn: ") + box.table.name,
                                           QString::number(box.lines.size()), Qt::white,
                                           QColor::fromRgba(AppColors::green700));
    ProviderContainer* source = &container;
    QPointer<FinishLineContext> ctx(context);
    const QList<LineItemModel> lines = box.lines;
    QObject::connect(head, &QAbstractButton::clicked, head, [source, ctx, lines] {
      source->notifier(finishProvider).onSelectLineItemByList(lines, ctx ? ctx->stock() : QList<KitchenDoneModel>());
    });
    return head;
  }

  // The order-call sections with their notes and line rows (the box's list of dishes).
  static QWidget* list(ProviderContainer& container, FinishLineContext* context, const FinishTableBox& box) {
    auto* rows = new FinishRowsList;
    rows->setObjectName(QStringLiteral("ListDishDataWidget"));
    for (const FinishTableBox::Section& section : box.sections) {
      rows->column()->addWidget(new OrderCallSectionHeader(container, section.orderTime));
      if (!section.orderTime.notes.isEmpty()) {
        auto* note = new NoteOrderTimeWidget(section.orderTime.notes);
        auto* holder = new QWidget;
        auto* pad = new QVBoxLayout(holder);
        pad->setContentsMargins(Responsive::w(6), Responsive::w(6), Responsive::w(6), Responsive::w(2));
        pad->addWidget(note);
        rows->column()->addWidget(holder);
      }
      bool first = true;
      for (const LineItemModel& line : section.lines) {
        rows->addRow(new FinishLineItemWidget(container, context, line, FinishLineItemWidget::Mode::byTable), !first);
        first = false;
      }
    }
    rows->finish();
    return rows;
  }
};


}  // namespace finish_by_table

FinishViewByTableWidget::FinishViewByTableWidget(ProviderContainer& container, FinishLineContext* context,
                                                 LayoutViewListType layout, QWidget* parent)
    : QWidget(parent), container_(container), context_(context), layout_(layout) {
  setObjectName(QStringLiteral("FinishViewByTableWidget"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  area_ = new SwitchBox;
  column->addWidget(area_, 1);
  kitchenDone_ = new ViewKitchenDoneWidget(container, {});
  column->addWidget(kitchenDone_);
  container.watch(appSettingsProvider.select(&AppSettings::boxSizeView), this, [this](double boxSizeView) {
    const int width = boxSizeView > 0 ? qRound(boxSizeView) : 300;
    if (width == boxWidth_) return;
    boxWidth_ = width;
    if (auto* scroll = boxes()) scroll->rebuildItems();
  });
}

VirtualScrollArea* FinishViewByTableWidget::boxes() const {
  QWidget* content = area_->content();
  if (!content) return nullptr;
  if (auto* scroll = qobject_cast<VirtualScrollArea*>(content)) return scroll;
  return content->findChild<VirtualScrollArea*>();
}

void FinishViewByTableWidget::setData(const QList<OrderTimeModel>& shown, const QList<KitchenDoneModel>& stock) {
  tables_ = FinishViewUtil::tableBoxes(shown);
  stock_ = stock;
  kitchenDone_->setStock(stock);
  showBoxes(true);
}

void FinishViewByTableWidget::setLayoutType(LayoutViewListType layout) {
  if (layout == layout_) return;
  layout_ = layout;
  showBoxes(false);
}

void FinishViewByTableWidget::showBoxes(bool rebuild) {
  if (tables_.isEmpty()) {
    if (!qobject_cast<AppEmptyWidget*>(area_->content())) area_->setContent(new AppEmptyWidget);
    return;
  }
  VirtualScrollArea* scroll = boxes();
  const bool horizontal = layout_ == LayoutViewListType::listviewHorizontal;
  const bool fits = scroll && (horizontal ? qobject_cast<CustomListViewHorizontalOnlyWidget*>(scroll) != nullptr
                                          : qobject_cast<CustomGridViewScrollbar*>(scroll) != nullptr);
  if (fits) {
    // Same list or grid: its scroll position stays.
    if (rebuild) scroll->setItemCount(int(tables_.size()));
    return;
  }
  auto builder = [this](int index) { return makeBox(index); };
  if (horizontal) {
    auto* list = new CustomListViewHorizontalOnlyWidget(int(tables_.size()), builder);
    area_->setContent(finishLeftAligned(list));
  } else {
    area_->setContent(new CustomGridViewScrollbar(container_, int(tables_.size()), builder));
  }
}

QWidget* FinishViewByTableWidget::makeBox(int index) {
  if (index < 0 || index >= tables_.size()) return nullptr;
  return new finish_by_table::FinishBoxTableWidget(container_, context_, tables_.at(index), boxWidth_);
}

}  // namespace qzx
