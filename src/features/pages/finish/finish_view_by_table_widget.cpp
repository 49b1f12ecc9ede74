/*
 * Builds the by-table view: one box per table with waiting lines, and under the boxes the
 * kitchen-done panel, which is given the same stock. setData turns the shown order calls into
 * table boxes with FinishViewUtil::tableBoxes and keeps the previous boxes while showBoxes runs.
 * showBoxes compares old and new boxes by index, updates changed ones in place, or builds a new
 * grid or horizontal list. Inside a box, showRows flattens each order call into a painted header,
 * an optional note and the call's line rows. Each row has a hashed key and a fits test, so the
 * rows list can keep widgets that still match.
 */
#include "features/pages/finish/finish_view_by_table_widget.h"

#include "configs/app_colors.h"
#include "features/pages/finish/finish_box_parts.h"
#include "features/pages/finish/finish_line_item_widget.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/pages/finish/view_kitchen_done_widget.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "features/widgets/custom_list_view_horizontal_only_widget.h"
#include "features/widgets/note_order_time_widget.h"
#include "features/widgets/switch_box.h"
#include "utils/order_time_util.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qzx {

namespace finish_by_table {

// The head of one order call in a table box: its delay colour, "#" and the call number, the time
// it was placed and its elapsed-time chip, painted; the colour and the chip follow the home
// shell's clock through the rows' context.
class OrderCallSectionHeader : public QWidget {
 public:
  // The number is "#" followed by timesOrder, e.g. 3 gives "#3"; the clock is the placed time in
  // local HH:mm, fixed when the header is built.
  OrderCallSectionHeader(FinishLineContext* context, const OrderTimeModel& call, QWidget* parent = nullptr)
      : QWidget(parent),
        context_(context),
        time_(call.time),
        number_(QLatin1Char('#') + QString::number(call.timesOrder)),
        clock_(call.time.toLocal().toQDateTime().toString(QStringLiteral("HH:mm"))) {
    setObjectName(QStringLiteral("orderCallHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With a context, every change triggers a repaint and fresh accessible texts, so the delay
    // colour and the chip follow the context's reference time; without one, both are computed
    // once.
    if (context_)
      connect(context_, &FinishLineContext::changed, this, [this] {
        update();
        refreshAccessibleTexts();
      });
    refreshAccessibleTexts();
  }
  QString number() const { return number_; }
  QString clock() const { return clock_; }
  const DateTime& time() const { return time_; }
  // The fixed height comes from the size policy above together with this hint.
  QSize sizeHint() const override { return {Responsive::w(260), Responsive::w(38)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const std::optional<DateTime> now = context_ ? context_->reference() : std::nullopt;
    if (!colourFor_ || *colourFor_ != now) {
      // The wished serving time is read from the store at each call: once per tick here.
      delay_ = QColor::fromRgba(OrderTimeUtil::getColorDelayOrderTime(time_, now));
      colourFor_ = now;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 15% tint of the delay colour fills the whole header, and a 4-wide accent bar runs down its
    // left edge.
    QColor tint = delay_;
    tint.setAlphaF(0.15);
    painter.fillRect(rect(), tint);
    painter.fillRect(QRect(0, 0, Responsive::w(4), height()), QColor::fromRgba(AppColors::accent));

    const QFont bold = AppTextStyle::font(AppTextStyle::bold(std::nullopt, 16));
    const QFont chipFont = AppTextStyle::font(AppTextStyle::semiBold(Qt::white));
    painter.setPen(QColor::fromRgba(AppTextStyle::defaultColor));
    painter.setFont(bold);
    // The call number is drawn left-aligned, starting 14 from the left edge.
    painter.drawText(QRect(Responsive::w(14), 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, number_);

    // Right: the time, a 6-wide gap and the elapsed-time chip.
    const auto shown = elapsed();
    const QString chipText = elapsedText(shown);
    const QFontMetrics chipMetrics(chipFont);
    // The chip is 16 wider and 8 taller than its text, e.g. 40-wide text gives a 56-wide chip. It
    // sits 10 from the right edge, centred vertically.
    const int chipWidth = chipMetrics.horizontalAdvance(chipText) + Responsive::w(16);
    const int chipHeight = chipMetrics.height() + Responsive::w(8);
    const QRectF chip(width() - Responsive::w(10) - chipWidth, (height() - chipHeight) / 2.0, chipWidth, chipHeight);
    QPainterPath chipShape;
    chipShape.addRoundedRect(chip, Responsive::w(6), Responsive::w(6));
    // A late call gets the delay colour; any other call gets the new-order colour.
    painter.fillPath(chipShape, QColor::fromRgba(shown.late ? AppColors::titleOrderTimeDelayColor
                                                            : AppColors::titleOrderTimeNewColor));
    painter.setFont(chipFont);
    painter.setPen(Qt::white);
    painter.drawText(chip, Qt::AlignCenter, chipText);
    painter.setFont(AppTextStyle::font(AppTextStyle::bold(std::nullopt, 15)));
    painter.setPen(QColor::fromRgba(AppTextStyle::defaultColor));
    // The clock is right-aligned so that it ends 6 before the chip's left edge.
    painter.drawText(QRect(0, 0, int(chip.left()) - Responsive::w(6), height()), Qt::AlignVCenter | Qt::AlignRight,
                     clock_);
  }

 private:
  // The elapsed time is measured against the context's reference time, or against the current time
  // when there is no context or no reference, and it uses the context's wished serving time when
  // there is one.
  BoxTimeDelayWidget::Shown elapsed() const {
    return BoxTimeDelayWidget::compute(time_,
                                       (context_ ? context_->reference() : std::nullopt).value_or(DateTime::now()),
                                       context_ ? context_->timeOfWish() : std::nullopt);
  }
  // The value followed by 'p', e.g. 12 gives "12p".
  static QString elapsedText(const BoxTimeDelayWidget::Shown& shown) {
    return QString::number(shown.value) + QLatin1Char('p');
  }
  // Name: the number and the time; description: the elapsed-time chip, as drawn.
  void refreshAccessibleTexts() {
    setAccessibleTexts(this, number_ + QLatin1Char(' ') + clock_, {elapsedText(elapsed())});
  }

  QPointer<FinishLineContext> context_;
  DateTime time_;
  QString number_;
  QString clock_;
  QColor delay_;
  // Outer empty means no colour has been computed yet; an inner nullopt means the colour was
  // computed for no reference time. Both states must stay distinct so the cache is checked
  // correctly.
  std::optional<std::optional<DateTime>> colourFor_;
};

// An order call's note under its head, as the rows' list shows it.
class OrderCallNote : public QWidget {
 public:
  // The note is padded by 6 on the top, left and right and by 2 at the bottom.
  OrderCallNote(const QString& notes, QWidget* parent) : QWidget(parent), notes_(notes) {
    auto* pad = new QVBoxLayout(this);
    Responsive::setMargins(pad, 6, 6, 6, 2);
    pad->addWidget(new NoteOrderTimeWidget(notes));
  }
  QString notes() const { return notes_; }

 private:
  QString notes_;
};

// One table: the header (a tap selects what the stock covers, or deselects) and its order calls.
// A new value of the table's box brings it up to date in place: rows whose line is unchanged stay.
class FinishBoxTableWidget : public FinishBoxFrame {
 public:
  // The header title is a fixed prefix plus the table name, and the chip is the count of the
  // table's waiting lines.
  FinishBoxTableWidget(ProviderContainer& container, FinishLineContext* context, const FinishTableBox& box, int width)
      : FinishBoxFrame(
            new FinishBoxHeaderWidget(QStringLiteral("Bàn: ") + box.table.name, QString::number(box.lines.size()),
                                      Qt::white, QColor::fromRgba(AppColors::green700)),
            new FinishRowsList, width),
        context_(context),
        box_(box) {
    setObjectName(QStringLiteral("FinishBoxTableWidget"));
    // Assumes the frame's layout holds the header at index 0 and the rows list at index 1.
    head_ = static_cast<FinishBoxHeaderWidget*>(layout()->itemAt(0)->widget());
    rows_ = static_cast<FinishRowsList*>(layout()->itemAt(1)->widget());
    rows_->setObjectName(QStringLiteral("ListDishDataWidget"));
    ProviderContainer* source = &container;
    // The lambda reads box_.lines at tap time, so after updateFrom a tap selects the current
    // waiting lines.
    QObject::connect(head_, &QAbstractButton::clicked, head_, [this, source] {
      source->notifier(finishProvider)
          .onSelectLineItemByList(box_.lines, context_ ? context_->stock() : QList<KitchenDoneModel>());
    });
    showRows();
  }

  // False when the box must be built anew (another title).
  bool updateFrom(const FinishTableBox& box) {
    // Only the table name decides reuse; a box whose name differs must be built anew.
    if (box.table.name != box_.table.name) return false;
    box_ = box;
    head_->setChip(QString::number(box_.lines.size()));
    showRows();
    return true;
  }

 private:
  // The order-call sections with their notes and line rows (the box's list of dishes).
  void showRows() {
    QPointer<FinishLineContext> context = context_;
    QList<LineColumn::Row> rows;
    for (const FinishTableBox::Section& section : box_.sections) {
      const OrderTimeModel call = section.orderTime;
      // Keys are hashed with seeds 0, 1 and 2 for headers, notes and lines, so a call id and a
      // line id with the same number yield different keys.
      const qint64 callKey = qint64(qHashMulti(std::size_t(0), call.id));
      // Every header has the same shape, whereas a note's shape depends on its text.
      rows.append({.key = callKey,
                   .shape = qHashMulti(std::size_t(0), 38),
                   .make = [context, call](QWidget* parent) -> QWidget* {
                     return new OrderCallSectionHeader(context, call, parent);
                   },
                   .fits =
                       [call](QWidget* built) {
                         auto* head = static_cast<OrderCallSectionHeader*>(built);
                         return head->time() == call.time &&
                                head->number() == QLatin1Char('#') + QString::number(call.timesOrder);
                       }});
      // A note row is added only when the call has a non-empty note.
      if (!call.notes.isEmpty()) {
        const QString notes = call.notes;
        rows.append({.key = qint64(qHashMulti(std::size_t(1), call.id)),
                     .shape = qHashMulti(std::size_t(1), notes),
                     .make = [notes](QWidget* parent) -> QWidget* { return new OrderCallNote(notes, parent); },
                     .fits = [notes](QWidget* built) { return static_cast<OrderCallNote*>(built)->notes() == notes; }});
      }
      bool first = true;
      for (const LineItemModel& line : section.lines) {
        // Within each section, a divider goes above every line except the first.
        const bool divided = !first;
        first = false;
        rows.append(FinishLineItemWidget::columnRow(context, line, FinishLineItemWidget::Mode::byTable, divided,
                                                    qint64(qHashMulti(std::size_t(2), line.id))));
      }
    }
    rows_->setRows(std::move(rows));
  }

  QPointer<FinishLineContext> context_;
  FinishTableBox box_;
  FinishBoxHeaderWidget* head_ = nullptr;
  FinishRowsList* rows_ = nullptr;
};

}  // namespace finish_by_table

FinishViewByTableWidget::FinishViewByTableWidget(ProviderContainer& container, FinishLineContext* context,
                                                 LayoutViewListType layout, QWidget* parent)
    : QWidget(parent), container_(container), context_(context), layout_(layout) {
  setObjectName(QStringLiteral("FinishViewByTableWidget"));
  // With no spacing, the boxes area takes all the stretch and the kitchen-done panel keeps its own
  // height below it.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  area_ = new SwitchBox;
  column->addWidget(area_, 1);
  kitchenDone_ = new ViewKitchenDoneWidget(container, {});
  column->addWidget(kitchenDone_);
  // The width follows the setting in the same way: a non-positive value becomes 300, values are
  // rounded, and only a real change rebuilds the boxes.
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

// previous_ holds the old boxes only while showBoxes compares them with the new ones, and it is
// cleared afterwards; the panel receives the same stock as the boxes.
void FinishViewByTableWidget::setData(const QList<OrderTimeModel>& shown, const QList<KitchenDoneModel>& stock) {
  previous_ = std::move(tables_);
  tables_ = FinishViewUtil::tableBoxes(shown);
  stock_ = stock;
  kitchenDone_->setStock(stock);
  showBoxes(true);
  previous_.clear();
}

void FinishViewByTableWidget::setLayoutType(LayoutViewListType layout) {
  if (layout == layout_) return;
  layout_ = layout;
  showBoxes(false);
}

// Here only listviewHorizontal selects the list and every other layout selects the grid, the
// reverse default of the by-dish view.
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
    // Same list or grid: its scroll position stays, and so do the boxes whose table is unchanged
    // (their rows follow the stock and the selection by themselves); a changed one is brought
    // up to date in place.
    if (rebuild)
      scroll->updateItems(int(tables_.size()), [this, scroll](int i) {
        // Boxes are compared by position, so inserting a table shifts the later ones and they all
        // count as changed.
        if (i < previous_.size() && previous_.at(i) == tables_.at(i)) return true;
        auto* box = dynamic_cast<finish_by_table::FinishBoxTableWidget*>(scroll->itemAt(i));
        // Returns false when the item is not a table box or the table at this index has another
        // name.
        return box && box->updateFrom(tables_.at(i));
      });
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

// An index outside the tables yields nullptr.
QWidget* FinishViewByTableWidget::makeBox(int index) {
  if (index < 0 || index >= tables_.size()) return nullptr;
  return new finish_by_table::FinishBoxTableWidget(container_, context_, tables_.at(index), boxWidth_);
}

}  // namespace qzx
