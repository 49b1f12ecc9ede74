/*
 * Builds the dialog body that lets the user pick which lines of the grouped dishes to confirm. The
 * body lists each merged dish's name, followed by one checkable row per source line, and every
 * line starts selected. Clicking a row toggles it in both an ordered selection list and a lookup
 * set; refresh() then syncs the check state of the built rows and the selected-over-total figure.
 * open() sizes the body to the window and pushes it as a dismissible dialog route. Xác nhận closes
 * that route, then hands the selected lines, in selection order, to the confirm callback.
 */
#include "features/pages/cooking/confirm_cooking_widget.h"

#include "configs/app_colors.h"
#include "features/dialogs/dialog_buttons.h"
#include "features/navigation/navigator.h"
#include "features/navigation/notices.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"
#include "features/widgets/app_check_box.h"
#include "features/widgets/builder_widget.h"
#include "features/widgets/divider.h"
#include "features/widgets/item_quantity_widget.h"
#include "features/widgets/line_column.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qzx {

namespace {

// The outer margin in design units, shared by the layout and the list's width measurement so that
// the two agree.
constexpr double kMargin = 20;

// The tick box of a row, drawn as its row's state.
class ConfirmLineTick : public QWidget {
 public:
  // Holds no state of its own: it paints the row's checked state, and the row repaints it on
  // toggle. Its size follows the checkbox side at each responsive change.
  explicit ConfirmLineTick(QAbstractButton* row) : row_(row) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Responsive::follow(this, [this] { setFixedSize(AppCheckBox::boxSide(), AppCheckBox::boxSide()); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    AppCheckBox::paintBox(painter, rect(), row_->isChecked(), devicePixelRatioF());
  }

 private:
  QAbstractButton* row_;
};

// The list of lines: as tall as its lines need at the dialog's width, up to `most`. Measured at
// each layout, so that it follows the lines' sizes.
class ConfirmLinesScroll : public LineColumn {
 public:
  void setMost(int most) {
    most_ = most;
    updateGeometry();
  }
  // The height is the larger of the rows' hint and the content height measured at the inner width,
  // plus 2 units, capped at most_. Example: taking Responsive::w as identity, a parent 400 wide
  // gives an inner width of 360; content 500 high with most_ 330 gives 330.
  QSize minimumSizeHint() const override {
    const QSize base = LineColumn::minimumSizeHint();
    if (!parentWidget()) return base;
    const int inner = parentWidget()->width() - 2 * Responsive::w(kMargin);
    // contentHeight needs a non-const object, so this const hint casts constness away to call it.
    auto* self = const_cast<ConfirmLinesScroll*>(this);
    const int wanted = qMax(rowsHint(most_).height(), self->contentHeight(inner, most_)) + Responsive::w(2);
    return {base.width(), qMin(wanted, most_)};
  }

