/*
 * Builds the box of one table: a card (pressable in the per-table view, plain in the
 * cancel-request view), a green header with the table name and its line count, and a LineColumn of
 * rows for each order call. apply flattens the table's order calls into lines_ and hands the
 * column a keyed row list in which each row carries a shape hash, a builder and a check of whether
 * an already built widget still matches the data. updateFrom only re-tints when neither the table
 * nor follow mode changed, and otherwise runs apply again. refreshLook walks the built rows to
 * repaint selection marks and, in the per-table view, the delay tint of each section band.
 */
#include "features/pages/dashboard/dashboard_table_box.h"

#include "configs/app_colors.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/dashboard/line_food_widget.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/line_column.h"
#include "features/widgets/note_order_time_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qzx {

namespace {

// Gap in responsive units between the pieces of a section band; the band's right margin uses it
// too.
constexpr double kBandGapUnits = 8;

// The white chip with the number of the table's lines.
class TableCountChip : public AppLabel {
 public:
  explicit TableCountChip(qsizetype count) : AppLabel(QString::number(count)) {
    setObjectName(QStringLiteral("tableLineCount"));
    setAlignment(Qt::AlignCenter);
    AppTextStyle::apply(this, TextStyle{700, 15, QColor::fromRgba(AppColors::primary)});
    Responsive::setMargins(this, 10, 2, 10, 2);
  }

 protected:
  // The pill is drawn first and QLabel::paintEvent after it, so the number lands on top of the
  // white fill; the radius of half the height makes the ends fully round.
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal r = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), r, r);
    painter.end();
    QLabel::paintEvent(event);
  }
};

// The table's header band in the on-time green.
class TableHeaderBand : public QWidget {
 public:
  TableHeaderBand() { setObjectName(QStringLiteral("tableHeader")); }

 protected:
  // Rounds only the two top corners with radius Responsive::w(8); the path runs from the
  // bottom-left up, arcs over both top corners and comes back down to a square bottom edge, so the
  // band sits flush on the card body below it.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal r = Responsive::w(8);
    QPainterPath shape;
    const QRectF box(rect());
    shape.moveTo(box.bottomLeft());
    shape.lineTo(box.left(), box.top() + r);
    shape.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    shape.lineTo(box.right() - r, box.top());
    shape.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    shape.lineTo(box.bottomRight());
    shape.closeSubpath();
    painter.fillPath(shape, QColor::fromRgba(AppColors::titleOrderTimeNewColor));
  }
};

// One order call's band: the accent bar, its number and time, in the per-table view its
// elapsed-time chip; it remembers what it shows so a new value of the call can keep it.
class TableSectionBand : public QWidget {
 public:
  // number_ is the call number (timesOrder) in the per-table view and the order call's id in the
  // cancel-request view; time_ and number_ are what shows() compares later.
  TableSectionBand(const DashboardHost& host, DashboardTableBox::Kind kind, const OrderTimeModel& call,
                   QWidget* parent)
      : QWidget(parent), time_(call.time), number_(kind == DashboardTableBox::Kind::table ? call.timesOrder : call.id) {
    auto* outer = new QVBoxLayout(this);
    Responsive::setMargins(outer, 0, 6, 0, 4);
    fill_ = new DashboardFill(this);
    fill_->setObjectName(QStringLiteral("orderTimeSection"));
    fill_->setProperty("orderTimeId", call.id);
    // Only the cancel-request view gets a fixed grey fill here; in the per-table view the fill is
    // a delay tint set by the row builder and again by refreshLook.
    if (kind == DashboardTableBox::Kind::requestCancel) fill_->setFill(QColor::fromRgba(AppColors::overviewChipFill));
    outer->addWidget(fill_);
    auto* row = new QHBoxLayout(fill_);
    Responsive::setMargins(row, 0, 0, kBandGapUnits, 0);
    Responsive::setSpacing(row, kBandGapUnits);
    auto* bar = new DashboardFill(fill_);
    bar->setFill(QColor::fromRgba(AppColors::accent));
    // The accent bar stays at least 2 pixels wide even when the scale would make it thinner.
    Responsive::follow(bar, [bar] { bar->setFixedWidth(qMax(2, Responsive::w(2))); });
    row->addWidget(bar);
    const QColor text = QColor::fromRgba(AppColors::textDefault);
    auto* number = dashboard_look::label(QStringLiteral("#") + QString::number(number_), 700, 16, text);
    number->setObjectName(QStringLiteral("sectionNumber"));
    Responsive::follow(number, [number] { number->setContentsMargins(0, Responsive::w(6), 0, Responsive::w(6)); });
    row->addWidget(number);
    row->addStretch(1);
    auto* clock = dashboard_look::label(dashboard_look::clockText(call.time), 700, 16, text);
    clock->setObjectName(QStringLiteral("sectionClock"));
    row->addWidget(clock);
    if (kind == DashboardTableBox::Kind::table) {
      // The chip stands 6 from the clock, closer than the band's other pieces.
      Responsive::addSpacing(row, 6 - kBandGapUnits);
      row->addWidget(new BoxTimeDelayWidget(host.container(), call.time));
    }
  }
  // A built band can stand for a new value of the call only while the clock and the shown number
  // are unchanged, using the same choice of number as the constructor.
  bool shows(DashboardTableBox::Kind kind, const OrderTimeModel& call) const {
    return time_ == call.time && number_ == (kind == DashboardTableBox::Kind::table ? call.timesOrder : call.id);
  }
  DashboardFill* fill() const { return fill_; }
  const DateTime& time() const { return time_; }

