/*
 * Builds the by-dish view: each dish becomes a box whose header shows cooked portions against
 * portions needed, with the dish's waiting lines as rows. setData derives the dishes from the
 * shown order calls with OrderTimeUtil::getDataViewByDish. While showBoxes runs, it keeps the
 * previous dishes and stock so that unchanged() can compare them index by index. showBoxes then
 * chooses one of three paths: an empty placeholder, an in-place update of the existing grid or
 * list, or a new grid or horizontal list that calls makeBox for each box it needs. Box width comes
 * from the boxSizeView setting, and a change to it rebuilds the boxes.
 */
#include "features/pages/finish/finish_view_by_dish_widget.h"

#include "configs/app_colors.h"
#include "features/pages/finish/finish_box_parts.h"
#include "features/pages/finish/finish_line_item_widget.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/providers/app_providers.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "features/widgets/custom_list_view_horizontal_only_widget.h"
#include "features/widgets/switch_box.h"

#include <QHBoxLayout>

namespace qzx {

namespace finish_by_dish {

// The first stock entry for the dish gives the count, so a duplicate entry later in the list is
// ignored; a dish missing from the stock counts 0.
qint64 cookedPortions(qint64 dishId, const QList<KitchenDoneModel>& stock) {
  for (const KitchenDoneModel& entry : stock)
    if (entry.menuItemId == dishId) return entry.quantity;
  return 0;
}

// Joins the cooked count and the merged quantity, e.g. 3 in stock and quantityJoin 5 give "3/5"; a
// missing quantityJoin reads as 0.
QString chipOf(const LineItemModel& merged, const QList<KitchenDoneModel>& stock) {
  return QString::number(cookedPortions(merged.itemId, stock)) + QLatin1Char('/') +
         QString::number(merged.quantityJoin.value_or(0));
}

// The cooking colour at 90% opacity, shared by every dish header.
QColor headerFill() {
  QColor fill = QColor::fromRgba(AppColors::titleOrderTimeCookingColor);
  fill.setAlphaF(0.9);
  return fill;
}

// One dish: the header (cooked portions / portions needed; a tap selects what the stock covers,
// or deselects) and the lines that wait for it. A new value of the dish brings it up to date in
// place: rows whose line is unchanged stay.
class FinishBoxDishWidget : public FinishBoxFrame {
 public:
  FinishBoxDishWidget(ProviderContainer& container, FinishLineContext* context, const LineItemModel& merged,
                      const QList<LineItemModel>& sources, const QList<KitchenDoneModel>& stock, int width)
      : FinishBoxFrame(new FinishBoxHeaderWidget(merged.name, chipOf(merged, stock), headerFill(), Qt::white),
                       new FinishRowsList, width),
        context_(context),
        name_(merged.name),
        sources_(sources) {
    setObjectName(QStringLiteral("FinishBoxDishWidget"));
    // Assumes the frame's layout holds the header at index 0 and the rows list at index 1, in the
    // order they were passed to FinishBoxFrame.
    head_ = static_cast<FinishBoxHeaderWidget*>(layout()->itemAt(0)->widget());
    rows_ = static_cast<FinishRowsList*>(layout()->itemAt(1)->widget());
    // The lambda reads sources_ and the context's stock at tap time, so after updateFrom a tap
    // selects the new lines; with the context gone it passes an empty stock.
    ProviderContainer* source = &container;
    QObject::connect(head_, &QAbstractButton::clicked, head_, [this, source] {
      source->notifier(finishProvider)
          .onSelectLineItemByList(sources_, context_ ? context_->stock() : QList<KitchenDoneModel>());
    });
    showRows();
  }

  // False when the box must be built anew (another title).
  bool updateFrom(const LineItemModel& merged, const QList<LineItemModel>& sources,
                  const QList<KitchenDoneModel>& stock) {
    // A dish with another name cannot be reused, so the caller must build a fresh box.
    if (merged.name != name_) return false;
    sources_ = sources;
    head_->setChip(chipOf(merged, stock));
    showRows();
    return true;
  }

 private:
  void showRows() {
    // Each row gets its own QPointer, so a row sees null rather than a dangling pointer once the
    // context is destroyed.
    QPointer<FinishLineContext> context = context_;
    QList<LineColumn::Row> rows;
    bool first = true;
    for (const LineItemModel& line : sources_) {
      // A divider goes above every row except the first.
      const bool divided = !first;
      first = false;
      // Each row is keyed by its line id, which lets setRows recognise rows whose line is
      // unchanged.
      rows.append(FinishLineItemWidget::columnRow(context, line, FinishLineItemWidget::Mode::byDish, divided, line.id));
    }
    rows_->setRows(std::move(rows));
  }