 private:
  // Unbounded until open() sets it from the window height.
  int most_ = QWIDGETSIZE_MAX;
};

}  // namespace

// ---- Row -----------------------------------------------------------------------------------

ConfirmCookingLineRow::ConfirmCookingLineRow(const LineItemModel& line, QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("ConfirmCookingLineRow"));
  // A line with no table gives "Bàn " with nothing after it. The same text serves as the button
  // text and the accessible name, with notes and quantity as extra texts.
  const QString table = QStringLiteral("Bàn ") + (line.table ? line.table->name : QString());
  setPlainButtonText(this, table);
  setAccessibleTexts(this, table, {line.notes, QString::number(line.quantityFinal())});
  // Checkable, so a click flips isChecked; the body then sets the same state again from its own
  // set in refresh().
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // WA_Hover makes entering and leaving repaint the row, which the hover shade in paintEvent
  // needs.
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* cells = new QHBoxLayout(this);
  Responsive::setMargins(cells, 6, 6, 8, 6);
  Responsive::setSpacing(cells, 12);
  auto* tick = new ConfirmLineTick(this);
  connect(this, &QAbstractButton::toggled, tick, [tick] { tick->update(); });
  cells->addWidget(tick, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* title = new AppLabel(table);
  title->setObjectName(QStringLiteral("tableName"));
  title->setWordWrap(true);
  AppTextStyle::apply(title, AppTextStyle::medium(std::nullopt, 16));
  texts->addWidget(title);
  if (QWidget* note = BuilderWidget::buildNoteForItem(line.notes)) texts->addWidget(note);
  cells->addLayout(texts, 1);
  cells->addWidget(new ItemQuantityWidget(line.quantityFinal()), 0, Qt::AlignVCenter);
}

// At least 52 units tall; otherwise as tall as the layout wants.
QSize ConfirmCookingLineRow::sizeHint() const {
  const QSize inner = layout()->sizeHint();
  return {inner.width(), qMax(Responsive::w(52), inner.height())};
}

// A minimum width of 120 units lets the row narrow while keeping its full height.
QSize ConfirmCookingLineRow::minimumSizeHint() const { return {Responsive::w(120), sizeHint().height()}; }

void ConfirmCookingLineRow::paintEvent(QPaintEvent*) {
  // Nothing is drawn at rest: only hover, press or focus paints a shade, and a press takes the
  // darker colour.
  if (!underMouse() && !isDown() && !hasFocus()) return;
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(isDown() ? AppColors::pressedShade : AppColors::lineHoverShade));
}

// ---- Body ----------------------------------------------------------------------------------