 private:
  DateTime time_;
  qint64 number_;
  DashboardFill* fill_ = nullptr;
};

// A note card with a little room around it.
class TableSectionNote : public QWidget {
 public:
  TableSectionNote(const QString& note, QWidget* parent) : QWidget(parent), note_(note) {
    auto* outer = new QVBoxLayout(this);
    Responsive::setMargins(outer, 0, 2, 0, 4);
    outer->addWidget(new NoteOrderTimeWidget(note));
  }
  const QString& note() const { return note_; }

 private:
  QString note_;
};

// The keys of a box's rows: what the row is, and the order call or line it is for.
enum RowKind : qint64 { bandRow, noteRow, dividerRow, lineRow };
qint64 rowKey(RowKind kind, qint64 id) { return id * 4 + kind; }

}  // namespace

DashboardTableBox::DashboardTableBox(const DashboardHost& host, Kind kind, TableModel table, const DashboardLook& look,
                                     QWidget* parent)
    : DashboardBox(parent),
      host_(host), kind_(kind), table_(std::move(table)), overview_(look.overview) {
  setObjectName(kind == Kind::table ? QStringLiteral("BoxTableWidget") : QStringLiteral("BoxRequestCancelByTableWidget"));
  auto* outer = new QVBoxLayout(this);
  Responsive::setMargins(outer, 4);

  // The card: pressable for the per-table view, where a tap outside the line rows selects the table.
  QWidget* card = nullptr;
  if (kind_ == Kind::table) {
    auto* pressable = new DashboardTapArea(this);
    pressable->setObjectName(QStringLiteral("tableCard"));
    pressable->setFill(Qt::white);
    pressable->setBorder(QColor::fromRgba(AppColors::outline), 1);
    pressable->setRadius(8);
    // lines_ is read at tap time, so the tap selects the lines of the latest apply; maySelect
    // decides whether the tap goes through in follow mode or with the current lines.
    connect(pressable, &QAbstractButton::clicked, this, [this] {
      if (host_.maySelect(lines_, overview_)) host_.holder().updateItemSelectByTable(lines_);
    });
    card = pressable;
    pressable_ = pressable;
  } else {
    card = new DashboardCard(this);
  }
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  Responsive::setMargins(column, 0, 0, 0, 4);
  column->setSpacing(0);

  auto* header = new TableHeaderBand;
  auto* headerRow = new QHBoxLayout(header);
  Responsive::setMargins(headerRow, 12, 10, 12, 10);
  headerRow->addWidget(dashboard_look::label(QStringLiteral("Bàn: "), 400, 16, Qt::white));
  name_ = dashboard_look::label(QString(), 700, 17, Qt::white);
  name_->setObjectName(QStringLiteral("tableName"));
  headerRow->addWidget(name_);
  headerRow->addStretch(1);
  // Starts at 0; apply sets the real count right after the layout is built.
  count_ = new TableCountChip(0);
  headerRow->addWidget(count_);
  column->addWidget(header);

  list_ = dashboard_look::boxLines();
  column->addWidget(list_, 1);
  apply(look);
}

