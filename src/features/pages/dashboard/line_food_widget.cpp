#include "features/pages/dashboard/line_food_widget.h"

#include "configs/app_colors.h"
#include "features/pages/dashboard/dashboard_look.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/dashboard/request_cancel_widget.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"
#include "features/widgets/builder_widget.h"
#include "features/widgets/item_quantity_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qzx {

namespace {

constexpr double kLineNameUnits = 16;
constexpr double kChildNameUnits = 13;
constexpr double kMarkUnits = 24;

// Shows a mark: the check in green, the status icon, or nothing (keeping its place).
void showLineMark(QLabel* label, LineFoodWidget::Mark mark, qint64 status) {
  const int side = Responsive::w(kMarkUnits);
  switch (mark) {
    case LineFoodWidget::Mark::selected:
      label->setPixmap(
          AppIcons::pixmap(AppIcon::check, QColor::fromRgba(AppColors::primary), side, label->devicePixelRatioF()));
      break;
    case LineFoodWidget::Mark::status:
      label->setPixmap(dashboard_look::statusPixmap(status, side, label->devicePixelRatioF()));
      break;
    case LineFoodWidget::Mark::none:
      if (!label->pixmap().isNull()) label->setPixmap(QPixmap());
      break;
  }
}

QLabel* newMarkLabel(QWidget* parent) {
  auto* mark = new AppLabel(QString(), parent);
  mark->setObjectName(QStringLiteral("lineMark"));
  Responsive::follow(mark, [mark] { mark->setFixedSize(Responsive::w(kMarkUnits), Responsive::w(kMarkUnits)); });
  mark->setAlignment(Qt::AlignCenter);
  return mark;
}

// The requests a row shows under the line: its cancel requests, or the cancel line itself.
QList<LineItemModel> requestsOf(const LineItemModel& line) {
  return !line.requestCancel.isEmpty() ? line.requestCancel
                                       : (line.cancel ? QList<LineItemModel>{line} : QList<LineItemModel>{});
}

// A combo's child shows unless the page follows nothing but new lines and it is not new.
bool childShown(const LineItemModel& child, bool overview) { return overview || child.status == LineStatus::newOrder; }

}  // namespace

std::size_t LineFoodWidget::shapeOf(const LineItemModel& line, bool overview) {
  std::size_t shape = qHashMulti(0, line.name, line.notes, line.quantityFinal(), line.requestCancel.isEmpty());
  for (const LineItemModel& request : requestsOf(line))
    shape = qHashMulti(shape, request.quantity, request.noteOrderTime);
  for (const LineItemModel& child : line.comboItems)
    if (childShown(child, overview)) shape = qHashMulti(shape, child.name, child.quantityFinal());
  return shape;
}