ConfirmCookingWidget::ConfirmCookingWidget(QString title, QString emptyNotice, QList<LineItemModel> merged,
                                           QList<QList<LineItemModel>> sources, Confirm confirm, QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      emptyNotice_(std::move(emptyNotice)),
      merged_(std::move(merged)),
      sources_(std::move(sources)),
      confirm_(std::move(confirm)) {  // NOLINT
  // Every line of every dish, dish by dish and line by line.
  for (int dish = 0; dish < sources_.size(); ++dish)
    for (int line = 0; line < sources_[dish].size(); ++line) selection_.append({dish, line});
  // selection_ keeps the order lines were chosen in and feeds selected(); chosen_ holds the same
  // pairs for lookups, and toggle() keeps the two in step.
  chosen_ = QSet<std::pair<int, int>>(selection_.cbegin(), selection_.cend());

  auto* column = new QVBoxLayout(this);
  Responsive::setMargins(column, kMargin, kMargin, kMargin, 16);
  Responsive::setSpacing(column, 12);
  auto* heading = new AppLabel(title_);
  heading->setObjectName(QStringLiteral("dialogTitle"));
  heading->setWordWrap(true);
  AppTextStyle::apply(heading, AppTextStyle::bold(std::nullopt, 21));
  column->addWidget(heading);

  auto* tile = new QWidget;
  tile->setObjectName(QStringLiteral("selectedTile"));
  tile->setAutoFillBackground(true);
  QPalette shade = tile->palette();
  shade.setColor(QPalette::Window, QColor::fromRgba(AppColors::badgeFill));
  tile->setPalette(shade);
  auto* tileRow = new QHBoxLayout(tile);
  Responsive::setMargins(tileRow, 12, 10, 12, 10);
  auto* selectedLabel = new AppLabel(QStringLiteral("SL đang chọn"));
  AppTextStyle::apply(selectedLabel, AppTextStyle::medium(std::nullopt, 17));
  tileRow->addWidget(selectedLabel);
  tileRow->addStretch(1);
  // Left empty here; refresh() at the end of the constructor fills it.
  figures_ = new AppLabel;
  figures_->setObjectName(QStringLiteral("selectedFigures"));
  AppTextStyle::apply(figures_, AppTextStyle::bold(QColor::fromRgba(AppColors::titleOrderTimeCookingColor), 21));
  tileRow->addWidget(figures_);
  column->addWidget(tile);

  auto* scroll = new ConfirmLinesScroll;
  scroll->setObjectName(QStringLiteral("confirmScroll"));
  scroll->setMarginUnits(0, 0, 6, 0);
  scroll->setSpacingUnits(2);
  QList<LineColumn::Row> rows;
  for (int dish = 0; dish < merged_.size(); ++dish) {
    // Non-line rows take negative keys, so they never collide with line keys, which count up from
    // 0. Dish d's gap row is -2d-1 and its name row -2d-2. Example: dish 0's name is -2, and dish
    // 1's gap and name are -3 and -4.
    if (dish > 0) rows.append({.key = -2 * dish - 1, .gapUnits = 8});
    const QString name = merged_[dish].name;
    // The shape hashes what the row displays, with a leading tag of 1 for name rows and 2 for line
    // rows to keep the two kinds apart.
    rows.append(
        {.key = -2 * dish - 2, .shape = qHashMulti(std::size_t(1), name), .make = [name](QWidget* parent) -> QWidget* {
           auto* label = new AppLabel(name, parent);
           label->setObjectName(QStringLiteral("dishName"));
           label->setWordWrap(true);
           AppTextStyle::apply(label, AppTextStyle::bold(std::nullopt, 17));
           return label;
         }});
    // A merged dish with no matching source list shows only its name.
    if (dish >= sources_.size()) continue;
    for (int line = 0; line < sources_[dish].size(); ++line) {
      const LineItemModel& item = sources_[dish][line];
      // A line's key is its index in rowKeys_, which maps the key back to its dish and line;
      // refresh() walks exactly this range.
      const qint64 key = qint64(rowKeys_.size());
      rowKeys_.append({dish, line});
      rows.append({.key = key,
                   .shape = qHashMulti(std::size_t(2), item.table ? item.table->name : QString(), item.notes,
                                       item.quantityFinal()),
                   .make = [this, dish, line](QWidget* parent) -> QWidget* {
                     // A row may be made after some toggles, so it reads its checked state from
                     // chosen_ when made; refresh() reaches only the rows that lines_->row
                     // returns.
                     auto* row = new ConfirmCookingLineRow(sources_[dish][line], parent);
                     row->setChecked(chosen_.contains(std::pair{dish, line}));
                     connect(row, &QAbstractButton::clicked, this, [this, dish, line] { toggle(dish, line); });
                     return row;
                   }});
    }
  }
  scroll->setRows(std::move(rows));
  nameScrollBars(scroll);
  lines_ = scroll;
  column->addWidget(scroll, 1);

  column->addWidget(new Divider(Qt::Horizontal));
  auto* buttons = new QHBoxLayout;
  Responsive::setSpacing(buttons, 16);
  auto* cancel = new ButtonCancelWidget;
  cancel->setButtonHeight(50);
  cancel->setTextStyle(AppTextStyle::medium(Qt::white, 17));
  // The button goes through confirm() rather than the stored callback, so the empty check and the
  // route closing come first.
  auto* ok = new ButtonSimpleWidget([this] { this->confirm(); }, QStringLiteral("Xác nhận"));
  ok->setObjectName(QStringLiteral("confirmButton"));
  ok->setButtonHeight(50);
  ok->setTextStyle(AppTextStyle::medium(Qt::white, 17));
  // Both buttons expand with equal stretch, so they split the row evenly.
  for (FilledButton* button : {static_cast<FilledButton*>(cancel), static_cast<FilledButton*>(ok)}) {
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(button, 1);
  }
  column->addLayout(buttons);

  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 4);
  shadow->setColor(QColor::fromRgba(AppColors::cardShadow));
  setGraphicsEffect(shadow);
  // Runs once here, so the figures show the initial all-selected count against the total.
  refresh();
}

