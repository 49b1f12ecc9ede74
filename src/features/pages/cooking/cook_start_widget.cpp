/*
 * Shows the waiting half of the kitchen page: the dishes waiting to be cooked, one box per dish in
 * a virtual grid built on demand. CookStartWidget groups the order times by dish, gives each dish
 * a stable key, and builds BoxDishCookingWidget boxes through the grid's builder. When new data
 * arrives, a box whose dish name still matches updates itself through updateFrom; otherwise the
 * grid builds a new one. A box shows a quantity lead, the name, a wait-time chip and a start
 * button. Pressing its header opens the box, which creates a LineColumn of DishLineRow rows the
 * first time. The open state is kept per item id in CookStartWidget, so a box that is rebuilt
 * opens again.
 */
#include "features/pages/cooking/cook_start_widget.h"

#include "configs/app_colors.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/builder_widget.h"
#include "features/widgets/button_with_icon_widget.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/item_quantity_widget.h"
#include "features/widgets/line_column.h"
#include "features/widgets/switch_box.h"
#include "features/widgets/title_simple_widget.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qzx {

namespace {

// The cooking orange colours every start button on this half.
constexpr QRgb kBoxOrange = AppColors::titleOrderTimeCookingColor;

// The dish's quantity in white on green with a chevron under it, which tells that the box opens.
class BoxDishQuantityLead : public QWidget {
 public:
  // The size policy is fixed, so the lead keeps exactly its sizeHint and grows or shrinks only
  // with the number's digits.
  BoxDishQuantityLead(qint64 quantity, bool expanded) : quantity_(quantity), expanded_(expanded) {
    setObjectName(QStringLiteral("quantityJoin"));
    setAccessibleName(QString::number(quantity_));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    AppTextStyle::apply(this, AppTextStyle::bold(Qt::white, 24));
  }
  void setExpanded(bool expanded) {
    expanded_ = expanded;
    update();
  }
  void setQuantity(qint64 quantity) {
    // An unchanged quantity is a no-op. A changed one also updates the accessible name and the
    // geometry, because the width depends on how many digits are shown.
    if (quantity == quantity_) return;
    quantity_ = quantity;
    setAccessibleName(QString::number(quantity_));
    updateGeometry();
    update();
  }
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    // The width is at least w(52) and otherwise the number's advance plus w(20). The height is the
    // chip (text height plus w(10)) plus a w(22) square for the chevron.
    const int chip = qMax(Responsive::w(52), metrics.horizontalAdvance(QString::number(quantity_)) + Responsive::w(20));
    return {chip, metrics.height() + Responsive::w(10) + Responsive::w(22)};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    // The chip covers the top of the widget; the chevron is centred under its bottom edge,
    // pointing up while open and down while closed.
    const QRectF chip(0, 0, width(), metrics.height() + Responsive::w(10));
    QPainterPath shape;
    shape.addRoundedRect(chip, Responsive::w(8), Responsive::w(8));
    painter.fillPath(shape, QColor::fromRgba(AppColors::cookingQuantityChip));
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(chip, Qt::AlignCenter, QString::number(quantity_));
    const int side = Responsive::w(22);
    painter.drawPixmap(QRect((width() - side) / 2, int(chip.bottom()), side, side),
                       AppIcons::pixmap(expanded_ ? AppIcon::chevronUp : AppIcon::chevronDown,
                                        QColor::fromRgba(AppColors::textDefault), side, devicePixelRatioF()));
  }

 private:
  qint64 quantity_;
  bool expanded_;
};

// The box's header: pressing anywhere on it opens or closes the table rows.
class BoxDishHeaderButton : public QAbstractButton {
 public:
  // The box gives this button a layout of its own; sizeHint and minimumSizeHint come from that
  // layout, and an empty size is reported while there is none.
  explicit BoxDishHeaderButton(const QString& name) {
    setObjectName(QStringLiteral("boxHeader"));
    setPlainButtonText(this, name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
  QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // At rest nothing is painted, so the box's tint shows through; only hover or press adds a
    // shade.
    if (!underMouse() && !isDown()) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(isDown() ? AppColors::pressedShade : AppColors::lineHoverShade));
  }
};