LineFoodWidget::LineFoodWidget(const DashboardHost& host, LineItemModel line, const DashboardLook& look,
                               QWidget* parent)
    : QWidget(parent), host_(host), line_(std::move(line)), overview_(look.overview) {
  setObjectName(QStringLiteral("LineFoodWidget"));
  setProperty("lineId", line_.id);
  auto* column = new QVBoxLayout(this);
  // Room for the red frame of a line that waits for a cancel answer.
  Responsive::setMargins(column, hasPendingRequests() ? 2 : 0);
  column->setSpacing(0);

  // The row proper.
  // Children are made in their place: moving them there later costs as much as making them.
  row_ = new DashboardTapArea(this);
  row_->setObjectName(QStringLiteral("lineRow"));
  auto* rowLayout = new QHBoxLayout(row_);
  Responsive::setMargins(rowLayout, 8);
  Responsive::setSpacing(rowLayout, 10);
  rowLayout->addWidget(new ItemQuantityWidget(line_.quantityFinal(), row_), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  Responsive::setSpacing(texts, 2);
  auto* name =
      dashboard_look::label(line_.name, 700, kLineNameUnits, QColor::fromRgba(AppColors::textDefault), true, row_);
  name->setObjectName(QStringLiteral("lineName"));
  texts->addWidget(name);
  if (QWidget* note = BuilderWidget::buildNoteForItem(line_.notes)) texts->addWidget(note);
  rowLayout->addLayout(texts, 1);
  markLabel_ = newMarkLabel(row_);
  rowLayout->addWidget(markLabel_, 0, Qt::AlignVCenter);
  column->addWidget(row_);
  connect(row_, &QAbstractButton::clicked, this, [this] { tapLine(); });

  // Its cancel requests, or the cancel line itself.
  const QList<LineItemModel> requests = requestsOf(line_);
  if (!requests.isEmpty()) column->addWidget(new RequestCancelWidget(host_, line_, requests));
  // Name: the dish; description: the quantity, the note and the request rows under it, as drawn.
  setAccessibleTexts(
      row_, line_.name,
      QStringList{QString::number(line_.quantityFinal()), line_.notes} + RequestCancelWidget::shownTexts(requests));

  // The combo's children: only the new ones unless the page follows every status.
  for (const LineItemModel& child : line_.comboItems) {
    if (!childShown(child, overview_)) continue;
    if (children_.isEmpty()) column->addWidget(dashboard_look::divider());
    Child shown;
    shown.line = child;
    shown.row = new DashboardTapArea(this);
    shown.row->setObjectName(QStringLiteral("comboChildRow"));
    shown.row->setProperty("lineId", child.id);
    setAccessibleTexts(shown.row, child.name, {QString::number(child.quantityFinal())});
    auto* childLayout = new QHBoxLayout(shown.row);
    Responsive::setMargins(childLayout, 8 + 16, 6, 8, 6);
    Responsive::setSpacing(childLayout, 10);
    childLayout->addWidget(new ItemQuantityWidget(child.quantityFinal(), shown.row), 0, Qt::AlignVCenter);
    auto* childName = dashboard_look::label(child.name, 400, kChildNameUnits, QColor::fromRgba(AppColors::textDefault),
                                            true, shown.row);
    childName->setObjectName(QStringLiteral("comboChildName"));
    childLayout->addWidget(childName, 1);
    shown.mark = newMarkLabel(shown.row);
    childLayout->addWidget(shown.mark, 0, Qt::AlignVCenter);
    column->addWidget(shown.row);
    connect(shown.row, &QAbstractButton::clicked, this, [this, child] { tapChild(child); });
    children_.append(shown);
  }
  // The marks' pictures are drawn at the mark's size.
  Responsive::follow(this, [this] {
    if (!marked_) return;
    showLineMark(markLabel_, mark_, line_.status);
    for (const Child& child : children_) showLineMark(child.mark, child.shown, child.line.status);
  });
  refreshLook(look);
}

void LineFoodWidget::refreshLook(const DashboardLook& look) {
  const bool selected = look.isSelected(line_);
  row_->setFill(selected ? look.lineSelectColor : QColor(Qt::transparent));
  // A combo shows no status of its own: its children do.
  const Mark mark = selected ? Mark::selected : (look.overview && line_.comboItems.isEmpty() ? Mark::status : Mark::none);
  // A new picture asks every layout above for a new geometry: only when the mark changes.
  if (mark != mark_ || !marked_) showLineMark(markLabel_, mark, line_.status);
  mark_ = mark;
  for (Child& child : children_) {
    const bool on = look.isSelected(child.line);
    child.row->setFill(on ? dashboard_look::withAlpha(AppColors::accent, 0.30) : QColor(Qt::transparent));
    const Mark shown = on ? Mark::selected : (look.overview ? Mark::status : Mark::none);
    if (shown != child.shown || !marked_) showLineMark(child.mark, shown, child.line.status);
    child.shown = shown;
  }
  marked_ = true;
}

QAbstractButton* LineFoodWidget::row() const { return row_; }

QList<QAbstractButton*> LineFoodWidget::childRows() const {
  QList<QAbstractButton*> out;
  for (const Child& child : children_) out << child.row;
  return out;
}

QList<LineFoodWidget::Mark> LineFoodWidget::childMarks() const {
  QList<Mark> out;
  for (const Child& child : children_) out << child.shown;
  return out;
}

void LineFoodWidget::tapLine() {
  if (line_.cancel || !line_.requestCancel.isEmpty()) {
    host_.notice(QStringLiteral("Không thể chọn món đang yêu cầu huỷ"));
  } else if (overview_) {
    host_.notice(QStringLiteral("Không thể chọn món trong chế độ theo dõi"));
  } else {
    host_.holder().updateItemSelectByOnly(line_);
  }
}

void LineFoodWidget::tapChild(const LineItemModel& child) {
  if (overview_) {
    host_.notice(QStringLiteral("Không thể chọn món trong chế độ theo dõi"));
    return;
  }
  host_.holder().updateItemSelectByOnly(child);
}

void LineFoodWidget::paintEvent(QPaintEvent*) {
  if (!hasPendingRequests()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal pen = Responsive::w(2);
  painter.setPen(QPen(QColor::fromRgba(AppColors::red700), pen));
  painter.drawRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
}

}  // namespace qzx
