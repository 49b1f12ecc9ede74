/*
 * Builds the being-cooked strip of the kitchen page from order times. CookFinishWidget turns the
 * order times into a per-dish view, measures each dish's chip with
 * ItemsWaitingFinishLineWidget::widthFor, and gives the widths to CookingMasonryStrip. The strip
 * places the items in two rows and asks the builder for a chip only when that chip overlaps the
 * viewport. The builder and the keep test both index view_, so view_ is replaced before the widths
 * are handed over. A tap on a chip sends one dish to confirmFinish, and "Chọn hoàn thành" sends
 * every dish in the view.
 */
#include "features/pages/cooking/cook_finish_widget.h"

#include "configs/app_colors.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"
#include "features/widgets/app_empty_line_widget.h"
#include "features/widgets/button_with_icon_widget.h"
#include "features/widgets/switch_box.h"
#include "features/widgets/title_simple_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace qzx {

namespace {

// The cooking orange fills the quantity chip and draws the focus ring.
constexpr QRgb kStripOrange = AppColors::titleOrderTimeCookingColor;
// Margin, padding and gap are units passed through Responsive::w, so widthFor and paintEvent work
// out the same geometry at any scale.
constexpr double kChipMargin = 3;
constexpr double kChipPadding = 10;
constexpr double kChipGap = 10;

// The quantity font is shared by quantityChipWidth and paintEvent, so the chip that is measured
// and the chip that is drawn have the same width.
QFont stripQuantityFont() { return AppTextStyle::font(AppTextStyle::bold(Qt::white, 18)); }
QFont stripNameFont() { return AppTextStyle::font(AppTextStyle::bold(std::nullopt, 17)); }

// The chip is never narrower than w(40) and otherwise grows with the number. Where w(n) is n
// pixels, a number 30 px wide gives 46, and one 10 px wide gives 40.
int quantityChipWidth(qint64 quantity) {
  const QFontMetrics metrics(stripQuantityFont());
  return qMax(Responsive::w(40), metrics.horizontalAdvance(QString::number(quantity)) + Responsive::w(16));
}

}  // namespace

// ---- Dish chip -----------------------------------------------------------------------------

ItemsWaitingFinishLineWidget::ItemsWaitingFinishLineWidget(LineItemModel dish, QList<LineItemModel> sources,
                                                           QWidget* parent)
    : QAbstractButton(parent), dish_(std::move(dish)), sources_(std::move(sources)) {
  setObjectName(QStringLiteral("ItemsWaitingFinishLineWidget"));
  setPlainButtonText(this, dish_.name);
  setAccessibleTexts(this, dish_.name, {QString::number(quantity())});
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
}

// Static, so the strip can lay out every dish before any chip exists. It reads quantityJoin the
// same way as quantity(), sums both margins, both paddings and the gap, then adds a w(6) slack
// after the name.
int ItemsWaitingFinishLineWidget::widthFor(const LineItemModel& dish) {
  const QFontMetrics name(stripNameFont());
  return Responsive::w(2 * kChipMargin + 2 * kChipPadding + kChipGap) + quantityChipWidth(dish.quantityJoin.value_or(0)) +
         name.horizontalAdvance(dish.name) + Responsive::w(6);
}

// The strip sets each chip's geometry itself (its own width, half the viewport height), so this
// height is only a hint.
QSize ItemsWaitingFinishLineWidget::sizeHint() const { return {widthFor(dish_), Responsive::w(50)}; }

void ItemsWaitingFinishLineWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal margin = Responsive::w(kChipMargin);
  // The card sits inset by the margin on every side; the outline, the hover shade and the focus
  // ring all follow its rounded shape.
  const QRectF card = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
  QPainterPath shape;
  shape.addRoundedRect(card, Responsive::w(8), Responsive::w(8));
  painter.fillPath(shape, Qt::white);
  // The hover or press shade is painted over the white fill, and pressing wins over hovering.
  if (isDown() || underMouse())
    painter.fillPath(shape, QColor::fromRgba(isDown() ? AppColors::pressedShade : AppColors::hoverShade));
  painter.setPen(QPen(QColor::fromRgba(AppColors::outline), 1));
  painter.drawPath(shape);
  // The focus ring is drawn over the thin outline, 2 px wide in orange, so keyboard focus can be
  // seen.
  if (hasFocus()) {
    painter.setPen(QPen(QColor::fromRgba(kStripOrange), 2));
    painter.drawPath(shape);
  }

  // The chip is inset by half the padding and spans the card's height less that inset at the top
  // and bottom.
  const int pad = Responsive::w(kChipPadding) / 2;
  const QRectF chip(card.left() + pad, card.top() + pad, quantityChipWidth(quantity()), card.height() - 2 * pad);
  QPainterPath chipShape;
  chipShape.addRoundedRect(chip, Responsive::w(6), Responsive::w(6));
  painter.fillPath(chipShape, QColor::fromRgba(kStripOrange));
  painter.setFont(stripQuantityFont());
  painter.setPen(Qt::white);
  painter.drawText(chip, Qt::AlignCenter, QString::number(quantity()));

  painter.setFont(stripNameFont());
  painter.setPen(QColor::fromRgba(AppColors::textDefault));
  // The name takes the space from the gap after the chip to the card's right edge and is elided to
  // that width, so a long name never runs off the card.
  const QRectF name(chip.right() + Responsive::w(kChipGap), card.top(), card.right() - chip.right() - Responsive::w(kChipGap),
                    card.height());
  painter.drawText(name, Qt::AlignVCenter | Qt::AlignLeft, painter.fontMetrics().elidedText(dish_.name, Qt::ElideRight, int(name.width())));
}