IconButton* startLineButton(double units) {
  // units sets the icon button's size; the box's start button uses 40 and each line's button uses
  // 30.
  auto* button = new IconButton(AppIcon::playCircle, QColor::fromRgba(kBoxOrange), QStringLiteral("Bắt đầu nấu"),
                                units);
  button->setObjectName(QStringLiteral("startButton"));
  return button;
}

QString tableTextOf(const LineItemModel& line) {
  // A line with no table still reads "Bàn ", with an empty table name.
  return QStringLiteral("Bàn ") + (line.table ? line.table->name : QString());
}

// One line of an opened box: its quantity, table and note, and the button that starts it alone.
class DishLineRow : public QWidget {
 public:
  // The row keeps a copy of its line, which the LineColumn check compares against incoming lines.
  DishLineRow(const LineItemModel& line, std::function<void(QList<LineItemModel>)> start, QWidget* parent)
      : QWidget(parent), line_(line) {
    setObjectName(QStringLiteral("dishLine"));
    const QString tableText = tableTextOf(line);
    setAccessibleTexts(this, tableText, {QString::number(line.quantityFinal()), line.notes});
    auto* cells = new QHBoxLayout(this);
    Responsive::setMargins(cells, 0, 2, 0, 2);
    Responsive::setSpacing(cells, 8);
    cells->addWidget(new ItemQuantityWidget(line.quantityFinal(), this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    table_ = new AppLabel(tableText, this);
    table_->setObjectName(QStringLiteral("tableName"));
    table_->setWordWrap(true);
    AppTextStyle::apply(table_, AppTextStyle::medium(std::nullopt, 16));
    texts->addWidget(table_);
    // A note widget is added only when buildNoteForItem returns one.
    if (QWidget* note = BuilderWidget::buildNoteForItem(line.notes)) texts->addWidget(note);
    cells->addLayout(texts, 1);
    play_ = startLineButton(30);
    // The row's button starts just its own line, as a one-element list; the callback and the line
    // are captured by value.
    connect(play_, &QToolButton::clicked, this, [start = std::move(start), line] {
      if (start) start({line});
    });
    cells->addWidget(play_, 0, Qt::AlignVCenter);
  }
  // What its height depends on (LineColumn::Row::shape).
  static std::size_t shapeOf(const LineItemModel& line) {
    // Only table text, note and quantity go into the hash, with seed 0; a change in any other
    // field gives the same value.
    return qHashMulti(0, tableTextOf(line), line.notes, line.quantityFinal());
  }
  const LineItemModel& line() const { return line_; }
  QLabel* table() const { return table_; }
  IconButton* play() const { return play_; }

 private:
  LineItemModel line_;
  QLabel* table_ = nullptr;
  IconButton* play_ = nullptr;
};

}  // namespace

// ---- Dish box ------------------------------------------------------------------------------

BoxDishCookingWidget::BoxDishCookingWidget(ProviderContainer& container, LineItemModel dish,
                                           QList<LineItemModel> sources, bool expanded,
                                           std::function<void(QList<LineItemModel>)> start, QWidget* parent)
    : QWidget(parent),
      container_(container),
      dish_(std::move(dish)),
      sources_(std::move(sources)),
      startLines_(std::move(start)),
      expanded_(expanded) {
  setObjectName(QStringLiteral("BoxDishCookingWidget"));
  auto* column = new QVBoxLayout(this);
  Responsive::setMargins(column, 8);
  Responsive::setSpacing(column, 6);

  auto* top = new QHBoxLayout;
  Responsive::setSpacing(top, 4);
  header_ = new BoxDishHeaderButton(dish_.name);
  auto* headerRow = new QHBoxLayout(header_);
  Responsive::setMargins(headerRow, 2);
  Responsive::setSpacing(headerRow, 10);
  auto* lead = new BoxDishQuantityLead(quantity(), expanded_);
  // lead_ holds the lead through its base type; updateFrom casts it back to set the quantity.
  lead_ = lead;
  headerRow->addWidget(lead, 0, Qt::AlignTop);
  titleColumn_ = new QVBoxLayout;
  Responsive::setSpacing(titleColumn_, 6);
  name_ = new AppLabel(dish_.name);
  name_->setObjectName(QStringLiteral("dishName"));
  name_->setWordWrap(true);
  AppTextStyle::apply(name_, AppTextStyle::bold(std::nullopt, 19));
  titleColumn_->addWidget(name_);
  // The oldest order call comes first: its time tells how long the dish has waited.
  if (!sources_.isEmpty() && sources_.first().time) {
    // sources_ must not be empty and its first line must have a time before a chip is made;
    // otherwise the box has no time chip at all.
    timeChip_ = new BoxTimeDelayWidget(container, *sources_.first().time);
    titleColumn_->addWidget(timeChip_, 0, Qt::AlignLeft);
    // The chip's shownChanged signal refreshes the header's accessible description, which includes
    // the chip's text.
    connect(timeChip_, &BoxTimeDelayWidget::shownChanged, this, &BoxDishCookingWidget::describeHeader);
  }
  // The stretch keeps the name and the time chip at the top of the header when the lead is taller.
  titleColumn_->addStretch(1);
  headerRow->addLayout(titleColumn_, 1);
  describeHeader();
  top->addWidget(header_, 1);
  start_ = startLineButton(40);
  top->addWidget(start_, 0, Qt::AlignTop);
  column->addLayout(top);

  // This trailing stretch always stays the last item: showRows inserts the rows in front of it and
  // switches its stretch.
  column->addStretch(1);
  // The table rows are made when the box first opens: most boxes stay closed.
  if (expanded_) showRows(true);

  // setExpanded does not touch the lead, so the chevron is turned here after the state flips.
  connect(header_, &QAbstractButton::clicked, this, [this, lead] {
    setExpanded(!expanded_);
    lead->setExpanded(expanded_);
  });
  // Only lines still in sentToKitchen are started; when none are left, the press does nothing.
  connect(start_, &QToolButton::clicked, this, [this] {
    QList<LineItemModel> waiting;
    for (const auto& line : sources_)
      if (line.status == LineStatus::sentToKitchen) waiting << line;
    if (startLines_ && !waiting.isEmpty()) startLines_(waiting);
  });
}

void BoxDishCookingWidget::describeHeader() {
  // Name: the dish; description: its quantity and how long it has waited, as drawn, the time
  // following the chip.
  setAccessibleTexts(header_, dish_.name, {QString::number(quantity()), timeChip_ ? timeChip_->text() : QString()});
}

// Returns false when the name differs, so the caller makes a new box. The old first time is read
// before the lines are replaced. The time chip is rebuilt only when that time changes, and the new
// chip is inserted just after the name. Open rows are refreshed through setRows.
bool BoxDishCookingWidget::updateFrom(const LineItemModel& dish, const QList<LineItemModel>& sources) {
  if (dish.name != dish_.name) return false;
  const std::optional<DateTime> waited = sources_.isEmpty() ? std::nullopt : sources_.first().time;
  dish_ = dish;
  sources_ = sources;
  static_cast<BoxDishQuantityLead*>(lead_)->setQuantity(quantity());
  const std::optional<DateTime> waits = sources_.isEmpty() ? std::nullopt : sources_.first().time;
  if (waits != waited) {
    delete timeChip_;
    timeChip_ = nullptr;
    if (waits) {
      timeChip_ = new BoxTimeDelayWidget(container_, *waits);
      titleColumn_->insertWidget(1, timeChip_, 0, Qt::AlignLeft);
      connect(timeChip_, &BoxTimeDelayWidget::shownChanged, this, &BoxDishCookingWidget::describeHeader);
    }
  }
  describeHeader();
  if (rows_) setRows();
  update();
  return true;
}

void BoxDishCookingWidget::setRows() {
  QList<LineColumn::Row> rows;
  rows.reserve(sources_.size());
  for (const LineItemModel& line : sources_) {
    // Each row carries the line's id, its shape hash, a factory that builds a DishLineRow with the
    // box's start callback, and a check that an already built row still shows an equal line.
    rows.append({line.id, DishLineRow::shapeOf(line),
                 [this, line](QWidget* parent) { return new DishLineRow(line, startLines_, parent); },
                 [line](QWidget* built) { return static_cast<DishLineRow*>(built)->line() == line; }});
  }
  rows_->setRows(std::move(rows));
}

// True as soon as any line has a non-empty note; this decides the box tint.
bool BoxDishCookingWidget::hasNote() const {
  for (const auto& line : sources_)
    if (!line.notes.isEmpty()) return true;
  return false;
}

QColor BoxDishCookingWidget::tint() const {
  return QColor::fromRgba(hasNote() ? AppColors::cookingNoteTint : AppColors::cookingTint);
}

// Setting the current state again is a no-op; a real change is emitted so the page can remember it
// per item id.
void BoxDishCookingWidget::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  showRows(expanded);
  emit expandedChanged(expanded);
}