DashboardTableBox::~DashboardTableBox() = default;

// Always returns true. With an equal table and unchanged follow mode, no row needs rebuilding, so
// only the selection and the tints are refreshed.
bool DashboardTableBox::updateFrom(const TableModel& table, const DashboardLook& look) {
  if (table == table_ && look.overview == overview_) {
    refreshLook(look);
    return true;
  }
  table_ = table;
  overview_ = look.overview;
  apply(look);
  return true;
}

void DashboardTableBox::refreshLook(const DashboardLook& look) {
  // Line rows are found with qobject_cast because LineFoodWidget declares Q_OBJECT; section bands
  // have no meta-object, so they need dynamic_cast.
  for (QWidget* row : list_->builtRows()) {
    if (auto* line = qobject_cast<LineFoodWidget*>(row))
      line->refreshLook(look);
    else if (auto* band = dynamic_cast<TableSectionBand*>(row); band && kind_ == Kind::table)
      band->fill()->setFill(look.delayTint(band->time()));
  }
}

// lines_ is cleared and refilled on every call, so the count chip and the table tap always match
// the table_ just stored.
void DashboardTableBox::apply(const DashboardLook& look) {
  setProperty("tableId", table_.id);
  if (pressable_) pressable_->setAccessibleName(QStringLiteral("Chọn bàn ") + table_.name);
  name_->setText(table_.name);
  lines_.clear();
  // A table without order calls yields no lines and no rows, and its chip shows 0. Only top-level
  // lines are counted, not combo children.
  const QList<OrderTimeModel> calls = table_.orderTimes.value_or(QList<OrderTimeModel>{});
  for (const OrderTimeModel& call : calls) lines_.append(call.items);
  count_->setText(QString::number(lines_.size()));

  // The sections' pieces, each kept while its data stay.
  const Kind kind = kind_;
  const bool overview = overview_;
  // The builders take a pointer to the host, and each builder keeps its own copy of call or line,
  // so they stay usable after this loop ends.
  const DashboardHost* host = &host_;
  QList<LineColumn::Row> rows;
  // Upper bound on the rows: a band and a note per call, and a divider and a line per line.
  rows.reserve(lines_.size() * 2 + calls.size() * 2);
  for (const OrderTimeModel& call : calls) {
    const qint64 number = kind == Kind::table ? call.timesOrder : call.id;
    // The band's shape depends only on its clock and number, the same data shows() checks.
    rows.append({rowKey(bandRow, call.id), qHashMulti(0, bandRow, call.time, number),
                 [this, host, kind, call](QWidget* parent) {
                   auto* band = new TableSectionBand(*host, kind, call, parent);
                   if (kind == Kind::table) band->fill()->setFill(this->look().delayTint(call.time));
                   return band;
                 },
                 [kind, call](QWidget* w) { return static_cast<TableSectionBand*>(w)->shows(kind, call); }});
    // A call without a note gets no note row and no note key.
    if (!call.notes.isEmpty()) {
      rows.append({rowKey(noteRow, call.id), qHashMulti(0, noteRow, call.notes),
                   [note = call.notes](QWidget* parent) { return new TableSectionNote(note, parent); },
                   [note = call.notes](QWidget* w) { return static_cast<TableSectionNote*>(w)->note() == note; }});
    }
    for (qsizetype i = 0; i < call.items.size(); ++i) {
      const LineItemModel& line = call.items[i];
      // Dividers go only between the lines of one call, never before the first; they all share the
      // constant shape dividerRow and have no match check.
      if (i > 0) rows.append({rowKey(dividerRow, line.id), dividerRow, [](QWidget* parent) { return dashboard_look::divider(parent); }});
      // Follow mode is part of both the shape and the match check, because it decides which combo
      // children the line row builds.
      rows.append({rowKey(lineRow, line.id), LineFoodWidget::shapeOf(line, overview),
                   [this, host, line](QWidget* parent) { return new LineFoodWidget(*host, line, this->look(), parent); },
                   [line, overview](QWidget* w) { return static_cast<LineFoodWidget*>(w)->shows(line, overview); }});
    }
  }
  list_->setRows(std::move(rows));
  // Rows kept from before still carry the old selection and tint, so the current look is applied
  // to every built row after the new list is set.
  refreshLook(look);
}

}  // namespace qzx
