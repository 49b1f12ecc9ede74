/*
 * Builds the collapsible cooked-dishes panel: a divider, an ExpandTile that opens and closes, and
 * a fixed-height SwitchBox band. The band holds either an empty line or a MasonryBand. The open
 * flag is read from finishProvider at construction and written back on every click, so a newly
 * built panel opens as the last one was left. setStock rebuilds the band only when the list really
 * differs. Inside the band, a sideways scroll area holds a TwoRowMasonry with one
 * KitchenDoneLineWidget per stock entry, laid out again on every resize and show to fit the
 * viewport height.
 */
#include "features/pages/finish/view_kitchen_done_widget.h"

#include "configs/app_colors.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"
#include "features/widgets/app_empty_line_widget.h"
#include "features/widgets/divider.h"
#include "features/widgets/switch_box.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qzx {

namespace kitchen_done_panel {

// Height of the band in responsive units, applied through Responsive::setFixedHeight.
constexpr double kBandHeight = 120;
// Gap between the two rows, and between neighbouring cards in a row. Both are in units and go
// through Responsive::w before use.
constexpr double kRowGap = 4;
constexpr double kCardGap = 8;

// The tile that opens and closes the band; its expand control sits at the left.
class ExpandTile : public QAbstractButton {
 public:
  // Checkable button whose checked state means the band is open; the paint code reads it to turn
  // the chevron.
  ExpandTile() {
    setObjectName(QStringLiteral("kitchenDoneTile"));
    setText(QStringLiteral("Món đã nấu xong"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AppTextStyle::apply(this, AppTextStyle::bold(std::nullopt, 16));
  }
  // Size hint of 300 by 44 units; the Expanding width policy lets the layout stretch it across the
  // panel.
  QSize sizeHint() const override { return {Responsive::w(300), Responsive::w(44)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) painter.fillRect(rect(), QColor::fromRgba(AppColors::lineHoverShade));
    const int icon = Responsive::w(26);
    const int left = Responsive::w(12);
    painter.save();
    // Moving the origin to the icon's centre makes the rotation below spin the chevron in place
    // instead of around the corner.
    painter.translate(left + icon / 2.0, height() / 2.0);
    if (!isChecked()) painter.rotate(-90);  // pointing right while closed
    painter.drawPixmap(QRect(-icon / 2, -icon / 2, icon, icon),
                       AppIcons::pixmap(AppIcon::chevronDown, palette().color(QPalette::WindowText), icon,
                                        devicePixelRatioF()));
    painter.restore();
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // The text starts after the left margin, the icon and a 10-unit gap. The rectangle runs the
    // full width past the right edge, and the painter clips it there.
    painter.drawText(QRect(left + icon + Responsive::w(10), 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
  }
};

// One dish of the stock: a green chip with the portions, a small gap, the dish name.
class KitchenDoneLineWidget : public QWidget {
 public:
  // Keeps its own copy of the entry. The dish name and the quantity text are handed to
  // setAccessibleTexts.
  explicit KitchenDoneLineWidget(const KitchenDoneModel& entry) : entry_(entry) {
    setObjectName(QStringLiteral("KitchenDoneLineWidget"));
    AppTextStyle::apply(this, AppTextStyle::medium(std::nullopt, 15));
    setAccessibleTexts(this, entry_.name, {QString::number(entry_.quantity)});
  }
  // The text that cardTexts collects, for example quantity 3 and name "Phở bò tái" give "3 Phở bò
  // tái".
  QString text() const { return QString::number(entry_.quantity) + QLatin1Char(' ') + entry_.name; }
  QSize sizeHint() const override {
    const QFontMetrics name(font());
    const QFontMetrics chip(AppTextStyle::font(AppTextStyle::bold(Qt::white, 15)));
    // The chip is the wider of the number's width plus 16 units and the chip font height plus 6
    // units. So a one-digit count stays near round and longer counts grow.
    const int chipWidth = qMax(chip.horizontalAdvance(QString::number(entry_.quantity)) + Responsive::w(16),
                               chip.height() + Responsive::w(6));
    // Width is the chip, a 4-unit gap, the name and 16 units of room; height is the taller of the
    // two fonts plus 12 units.
    return {chipWidth + Responsive::w(4) + name.horizontalAdvance(entry_.name) + Responsive::w(16),
            qMax(name.height(), chip.height()) + Responsive::w(12)};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // A half-pixel inset puts the 1 px outline on pixel centres, so it is not cut off at the
    // widget's edges.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Responsive::w(8), Responsive::w(8));
    painter.fillPath(card, Qt::white);
    painter.setPen(QPen(QColor::fromRgba(AppColors::outline), 1));
    painter.drawPath(card);
    const QFont chipFont = AppTextStyle::font(AppTextStyle::bold(Qt::white, 15));
    const QFontMetrics chip(chipFont);
    const QString number = QString::number(entry_.quantity);
    // Must match the formula in sizeHint. Otherwise the name drawn after the chip would overlap it
    // or run past the card.
    const int chipWidth =
        qMax(chip.horizontalAdvance(number) + Responsive::w(16), chip.height() + Responsive::w(6));
    // Chip height is the font height plus 4 units. With a corner radius of half that height, the
    // chip is drawn as a pill.
    const int chipHeight = chip.height() + Responsive::w(4);
    // The chip sits 6 units from the left edge and is centred vertically in the card.
    const QRectF chipBox(Responsive::w(6), (height() - chipHeight) / 2.0, chipWidth, chipHeight);
    QPainterPath chipShape;
    chipShape.addRoundedRect(chipBox, chipHeight / 2.0, chipHeight / 2.0);
    painter.fillPath(chipShape, QColor::fromRgba(AppColors::green700));
    painter.setFont(chipFont);
    painter.setPen(Qt::white);
    painter.drawText(chipBox, Qt::AlignCenter, number);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(int(chipBox.right()) + Responsive::w(4), 0, width(), height()),
                     Qt::AlignVCenter | Qt::AlignLeft, entry_.name);
  }

 private:
  KitchenDoneModel entry_;
};

// The cards in two rows, each card going to the row that ends first, scrolling sideways.
class TwoRowMasonry : public QWidget {
 public:
  // One card per stock entry, in the stock's order; each is then parented to this widget so it is
  // placed and deleted with it.
  explicit TwoRowMasonry(const QList<KitchenDoneModel>& stock) {
    setObjectName(QStringLiteral("kitchenDoneCards"));
    for (const auto& entry : stock) cards_ << new KitchenDoneLineWidget(entry);
    for (auto* card : cards_) card->setParent(this);
  }
  QStringList texts() const {
    QStringList out;
    for (auto* card : cards_) out << card->text();
    return out;
  }
  // Rows share the height after 4-unit top and bottom margins and the row gap. A card goes to row
  // 1 only when row 1 ends strictly left of row 0, so ties go to row 0. Example at scale 1 with
  // height 120: rows are (120-8-4)/2 = 54 high. Widths 100, 80 and 60, both rows starting at 12,
  // work out as follows. The first card takes row 0 at 12, so row 0 ends at 120. The second takes
  // row 1 at 12, ending at 100. The third takes row 1 at 100, ending at 168.
  void place(int height) {
    const int left = Responsive::w(12);
    const int vertical = Responsive::w(4);
    const int rowHeight = (height - 2 * vertical - Responsive::w(kRowGap)) / 2;
    int ends[2] = {left, left};
    for (auto* card : cards_) {
      const int row = ends[1] < ends[0] ? 1 : 0;
      const int width = card->sizeHint().width();
      card->setGeometry(ends[row], vertical + row * (rowHeight + Responsive::w(kRowGap)), width, rowHeight);
      ends[row] += width + Responsive::w(kCardGap);
    }
    // Each row end already includes a trailing card gap, so the width is the longer end plus 12
    // units; 180 in the example above. The fixed size is what lets the scroll area scroll
    // sideways.
    setFixedSize(qMax(ends[0], ends[1]) + Responsive::w(12), height);
  }

 private:
  QList<KitchenDoneLineWidget*> cards_;
};

class MasonryBand : public QScrollArea {
 public:
  // The cards widget is built before the body so setWidget can hand it to the scroll area, which
  // then owns it.
  explicit MasonryBand(const QList<KitchenDoneModel>& stock) : cards_(new TwoRowMasonry(stock)) {
    setObjectName(QStringLiteral("kitchenDoneBand"));
    setFrameShape(QFrame::NoFrame);
    // No vertical scrolling, since place fits both rows to the viewport's height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setAccessibleName(QStringLiteral("Thanh cuộn"));
    // Not resizable, so the scroll area keeps the size that place sets instead of squeezing the
    // cards into the viewport.
    setWidgetResizable(false);
    setWidget(cards_);
    viewport()->setAutoFillBackground(false);
    enableDragScrolling(this);
  }
  TwoRowMasonry* cards() const { return cards_; }

 protected:
  // Lays the cards out again on each resize, so the row height follows the viewport height.
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    cards_->place(viewport()->height());
  }
  // Lays the cards out again on show too, so they are placed even when no resize follows the first
  // show.
  void showEvent(QShowEvent* event) override {
    QScrollArea::showEvent(event);
    cards_->place(viewport()->height());
  }

 private:
  TwoRowMasonry* cards_;
};

}  // namespace kitchen_done_panel

ViewKitchenDoneWidget::ViewKitchenDoneWidget(ProviderContainer& container, QList<KitchenDoneModel> stock,
                                             QWidget* parent)
    : QWidget(parent), container_(container), stock_(std::move(stock)) {
  setObjectName(QStringLiteral("ViewKitchenDoneWidget"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new Divider(Qt::Horizontal));
  tile_ = new kitchen_done_panel::ExpandTile;
  column->addWidget(tile_);
  band_ = new SwitchBox;
  Responsive::setFixedHeight(band_, kitchen_done_panel::kBandHeight);
  column->addWidget(band_);
  // Opens as the state says when built, so the panel keeps its state across the views.
  expanded_ = container.read(finishProvider).isKitchenDoneExpanded;
  // The tile and band follow the stored flag before any click, so the chevron and the band agree
  // from the start.
  tile_->setChecked(expanded_);
  band_->setVisible(expanded_);
  // A click updates this panel first and then stores the flag in the state, so a panel built later
  // opens the same way.
  connect(tile_, &QAbstractButton::clicked, this, [this](bool checked) {
    setExpanded(checked);
    container_.notifier(finishProvider).onChangeKitchenDoneExpanded(checked);
  });
  build();
}

// Keeps the flag, the tile's checked state and the band's visibility in step. setChecked does not
// emit clicked, so calling it here does not loop back into the click handler.
void ViewKitchenDoneWidget::setExpanded(bool expanded) {
  expanded_ = expanded;
  tile_->setChecked(expanded);
  band_->setVisible(expanded);
}

void ViewKitchenDoneWidget::setStock(QList<KitchenDoneModel> stock) {
  // An equal list returns early, so a publish with unchanged data does not tear down the cards and
  // their scroll position.
  if (stock == stock_) return;
  stock_ = std::move(stock);
  build();
}

// Replaces the band's content every time: the empty line when the stock is empty, otherwise a
// fresh MasonryBand of the current stock.
void ViewKitchenDoneWidget::build() {
  if (stock_.isEmpty()) {
    band_->setContent(new AppEmptyLineWidget(QStringLiteral("Không có dữ liệu")));
  } else {
    band_->setContent(new kitchen_done_panel::MasonryBand(stock_));
  }
}

QStringList ViewKitchenDoneWidget::cardTexts() const {
  // The cast fails while the band shows the empty line, and then the list returned is empty.
  if (auto* band = dynamic_cast<kitchen_done_panel::MasonryBand*>(band_->content())) return band->cards()->texts();
  return {};
}

}  // namespace qzx