void BoxDishCookingWidget::showRows(bool shown) {
  auto* column = static_cast<QVBoxLayout*>(layout());
  // The LineColumn is created once, on first opening, and inserted before the trailing stretch
  // with stretch 1; closing only hides it.
  if (shown && !rows_) {
    rows_ = new LineColumn;
    rows_->setObjectName(QStringLiteral("dishRows"));
    rows_->setMarginUnits(6, 4, 2, 4);
    rows_->setSpacingUnits(2);
    nameScrollBars(rows_);
    setRows();
    column->insertWidget(column->count() - 1, rows_, 1);
  }
  if (rows_) rows_->setVisible(shown);
  // Closed, the stretch under the header keeps it at the top.
  column->setStretch(column->count() - 1, shown ? 0 : 1);
  update();
}

// Only the rows the LineColumn has built are listed, and only while the box has rows.
QList<IconButton*> BoxDishCookingWidget::lineStartButtons() const {
  QList<IconButton*> out;
  if (rows_)
    for (QWidget* row : rows_->builtRows()) out << static_cast<DishLineRow*>(row)->play();
  return out;
}

// The table texts of the built rows, in the order builtRows gives.
QStringList BoxDishCookingWidget::tableTexts() const {
  QStringList out;
  if (rows_)
    for (QWidget* row : rows_->builtRows()) out << static_cast<DishLineRow*>(row)->table()->text();
  return out;
}

void BoxDishCookingWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal inset = Responsive::w(3);
  const QRectF card = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  QPainterPath shape;
  shape.addRoundedRect(card, Responsive::w(10), Responsive::w(10));
  painter.fillPath(shape, Qt::white);
  // The tint is painted over a white fill; a box where any line has a note gets the note tint.
  painter.fillPath(shape, tint());
  painter.setPen(QPen(QColor::fromRgba(AppColors::outline), 1));
  painter.drawPath(shape);
  // The table rows stand on white.
  if (rows_ && rows_->isVisible()) {
    QPainterPath white;
    // The white patch spans the rows' own geometry, widened by w(2) on each side and rounded.
    white.addRoundedRect(QRectF(rows_->geometry()).adjusted(-Responsive::w(2), 0, Responsive::w(2), 0),
                         Responsive::w(6), Responsive::w(6));
    painter.fillPath(white, Qt::white);
  }
}

// ---- Waiting half --------------------------------------------------------------------------

CookStartWidget::CookStartWidget(ProviderContainer& container, CookingActions actions, QWidget* parent)
    : QWidget(parent), container_(container), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("CookStartWidget"));
  auto* column = new QVBoxLayout(this);
  Responsive::setMargins(column, 12, 8, 12, 4);
  Responsive::setSpacing(column, 8);
  auto* header = new QHBoxLayout;
  auto* title = new TitleSimpleWidget(QStringLiteral("Món chờ nấu"));
  AppTextStyle::apply(title, AppTextStyle::bold(std::nullopt, 22));
  header->addWidget(title);
  header->addStretch(1);
  startAll_ = new ButtonWithIconWidget(
      [this] {
        // Sends every waiting dish with its lines; an empty view sends nothing.
        if (actions_.confirmStart && !view_.second.isEmpty()) actions_.confirmStart(view_.second, view_.first);
      },
      QStringLiteral("Chọn nấu"), QColor::fromRgba(kBoxOrange), Qt::white, 48, AppIcon::play);
  startAll_->setObjectName(QStringLiteral("startAllButton"));
  startAll_->setTextStyle(AppTextStyle::bold(Qt::white, 18));
  startAll_->setMinimumButtonWidth(150);
  header->addWidget(startAll_);
  column->addLayout(header);
  body_ = new SwitchBox;
  column->addWidget(body_, 1);
}