  QPointer<FinishLineContext> context_;
  QString name_;
  QList<LineItemModel> sources_;
  FinishBoxHeaderWidget* head_ = nullptr;
  FinishRowsList* rows_ = nullptr;
};

}  // namespace finish_by_dish

FinishViewByDishWidget::FinishViewByDishWidget(ProviderContainer& container, FinishLineContext* context,
                                               LayoutViewListType layout, QWidget* parent)
    : QWidget(parent), container_(container), context_(context), layout_(layout) {
  setObjectName(QStringLiteral("FinishViewByDishWidget"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  area_ = new SwitchBox;
  column->addWidget(area_);
  // The width follows the setting: a non-positive value falls back to 300, and e.g. 287.6 rounds
  // to 288. Boxes are rebuilt only when the rounded width actually changes.
  container.watch(appSettingsProvider.select(&AppSettings::boxSizeView), this, [this](double boxSizeView) {
    const int width = boxSizeView > 0 ? qRound(boxSizeView) : 300;
    if (width == boxWidth_) return;
    boxWidth_ = width;
    if (auto* scroll = boxes()) scroll->rebuildItems();
  });
}

// A horizontal list sits inside a left-aligning wrapper, so when the content is not the scroll
// area itself, it is searched for among the content's children.
VirtualScrollArea* FinishViewByDishWidget::boxes() const {
  QWidget* content = area_->content();
  if (!content) return nullptr;
  if (auto* scroll = qobject_cast<VirtualScrollArea*>(content)) return scroll;
  return content->findChild<VirtualScrollArea*>();
}

// The current value is moved into previous_ before the new one is derived; unchanged() needs both
// during showBoxes. They are cleared afterwards so that later calls compare nothing stale.
void FinishViewByDishWidget::setData(const QList<OrderTimeModel>& shown, const QList<KitchenDoneModel>& stock) {
  previous_ = std::move(dishes_);
  previousStock_ = std::move(stock_);
  // The first list holds each dish's source lines, the second its merged line, at the same index.
  dishes_ = OrderTimeUtil::getDataViewByDish(DataByDishKey::finish, shown);
  stock_ = stock;
  showBoxes(true);
  previous_ = {};
  previousStock_.clear();
}

// True only when both values reach this index and the merged line, the source lines and the cooked
// count in the old and new stock are all equal; an index past either end counts as changed.
bool FinishViewByDishWidget::unchanged(int index) const {
  if (index >= previous_.second.size() || index >= dishes_.second.size()) return false;
  const LineItemModel& merged = dishes_.second.at(index);
  return previous_.second.at(index) == merged && previous_.first.at(index) == dishes_.first.at(index) &&
         finish_by_dish::cookedPortions(merged.itemId, previousStock_) ==
             finish_by_dish::cookedPortions(merged.itemId, stock_);
}

// showBoxes(false) never updates boxes in place: it swaps the grid and the list when the kind no
// longer matches the layout.
void FinishViewByDishWidget::setLayoutType(LayoutViewListType layout) {
  if (layout == layout_) return;
  layout_ = layout;
  showBoxes(false);
}

void FinishViewByDishWidget::showBoxes(bool rebuild) {
  const int count = int(dishes_.second.size());
  // Replaces the content with the empty placeholder only when it is not already one, so repeated
  // empty data does not rebuild it.
  if (count == 0) {
    if (!qobject_cast<AppEmptyWidget*>(area_->content())) area_->setContent(new AppEmptyWidget);
    return;
  }
  VirtualScrollArea* scroll = boxes();
  // Only customGridView selects the grid; every other layout value selects the horizontal list.
  const bool grid = layout_ == LayoutViewListType::customGridView;
  const bool fits = scroll && (grid ? qobject_cast<CustomGridViewScrollbar*>(scroll) != nullptr
                                    : qobject_cast<CustomListViewHorizontalOnlyWidget*>(scroll) != nullptr);
  if (fits) {
    // The boxes of dishes whose lines and cooked portions are unchanged stay; the others are
    // brought up to date in place.
    if (rebuild)
      scroll->updateItems(count, [this, scroll](int i) {
        if (unchanged(i)) return true;
        // dynamic_cast gives null both when no box is built at i and when the item is of another
        // type.
        auto* box = dynamic_cast<finish_by_dish::FinishBoxDishWidget*>(scroll->itemAt(i));
        return box && i < dishes_.second.size() && box->updateFrom(dishes_.second.at(i), dishes_.first.at(i), stock_);
      });
    return;
  }
  // The builder reads dishes_ when it is called, so boxes created later by scrolling use the
  // current data.
  auto builder = [this](int index) { return makeBox(index); };
  if (grid)
    area_->setContent(new CustomGridViewScrollbar(container_, count, builder));
  else
    area_->setContent(finishLeftAligned(new CustomListViewHorizontalOnlyWidget(count, builder)));
}

// An index outside the dishes yields nullptr instead of a box.
QWidget* FinishViewByDishWidget::makeBox(int index) {
  if (index < 0 || index >= dishes_.second.size()) return nullptr;
  return new finish_by_dish::FinishBoxDishWidget(container_, context_, dishes_.second.at(index),
                                                 dishes_.first.at(index), stock_, boxWidth_);
}

}  // namespace qzx