void ConfirmCookingWidget::open(QWidget* place, ConfirmCookingWidget* body) {
  // The window is held by QPointer, so the sizing callback falls back to the design size once the
  // window is gone.
  const QPointer<QWidget> window(place ? place->window() : nullptr);
  Responsive::follow(body, [body, window] {
    const QSize room = window ? window->size() : Responsive::designSize;
    // Example: a window of 1200 by 800 gives a width of 400, a list of at most 440 and a body of
    // at most 736.
    body->setFixedWidth(room.width() / 3);
    // The list takes what it needs, up to most of the window's height.
    static_cast<ConfirmLinesScroll*>(body->lines_)->setMost(room.height() * 55 / 100);
    body->setMaximumHeight(room.height() * 92 / 100);
  });
  // Nobody awaits the dialog: its answer is the call "Xác nhận" makes.
  auto opened = pushRoute(place, RouteSpec{body, RouteKind::dialog, true});
}

// Lines come back in the order they were chosen, not in their list order.
QList<LineItemModel> ConfirmCookingWidget::selected() const {
  QList<LineItemModel> out;
  for (const auto& [dish, line] : selection_) out << sources_[dish][line];
  return out;
}

qint64 ConfirmCookingWidget::selectedQuantity() const {
  qint64 sum = 0;
  for (const auto& [dish, line] : selection_) sum = quantity::add(sum, sources_[dish][line].quantityFinal());
  return sum;
}

qint64 ConfirmCookingWidget::totalQuantity() const {
  qint64 sum = 0;
  // The total comes from each merged dish's quantityJoin, with a missing one counting as 0.
  for (const auto& dish : merged_) sum = quantity::add(sum, dish.quantityJoin.value_or(0));
  return sum;
}

QList<ConfirmCookingLineRow*> ConfirmCookingWidget::rows() const {
  QList<ConfirmCookingLineRow*> out;
  // Only rows already built are seen, and the cast skips name and gap rows.
  for (QWidget* row : lines_->builtRows())
    if (auto* line = qobject_cast<ConfirmCookingLineRow*>(row)) out << line;
  return out;
}

QString ConfirmCookingWidget::figures() const { return figures_->text(); }

void ConfirmCookingWidget::toggle(int dish, int line) {
  const std::pair key{dish, line};
  // QSet::remove reports whether the key was there, so one call both tests and removes. A
  // deselected line leaves selection_, and a reselected one goes to its end.
  if (chosen_.remove(key))
    selection_.removeAt(selection_.indexOf(key));
  else {
    selection_.append(key);
    chosen_.insert(key);
  }
  refresh();
}

void ConfirmCookingWidget::refresh() {
  for (int key = 0; key < rowKeys_.size(); ++key)
    if (QWidget* row = lines_->row(key))
      static_cast<ConfirmCookingLineRow*>(row)->setChecked(chosen_.contains(rowKeys_[key]));
  // Example: selected lines of 2 and 3 against a total of 9 read "5 / 9".
  figures_->setText(QString::number(selectedQuantity()) + QStringLiteral(" / ") + QString::number(totalQuantity()));
}

void ConfirmCookingWidget::confirm() {
  // With nothing selected, the dialog stays open and the empty notice shows in the success style.
  if (selection_.isEmpty()) {
    showDoneSnackBar(this, emptyNotice_);
    return;
  }
  const QList<LineItemModel> lines = selected();
  // The lines and the callback are copied onto the stack first, so nothing after closeRoute reads
  // members of the body.
  const Confirm run = confirm_;
  // The dialog closes before the callback runs, so anything the callback pushes or shows comes
  // after this route is gone.
  if (Navigator* navigator = Navigator::of(this)) navigator->closeRoute(this);
  if (run) run(lines);
}

void ConfirmCookingWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // Only the rounded rectangle is filled white, which leaves the corners outside it unpainted.
  shape.addRoundedRect(QRectF(rect()), Responsive::w(12), Responsive::w(12));
  painter.fillPath(shape, Qt::white);
}

}  // namespace qzx