void CookStartWidget::setOrderTimes(const QList<OrderTimeModel>& orderTimes) {
  // view_ is replaced first, because keyBoxes, buildBox and the update test all index it.
  view_ = OrderTimeUtil::getDataViewByDish(DataByDishKey::cookingStart, orderTimes);
  const int count = int(view_.second.size());
  QSet<qint64> present;
  for (const auto& dish : view_.second) present.insert(dish.itemId);
  // Open states are kept only for item ids still waiting, so a dish that returns later starts
  // closed.
  expanded_.intersect(present);
  startAll_->setVisible(count > 0);
  if (count == 0) {
    // The empty widget is set only when leaving the grid or when the body is still empty, so
    // repeated empty updates keep the current one.
    if (grid_ || !body_->content()) {
      grid_ = nullptr;
      body_->setContent(new AppEmptyWidget);
    }
    return;
  }
  if (!grid_) {
    // The grid starts with no items; the key function is set and keys_ filled before the count is
    // set, so every index has a key.
    grid_ = new CustomGridViewScrollbar(container_, 0, [this](int index) { return buildBox(index); });
    grid_->setItemKey([this](int index) { return keys_[index]; });
    keyBoxes();
    grid_->setItemCount(count);
    body_->setContent(grid_);
  } else {
    // The box of a dish stays and follows its lines; the rows of unchanged lines stay in it.
    keyBoxes();
    // The keys are computed again before the update, so it can match boxes by key. The test
    // answers false when the item is not a box or its dish name changed, and the grid then builds
    // a new box.
    grid_->updateItemsByKey(count, [this](int index, QWidget* item) {
      auto* box = qobject_cast<BoxDishCookingWidget*>(item);
      return box && box->updateFrom(view_.second[index], view_.first[index]);
    });
  }
}

void CookStartWidget::keyBoxes() {
  // A dish's id with its occurrence, so that a dish met twice keeps two boxes.
  keys_.clear();
  QHash<qint64, int> seen;
  // Each key is itemId * 1024 plus how often that id has been seen. For example, item 7 met twice
  // gets 7168 and 7169, so each occurrence keeps its own box.
  for (const auto& dish : view_.second) keys_ << dish.itemId * 1024 + seen[dish.itemId]++;
}

QWidget* CookStartWidget::buildBox(int index) {
  // Indexes outside the view yield no box.
  if (index < 0 || index >= view_.second.size()) return nullptr;
  const LineItemModel& dish = view_.second[index];
  // The box opens already expanded if its item id was open before; two boxes of the same dish
  // share one entry.
  auto* box = new BoxDishCookingWidget(container_, dish, view_.first[index], expanded_.contains(dish.itemId),
                                       actions_.start);
  // The set records each open or close, keyed by item id, so a box rebuilt later comes back in the
  // same state.
  connect(box, &BoxDishCookingWidget::expandedChanged, this, [this, id = dish.itemId](bool open) {
    if (open)
      expanded_.insert(id);
    else
      expanded_.remove(id);
  });
  return box;
}

QList<BoxDishCookingWidget*> CookStartWidget::boxes() const {
  QList<BoxDishCookingWidget*> out;
  if (!grid_) return out;
  // Only built indexes are visited, and anything that is not a box is skipped.
  for (int index : grid_->builtIndexes())
    if (auto* box = qobject_cast<BoxDishCookingWidget*>(grid_->itemAt(index))) out << box;
  return out;
}

}  // namespace qzx
