#include "features/pages/dashboard/dashboard_table_box.h"

#include "configs/app_colors.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/dashboard/line_food_widget.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/note_order_time_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qzx {

namespace {

// The white chip with the number of the table's lines.
class TableCountChip : public QLabel {
 public:
  explicit TableCountChip(qsizetype count) : QLabel(QString::number(count)) {
    setObjectName(QStringLiteral("tableLineCount"));
    setAlignment(Qt::AlignCenter);
    AppTextStyle::apply(this, TextStyle{700, 15, QColor::fromRgba(AppColors::primary)});
    setContentsMargins(Responsive::w(10), Responsive::w(2), Responsive::w(10), Responsive::w(2));
  }

 protected:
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

}  // namespace

DashboardTableBox::DashboardTableBox(const DashboardHost& host, Kind kind, TableModel table, const DashboardLook& look)
    : host_(host), kind_(kind), table_(std::move(table)), overview_(look.overview) {
  setObjectName(kind == Kind::table ? QStringLiteral("BoxTableWidget") : QStringLiteral("BoxRequestCancelByTableWidget"));
  setProperty("tableId", table_.id);
  auto* outer = new QVBoxLayout(this);
  const int gap = Responsive::w(4);
  outer->setContentsMargins(gap, gap, gap, gap);
  build(look);
}

bool DashboardTableBox::updateFrom(const TableModel& table, const DashboardLook& look) {
  if (table == table_ && look.overview == overview_) {
    refreshLook(look);
    return true;
  }
  table_ = table;
  overview_ = look.overview;
  build(look);
  return true;
}

void DashboardTableBox::refreshLook(const DashboardLook& look) {
  if (kind_ == Kind::table)
    for (const auto& [header, time] : sectionHeaders_) header->setFill(look.delayTint(time));
  for (LineFoodWidget* row : rows_) row->refreshLook(look);
}

void DashboardTableBox::build(const DashboardLook& look) {
  const int scrollAt = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
  lines_.clear();
  for (const OrderTimeModel& call : table_.orderTimes.value_or(QList<OrderTimeModel>{})) lines_.append(call.items);

  // The card: pressable for the per-table view, where a tap outside the line rows selects the table.
  QWidget* card = nullptr;
  if (kind_ == Kind::table) {
    auto* pressable = new DashboardTapArea;
    pressable->setObjectName(QStringLiteral("tableCard"));
    pressable->setAccessibleName(QStringLiteral("Chọn bàn ") + table_.name);
    pressable->setFill(Qt::white);
    pressable->setBorder(QColor::fromRgba(AppColors::outline), 1);
    pressable->setRadius(8);
    connect(pressable, &QAbstractButton::clicked, this, [this] {
      if (host_.maySelect(lines_, overview_)) host_.holder().updateItemSelectByTable(lines_);
    });
    card = pressable;
  } else {
    card = new DashboardCard;
  }
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, Responsive::w(4));
  column->setSpacing(0);

  auto* header = new TableHeaderBand;
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(Responsive::w(12), Responsive::w(10), Responsive::w(12), Responsive::w(10));
  headerRow->addWidget(dashboard_look::label(QStringLiteral("Bàn: "), 400, 16, Qt::white));
  auto* name = dashboard_look::label(table_.name, 700, 17, Qt::white);
  name->setObjectName(QStringLiteral("tableName"));
  headerRow->addWidget(name);
  headerRow->addStretch(1);
  headerRow->addWidget(new TableCountChip(lines_.size()));
  column->addWidget(header);

  auto* list = new QWidget;
  auto* sections = new QVBoxLayout(list);
  sections->setContentsMargins(Responsive::w(4), Responsive::w(6), Responsive::w(4), 0);
  sections->setSpacing(Responsive::w(4));
  sectionHeaders_.clear();
  rows_.clear();
  const QColor text = QColor::fromRgba(AppColors::textDefault);
  for (const OrderTimeModel& call : table_.orderTimes.value_or(QList<OrderTimeModel>{})) {
    auto* band = new DashboardFill;
    band->setObjectName(QStringLiteral("orderTimeSection"));
    band->setProperty("orderTimeId", call.id);
    if (kind_ == Kind::requestCancel) band->setFill(QColor::fromRgba(AppColors::overviewChipFill));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(0, 0, Responsive::w(8), 0);
    bandRow->setSpacing(Responsive::w(8));
    auto* bar = new DashboardFill;
    bar->setFill(QColor::fromRgba(AppColors::accent));
    bar->setFixedWidth(qMax(2, Responsive::w(2)));
    bandRow->addWidget(bar);
    const qint64 number = kind_ == Kind::table ? call.timesOrder : call.id;
    auto* numberLabel = dashboard_look::label(QStringLiteral("#") + QString::number(number), 700, 16, text);
    numberLabel->setObjectName(QStringLiteral("sectionNumber"));
    numberLabel->setContentsMargins(0, Responsive::w(6), 0, Responsive::w(6));
    bandRow->addWidget(numberLabel);
    bandRow->addStretch(1);
    auto* clock = dashboard_look::label(dashboard_look::clockText(call.time), 700, 16, text);
    clock->setObjectName(QStringLiteral("sectionClock"));
    bandRow->addWidget(clock);
    if (kind_ == Kind::table) {
      bandRow->addSpacing(Responsive::w(6) - bandRow->spacing());
      bandRow->addWidget(new BoxTimeDelayWidget(host_.container(), call.time));
      sectionHeaders_.append({band, call.time});
    }
    sections->addWidget(band);
    if (!call.notes.isEmpty()) sections->addWidget(new NoteOrderTimeWidget(call.notes));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (qsizetype i = 0; i < call.items.size(); ++i) {
      if (i > 0) rows->addWidget(dashboard_look::divider());
      auto* row = new LineFoodWidget(host_, call.items[i], look);
      rows->addWidget(row);
      rows_ << row;
    }
    sections->addLayout(rows);
  }
  sections->addStretch(1);
  scroll_ = dashboard_look::boxScroll(list);
  column->addWidget(scroll_, 1);

  if (holder_) {
    layout()->removeWidget(holder_);
    holder_->hide();
    holder_->deleteLater();
  }
  holder_ = card;
  layout()->addWidget(card);
  if (scrollAt > 0) {
    QPointer<QScrollArea> scroll = scroll_;
    QTimer::singleShot(0, scroll, [scroll, scrollAt] {
      if (scroll) scroll->verticalScrollBar()->setValue(scrollAt);
    });
  }
  refreshLook(look);
}

}  // namespace qzx
