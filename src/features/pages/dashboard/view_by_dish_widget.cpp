/*
 * Shows one card per dish in a virtual grid. setData regroups the shown calls by dish only when
 * they changed: dishes_.second holds the merged line of each dish and dishes_.first its source
 * lines, at the same index. When follow mode flips, setData drops the grid area, and makeArea
 * builds a new one with the taller cell height. The base view then calls makeBox or updateBox for
 * each index the grid builds. DishGridArea positions only the rows that overlap the viewport.
 * BoxDishWidget rebuilds its contents only when its dish, sources or mode change, and otherwise
 * only recolours its selection.
 */
#include "features/pages/dashboard/view_by_dish_widget.h"

#include "configs/app_colors.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

namespace qzx {

namespace {

// Sizes in units, turned into pixels through Responsive::w: cell height in normal mode, cell
// height in follow mode, gap between cells, outer inset.
constexpr double kDishCellUnits = 125;
constexpr double kDishCellFollowUnits = 185;
constexpr double kDishGapUnits = 8;
constexpr double kDishInsetUnits = 16;

// The per-dish grid: cells at most the stored box size wide, of a fixed height, 8 apart, inset 16.
// Only the rows in view are built.
class DishGridArea : public VirtualScrollArea {
 public:
  DishGridArea(ProviderContainer& container, double cellUnits, ItemBuilder builder)
      : VirtualScrollArea(Qt::Vertical, 0, std::move(builder), nullptr), cellUnits_(cellUnits) {
    setObjectName(QStringLiteral("dishGrid"));
    // Cell width is capped by the boxSizeView setting. A setting of zero or less falls back to
    // 300, and every change lays the grid out again.
    container.watch(appSettingsProvider.select(&AppSettings::boxSizeView), this, [this](double boxSizeView) {
      maxWidth_ = boxSizeView > 0 ? boxSizeView : 300;
      relayout();
    });
  }
  int columnCount() const { return columns_; }

 protected:
  void layoutItems() override {
    const int width = viewport()->width();
    const int height = viewport()->height();
    // A viewport with no size has nothing to place.
    if (width <= 0 || height <= 0) return;
    const double inset = Responsive::w(kDishInsetUnits);
    const double gap = Responsive::w(kDishGapUnits);
    const double cellHeight = Responsive::w(cellUnits_);
    // room is kept at least 1 so the column maths stays positive.
    const double room = qMax(1.0, width - 2 * inset);
    // The fewest columns that keep every cell at most the box size wide.
    columns_ = qMax(1, int(std::ceil((room + gap) / (maxWidth_ + gap) - 1e-9)));
    const double cellWidth = (room - (columns_ - 1) * gap) / columns_;
    // Rows are rounded up: 7 dishes in 3 columns take 3 rows.
    const int rows = (count_ + columns_ - 1) / columns_;
    const int content = int(std::ceil(2 * inset + rows * cellHeight + qMax(0, rows - 1) * gap));
    setScrollRange(content - height, height, int(cellHeight / 2));
    const int offset = scrollModel()->value();
    const double pitch = cellHeight + gap;
    // The visible rows are those whose pitch band overlaps the viewport. For example, offset 300,
    // inset 16, pitch 133 and height 500 give firstRow floor(284/133) = 2 and lastRow
    // floor(784/133) = 5. With 3 columns that is indexes 6 up to 17, or count_ - 1 if lower.
    const int firstRow = qMax(0, int(std::floor((offset - inset) / pitch)));
    const int lastRow = int(std::floor((offset + height - inset) / pitch));
    const int first = firstRow * columns_;
    const int last = qMin(count_ - 1, (lastRow + 1) * columns_ - 1);
    // Items built earlier but now outside the range are dropped before the visible ones are
    // ensured.
    dropItemsOutside(first, last);
    for (int index = first; index <= last; ++index) {
      const int row = index / columns_;
      const int column = index % columns_;
      const int x = int(std::lround(inset + column * (cellWidth + gap)));
      // Rows are placed in content coordinates and shifted up by the scroll offset.
      const int y = int(std::lround(inset + row * pitch)) - offset;
      ensureItem(index)->setGeometry(x, y, int(std::lround(cellWidth)), int(std::lround(cellHeight)));
    }
  }

 private:
  double cellUnits_;
  double maxWidth_ = 300;
  int columns_ = 1;
};

// Chips that wrap onto further rows, 6 apart.
class StatusChipFlow : public QWidget {
 public:
  void addChip(QWidget* chip) {
    chip->setParent(this);
    chips_ << chip;
    // updateGeometry makes the parent layout ask heightForWidth again now that there is another
    // chip.
    updateGeometry();
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return place(width, false); }
  // Before the flow has a width it hints 200 units wide.
  QSize sizeHint() const override { return {width() > 0 ? width() : Responsive::w(200), heightForWidth(qMax(1, width()))}; }

 protected:
  void resizeEvent(QResizeEvent*) override { place(width(), true); }