// ---- Two-row strip -------------------------------------------------------------------------

CookingMasonryStrip::CookingMasonryStrip(std::vector<int> widths, ItemBuilder builder, QWidget* parent)
    : VirtualScrollArea(Qt::Horizontal, int(widths.size()), std::move(builder), parent), widths_(std::move(widths)) {
  setObjectName(QStringLiteral("CookingMasonryStrip"));
  // Positions are computed before the scroll area ever lays out, so rows_ and lefts_ always match
  // widths_.
  place();
}

void CookingMasonryStrip::setWidths(std::vector<int> widths, const std::function<bool(int)>& keep) {
  widths_ = std::move(widths);
  // Positions are recomputed before updateItems, so the layout that follows already uses the new
  // rows and left edges.
  place();
  updateItems(int(widths_.size()), keep);
}

// Greedy placement. With widths 100, 80, 50, 60: item 0 goes to row 0 at 0, item 1 to row 1 at 0,
// item 2 to row 1 at 80 (80 < 100), and item 3 to row 0 at 100 (130 is not < 100). The content
// width is then 160.
void CookingMasonryStrip::place() {
  rows_.assign(widths_.size(), 0);
  lefts_.assign(widths_.size(), 0);
  int ends[2] = {0, 0};
  for (std::size_t i = 0; i < widths_.size(); ++i) {
    const int row = ends[1] < ends[0] ? 1 : 0;
    rows_[i] = row;
    lefts_[i] = ends[row];
    ends[row] += widths_[i];
  }
  contentWidth_ = std::max(ends[0], ends[1]);
}