 private:
  // Shared by the height query (move false) and the real placement (move true), so both wrap at
  // the same chips. A chip wraps only when it is not first on its row, so a chip wider than the
  // flow still sits alone at x 0. For example, at width 100, chips 60 and 60 wide wrap onto two
  // rows.
  int place(int width, bool move) const {
    const int gap = Responsive::w(6);
    int x = 0;
    int y = 0;
    int line = 0;
    for (QWidget* chip : chips_) {
      const QSize size = chip->sizeHint();
      if (x > 0 && x + size.width() > width) {
        x = 0;
        y += line + gap;
        line = 0;
      }
      if (move) chip->setGeometry(x, y, size.width(), size.height());
      x += size.width() + gap;
      line = qMax(line, size.height());
    }
    return y + line;
  }

  QList<QWidget*> chips_;
};

// A chip on a rounded fill: the label and, when given, an icon after it.
class DishChip : public QWidget {
 public:
  // The icon is drawn `iconUnits` high, when given.
  DishChip(const QString& text, QColor fill, QColor color, std::function<QPixmap(int side)> icon = {},
           double iconUnits = 0)
      : fill_(fill) {
    auto* row = new QHBoxLayout(this);
    Responsive::setMargins(row, 8, 3, 8, 3);
    Responsive::setSpacing(row, 2);
    auto* label = dashboard_look::label(text, 700, 15, color);
    label->setObjectName(QStringLiteral("chipText"));
    row->addWidget(label);
    if (icon) {
      auto* picture = new AppLabel;
      picture->setObjectName(QStringLiteral("chipIcon"));
      // The icon is drawn through the callback at Responsive::w(iconUnits) pixels, inside
      // Responsive::follow.
      Responsive::follow(picture, [picture, icon, iconUnits] { picture->setPixmap(icon(Responsive::w(iconUnits))); });
      row->addWidget(picture);
    }
    // A fixed size policy keeps the chip at its size hint, which is what the flow places it by.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    const qreal r = Responsive::w(6);
    painter.drawRoundedRect(QRectF(rect()), r, r);
  }

 private:
  QColor fill_;
};

// One dish: a card marked when the dish is selected whole, framed in red while its lines wait
// for cancel answers.
class BoxDishWidget : public DashboardBox {
 public:
  BoxDishWidget(const DashboardHost& host, LineItemModel merged, QList<LineItemModel> sources, const DashboardLook& look,
                QWidget* parent)
      : DashboardBox(parent), host_(host) {
    setObjectName(QStringLiteral("BoxDishWidget"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new DashboardTapArea(this);
    card_->setObjectName(QStringLiteral("dishCard"));
    card_->setRadius(8);
    outer->addWidget(card_);
    connect(card_, &QAbstractButton::clicked, this, [this] {
      // A tap is first checked by host_.maySelect against the dish's source lines and the mode.
      // Only then is the whole dish toggled through its itemId and sources.
      if (host_.maySelect(sources_, overview_)) host_.holder().updateItemSelectByDish(merged_.itemId, sources_);
    });
    updateFrom(std::move(merged), std::move(sources), look);
  }

  void updateFrom(LineItemModel merged, QList<LineItemModel> sources, const DashboardLook& look) {
    // built_ forces a build on the first call, even when the arguments equal the default members.
    const bool same = merged == merged_ && sources == sources_ && look.overview == overview_ && built_;
    if (!same) {
      merged_ = std::move(merged);
      sources_ = std::move(sources);
      overview_ = look.overview;
      build();
    }
    // The selection fill is reapplied even when nothing was rebuilt, so it follows the look.
    refreshLook(look);
  }

  void refreshLook(const DashboardLook& look) override {
    const bool selected = look.isDishSelected(merged_.itemId);
    card_->setFill(selected ? look.lineSelectColor : QColor(Qt::white));
    card_->setProperty("selected", selected);
  }

  const LineItemModel& merged() const { return merged_; }

 private:
  void build() {
    built_ = true;
    setProperty("itemId", merged_.itemId);
    qint64 requests = 0;
    // Requests are summed over every source line. For example, lines with 1 and 2 requests give 3,
    // a red border and "Có 3 yêu cầu huỷ !!!".
    for (const LineItemModel& line : sources_) requests += line.requestCancel.size();
    card_->setBorder(QColor::fromRgba(requests > 0 ? AppColors::red700 : AppColors::outline), 1);
    card_->setProperty("requestCount", requests);

    // The old layout is deleted first so a new one can be set on card_. Old children are hidden at
    // once, since deleteLater removes them only later.
    delete card_->layout();
    for (QWidget* child : card_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      child->hide();
      child->deleteLater();
    }
    auto* column = new QVBoxLayout(card_);
    Responsive::setMargins(column, 12, 10, 12, 10);
    Responsive::setSpacing(column, 6);
    auto* title = new QHBoxLayout;
    Responsive::setSpacing(title, 8);
    auto* name = dashboard_look::label(merged_.name, 600, 17, QColor::fromRgba(AppColors::textDefault), true);
    name->setObjectName(QStringLiteral("dishName"));
    title->addWidget(name, 1, Qt::AlignTop);
    auto* quantity = new DishChip(QString::number(merged_.quantityJoin.value_or(0)),
                                  dashboard_look::withAlpha(AppColors::primary, 0.90), Qt::white);
    quantity->setObjectName(QStringLiteral("dishQuantity"));
    title->addWidget(quantity, 0, Qt::AlignTop);
    column->addLayout(title);

    // drawn collects every text the card shows, starting with the total quantity, for the
    // accessible description.
    QStringList drawn{QString::number(merged_.quantityJoin.value_or(0))};
    if (overview_) {
      // One chip per status, in order of first appearance, with the remaining quantities summed.
      QList<qint64> statuses;
      QHash<qint64, qint64> sums;
      // For example, source lines with statuses 1, 2, 1 and remaining quantities 2, 1, 3 give
      // chips "5x " for status 1 and then "1x " for status 2.
      for (const LineItemModel& line : sources_) {
        if (!sums.contains(line.status)) statuses << line.status;
        sums[line.status] = quantity::add(sums.value(line.status), line.quantityFinal());
      }
      auto* chips = new StatusChipFlow;
      chips->setObjectName(QStringLiteral("statusChips"));
      for (qint64 status : statuses) {
        drawn << QString::number(sums.value(status)) + QStringLiteral("x ");
        // The device pixel ratio is read now and captured, so the status pixmap is rendered for
        // it.
        const qreal ratio = devicePixelRatioF();
        auto* chip = new DishChip(
            drawn.last(), QColor::fromRgba(AppColors::overviewChipFill), QColor::fromRgba(AppColors::textDefault),
            [status, ratio](int side) { return dashboard_look::statusPixmap(status, side, ratio); }, 20);
        chip->setObjectName(QStringLiteral("statusChip"));
        chip->setProperty("status", status);
        chips->addChip(chip);
      }
      column->addWidget(chips);
    }
    if (requests > 0) {
      drawn << QStringLiteral("Có ") + QString::number(requests) + QStringLiteral(" yêu cầu huỷ !!!");
      auto* warning = dashboard_look::label(drawn.last(), 700, 14, QColor::fromRgba(AppColors::red700), true);
      warning->setObjectName(QStringLiteral("dishRequests"));
      column->addWidget(warning);
    }
    // Name: the dish; description: its quantity, status chips and requests, as drawn.
    setAccessibleTexts(card_, merged_.name, drawn);
    // The stretch keeps the content at the top of the fixed-height cell.
    column->addStretch(1);
  }

  const DashboardHost& host_;
  DashboardTapArea* card_ = nullptr;
  LineItemModel merged_;
  QList<LineItemModel> sources_;
  bool overview_ = false;
  bool built_ = false;
};

}  // namespace

ViewByDishWidget::ViewByDishWidget(const DashboardHost& host, QWidget* parent) : DashboardBoxesView(host, parent) {
  setObjectName(QStringLiteral("ViewByDishWidget"));
}

// look_ is replaced on every call, but the dishes are regrouped only when the shown list changed.
// The empty view depends on whether shown is empty, not on whether any dish came out.
void ViewByDishWidget::setData(const QList<OrderTimeModel>& shown, bool shownChanged, DashboardLookPtr look) {
  look_ = std::move(look);
  if (shownChanged) {
    emptyShown_ = shown.isEmpty();
    dishes_ = OrderTimeUtil::getDataViewByDish(DataByDishKey::dashboard, shown);
  }
  // Follow mode makes the cells taller: a new grid.
  if (look_->overview != overview_) {
    overview_ = look_->overview;
    // Dropping the area makes the base call makeArea again, which reads the new overview_ for the
    // cell height.
    dropArea();
  }
  present(emptyShown_ ? Shape::emptyView : Shape::boxes, LayoutViewListType::customGridView);
}

VirtualScrollArea* ViewByDishWidget::makeArea(LayoutViewListType) {
  // The builder is made before the area exists, so it reaches the area through this shared
  // QPointer. It passes a null parent if the area is gone.
  auto area = std::make_shared<QPointer<VirtualScrollArea>>();
  auto* made = new DishGridArea(host_.container(), overview_ ? kDishCellFollowUnits : kDishCellUnits,
                                [this, area](int index) -> QWidget* {
                                  return newBox(index, *area ? (*area)->viewport() : nullptr);
                                });
  *area = made;
  return made;
}

DashboardBox* ViewByDishWidget::makeBox(int index, QWidget* parent) {
  // The merged line and its source lines come from the same index of the two lists.
  return new BoxDishWidget(host_, dishes_.second[index], dishes_.first[index], *look_, parent);
}

bool ViewByDishWidget::updateBox(int index, DashboardBox* box) {
  static_cast<BoxDishWidget*>(box)->updateFrom(dishes_.second[index], dishes_.first[index], *look_);
  return true;
}

}  // namespace qzx