void CookingMasonryStrip::layoutItems() {
  const int width = viewport()->width();
  const int height = viewport()->height();
  // Before the viewport has a size there is nothing to place.
  if (width <= 0 || height <= 0) return;
  // The scroll range stops where the longer row's right end meets the viewport's right edge; when
  // everything fits this is not positive and the bar is hidden below.
  setScrollRange(contentWidth_ - width, width, Responsive::w(40));
  // The bar shows only when there is somewhere to scroll.
  edgeScrollBar()->setVisible(contentWidth_ > width);
  const int offset = scrollModel()->value();
  // Both rows get half the viewport height by integer division, so an odd height leaves one pixel
  // unused at the bottom.
  const int rowHeight = height / 2;
  // Dropped: what left the view; built: what is in it.
  QList<int> inView;
  // An item is in view when its span [left, left + width) overlaps [offset, offset + viewport
  // width). count_ is checked as well, so a mismatch between the base count and widths_ cannot
  // index past either one.
  for (int i = 0; i < count_ && i < int(widths_.size()); ++i) {
    const int left = lefts_[std::size_t(i)];
    if (left < offset + width && left + widths_[std::size_t(i)] > offset) inView << i;
  }
  for (auto it = items_.begin(); it != items_.end();) {
    // A chip that has left the view, or whose pointer has gone null, is dropped. It is hidden
    // first so it vanishes before deleteLater runs.
    if (!inView.contains(it->first) || !it->second) {
      if (QWidget* item = it->second.data()) {
        item->hide();
        item->deleteLater();
      }
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  for (int i : inView) {
    // ensureItem builds any chip that is missing; each chip is then shifted left by the scroll
    // offset into its row.
    ensureItem(i)->setGeometry(lefts_[std::size_t(i)] - offset, rows_[std::size_t(i)] * rowHeight,
                               widths_[std::size_t(i)], rowHeight);
  }
}

void CookingMasonryStrip::wheelEvent(QWheelEvent* event) {
  // A plain wheel turn scrolls the strip sideways.
  const QPoint delta = event->angleDelta();
  // Horizontal deltas win; without one, the vertical delta is used. The step is subtracted, so a
  // forward turn of 120 lowers the value by 120 and moves toward the start, and the scroll bar
  // clamps the result to its range.
  const int step = delta.x() != 0 ? delta.x() : delta.y();
  QScrollBar* bar = scrollModel();
  bar->setValue(bar->value() - step);
  event->accept();
}

// ---- Strip ---------------------------------------------------------------------------------

CookFinishWidget::CookFinishWidget(ProviderContainer&, CookingActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("CookFinishWidget"));
  // On a scale change the fixed height is set again and the chips are measured again. The keep
  // test answers true for every index because only sizes change, not dishes; before the strip
  // exists there is nothing to measure.
  Responsive::follow(this, [this] {
    setFixedHeight(Responsive::w(kHeightUnits));
    // A chip's width is its text at the scale and lengths in units: the strip places them again.
    if (strip_) strip_->setWidths(chipWidths(), [](int) { return true; });
  });
  auto* column = new QVBoxLayout(this);
  Responsive::setMargins(column, 12, 6, 12, 4);
  Responsive::setSpacing(column, 4);
  auto* header = new QHBoxLayout;
  auto* title = new TitleSimpleWidget(QStringLiteral("Món đang nấu"));
  AppTextStyle::apply(title, AppTextStyle::bold(std::nullopt, 20));
  header->addWidget(title);
  header->addStretch(1);
  finishAll_ = new ButtonWithIconWidget(
      [this] {
        // Sends every dish in the view with its lines, in view order; an empty view sends nothing.
        if (actions_.confirmFinish && !view_.second.isEmpty()) actions_.confirmFinish(view_.second, view_.first);
      },
      QStringLiteral("Chọn hoàn thành"), QColor::fromRgba(AppColors::green), Qt::white, 45, AppIcon::checkCircleOutline);
  finishAll_->setObjectName(QStringLiteral("finishAllButton"));
  finishAll_->setTextStyle(AppTextStyle::bold(Qt::white, 17));
  header->addWidget(finishAll_);
  column->addLayout(header);
  body_ = new SwitchBox;
  column->addWidget(body_, 1);
}

void CookFinishWidget::setOrderTimes(const QList<OrderTimeModel>& orderTimes) {
  // view_ is replaced first, because chipWidths, buildChip and the keep test below all read it.
  view_ = OrderTimeUtil::getDataViewByDish(DataByDishKey::cookingFinish, orderTimes);
  const int count = int(view_.second.size());
  finishAll_->setVisible(count > 0);
  if (count == 0) {
    // The empty notice is set only when leaving the strip or when the body has no content yet, so
    // repeated empty updates do not replace it again.
    if (strip_ || !body_->content()) {
      strip_ = nullptr;
      body_->setContent(new AppEmptyLineWidget(QStringLiteral("Không có dữ liệu")));
    }
    return;
  }
  if (!strip_) {
    // The first non-empty update creates the strip; later updates reuse it.
    strip_ = new CookingMasonryStrip(chipWidths(), [this](int index) { return buildChip(index); });
    body_->setContent(strip_);
  } else {
    // Chips whose dish and lines are unchanged stay; the strip only moves them.
    strip_->setWidths(chipWidths(), [this](int index) {
      // A chip is kept only if it is built and still shows an equal dish with equal lines at that
      // index; a missing chip answers false.
      auto* chip = qobject_cast<ItemsWaitingFinishLineWidget*>(strip_->itemAt(index));
      return chip && chip->dish() == view_.second[index] && chip->sources() == view_.first[index];
    });
  }
}

std::vector<int> CookFinishWidget::chipWidths() const {
  std::vector<int> widths;
  widths.reserve(std::size_t(view_.second.size()));
  // One width per dish, in view order, which is the order the strip places them in.
  for (const auto& dish : view_.second) widths.push_back(ItemsWaitingFinishLineWidget::widthFor(dish));
  return widths;
}

QWidget* CookFinishWidget::buildChip(int index) {
  // Indexes outside the view yield no chip.
  if (index < 0 || index >= view_.second.size()) return nullptr;
  auto* chip = new ItemsWaitingFinishLineWidget(view_.second[index], view_.first[index]);
  // The chip keeps its own copy of the dish and its lines, so a tap sends what the chip shows,
  // wrapped as a one-dish view.
  connect(chip, &QAbstractButton::clicked, this, [this, chip] {
    if (actions_.confirmFinish) actions_.confirmFinish({chip->dish()}, {chip->sources()});
  });
  return chip;
}

QList<ItemsWaitingFinishLineWidget*> CookFinishWidget::chips() const {
  QList<ItemsWaitingFinishLineWidget*> out;
  if (!strip_) return out;
  // Only indexes the strip has built are visited, and anything that is not a chip is skipped.
  for (int index : strip_->builtIndexes())
    if (auto* chip = qobject_cast<ItemsWaitingFinishLineWidget*>(strip_->itemAt(index))) out << chip;
  return out;
}

}  // namespace qzx
