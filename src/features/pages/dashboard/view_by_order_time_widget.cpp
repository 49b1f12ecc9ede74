/*
 * Shows one box per order call. When the shown list changes, setData keeps each call that has
 * lines other than cancelled ones, removes its cancel lines, and records a key per kept call; the
 * layout type comes from the look. Each box has a header with clock, delay chip, table, waiter and
 * call number, which a tap uses to select all the call's lines. Below come an optional note and a
 * LineColumn of line rows. updateFrom only recolours when the call and mode are unchanged.
 * Otherwise it reapplies the call: the delay chip is replaced only when the time changes, the note
 * only when the notes change, and LineColumn keeps rows by key.
 */
#include "features/pages/dashboard/view_by_order_time_widget.h"

#include "configs/app_colors.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/dashboard/line_food_widget.h"
#include "features/theme/responsive.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/line_column.h"
#include "features/widgets/note_order_time_widget.h"
#include "features/widgets/switch_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qzx {

namespace {

// One order call: the tinted header that selects its lines, the note, the lines. A new value
// of the call updates the header's texts and keeps the rows of the lines that did not change.
class BoxOrderTimeWidget : public DashboardBox {
 public:
  BoxOrderTimeWidget(const DashboardHost& host, const OrderTimeModel& call, const DashboardLook& look, QWidget* parent)
      : DashboardBox(parent), host_(host) {
    setObjectName(QStringLiteral("BoxOrderTimeWidget"));
    auto* outer = new QVBoxLayout(this);
    Responsive::setMargins(outer, 4);
    auto* card = new DashboardCard(this);
    outer->addWidget(card);
    column_ = new QVBoxLayout(card);
    Responsive::setMargins(column_, 0, 0, 0, 4);
    Responsive::setSpacing(column_, 6);

    header_ = new DashboardTapArea(card);
    header_->setObjectName(QStringLiteral("orderTimeHeader"));
    header_->setRadius(8, true);
    auto* rows = new QVBoxLayout(header_);
    Responsive::setMargins(rows, 10, 8, 10, 8);
    Responsive::setSpacing(rows, 4);
    const QColor text = QColor::fromRgba(AppColors::textDefault);
    first_ = new QHBoxLayout;
    clock_ = dashboard_look::label(QString(), 700, 18, text);
    clock_->setObjectName(QStringLiteral("orderTimeClock"));
    first_->addWidget(clock_);
    first_->addStretch(1);
    rows->addLayout(first_);
    auto* second = new QHBoxLayout;
    auto* who = new QVBoxLayout;
    who->setSpacing(0);
    auto* table = new QHBoxLayout;
    table->setSpacing(0);
    table->addWidget(dashboard_look::label(QStringLiteral("Bàn: "), 400, 15, text));
    table_ = dashboard_look::label(QString(), 700, 16, text);
    table_->setObjectName(QStringLiteral("tableName"));
    table->addWidget(table_);
    table->addStretch(1);
    who->addLayout(table);
    waiter_ = new FitTextLine(QString(), 500, 13, QColor::fromRgba(AppColors::dimText));
    waiter_->setObjectName(QStringLiteral("waiterName"));
    who->addWidget(waiter_);
    second->addLayout(who, 1);
    number_ = dashboard_look::label(QString(), 700, 18, text);
    number_->setObjectName(QStringLiteral("timesOrder"));
    second->addWidget(number_, 0, Qt::AlignTop);
    rows->addLayout(second);
    column_->addWidget(header_);
    // The tap reads call_ at click time, so it selects the lines of the latest value applied.
    connect(header_, &QAbstractButton::clicked, this, [this] {
      if (host_.maySelect(call_.items, overview_)) host_.holder().updateItemsSelectByOrder(call_.items);
    });

    noteSlot_ = new QVBoxLayout;
    Responsive::setMargins(noteSlot_, 6, 0, 6, 0);
    column_->addLayout(noteSlot_);

    rows_ = dashboard_look::boxLines();
    column_->addWidget(rows_, 1);
    apply(call, look, true);
  }

  bool updateFrom(const OrderTimeModel& call, const DashboardLook& look) {
    // An identical call in the same mode needs only new colours; anything else goes through apply.
    if (call == call_ && look.overview == overview_)
      refreshLook(look);
    else
      apply(call, look, false);
    return true;
  }

  void refreshLook(const DashboardLook& look) override {
    // The header tint comes from how late the call's time is. Each built line row also recolours
    // itself.
    header_->setFill(look.delayTint(call_.time));
    for (QWidget* row : rows_->builtRows())
      if (auto* line = qobject_cast<LineFoodWidget*>(row)) line->refreshLook(look);
  }

 private:
  void apply(const OrderTimeModel& call, const DashboardLook& look, bool first) {
    setProperty("orderTimeId", call.id);
    header_->setAccessibleName(QStringLiteral("Chọn lượt gọi #") + QString::number(call.timesOrder));
    // On the first apply chip_ is null, and deleting a null pointer does nothing. Later, a new
    // chip is made only when the call's time changed.
    if (first || call.time != call_.time) {
      clock_->setText(dashboard_look::clockText(call.time));
      delete chip_;
      chip_ = new BoxTimeDelayWidget(host_.container(), call.time);
      first_->addWidget(chip_);
    }
    table_->setText(call.table.name);
    waiter_->setText(call.waiter.fullName);
    number_->setText(QStringLiteral("#") + QString::number(call.timesOrder));
    // The note is rebuilt only when the notes changed; empty notes leave no note widget.
    if (first || call.notes != call_.notes) {
      delete note_;
      note_ = nullptr;
      if (!call.notes.isEmpty()) {
        note_ = new NoteOrderTimeWidget(call.notes);
        noteSlot_->addWidget(note_);
      }
    }
    const bool overview = look.overview;
    // The lines' rows, each kept while its line stays, with a divider between two.
    QList<LineColumn::Row> rows;
    rows.reserve(call.items.size() * 2);
    for (qsizetype i = 0; i < call.items.size(); ++i) {
      const LineItemModel& line = call.items[i];
      if (i > 0) rows.append({line.id * 2, 1, [](QWidget* parent) { return dashboard_look::divider(parent); }});
      // Each row entry carries a shape from LineFoodWidget::shapeOf, a builder, and a check of
      // whether an existing row still shows this line in this mode.
      rows.append({line.id * 2 + 1, LineFoodWidget::shapeOf(line, overview),
                   [this, line](QWidget* parent) { return new LineFoodWidget(host_, line, this->look(), parent); },
                   [line, overview](QWidget* row) { return static_cast<LineFoodWidget*>(row)->shows(line, overview); }});
    }
    rows_->setRows(std::move(rows));
    // call_ and overview_ are stored before refreshLook, which reads call_.time for the header
    // tint.
    call_ = call;
    overview_ = overview;
    refreshLook(look);
  }

  const DashboardHost& host_;
  OrderTimeModel call_;
  bool overview_ = false;
  QVBoxLayout* column_ = nullptr;
  DashboardTapArea* header_ = nullptr;
  QHBoxLayout* first_ = nullptr;
  QLabel* clock_ = nullptr;
  QPointer<BoxTimeDelayWidget> chip_;
  QLabel* table_ = nullptr;
  FitTextLine* waiter_ = nullptr;
  QLabel* number_ = nullptr;
  QVBoxLayout* noteSlot_ = nullptr;
  QPointer<NoteOrderTimeWidget> note_;
  LineColumn* rows_ = nullptr;

};

}  // namespace

ViewByOrderTimeWidget::ViewByOrderTimeWidget(const DashboardHost& host, QWidget* parent)
    : DashboardBoxesView(host, parent) {
  setObjectName(QStringLiteral("ViewByOrderTimeWidget"));
}

void ViewByOrderTimeWidget::setData(const QList<OrderTimeModel>& shown, bool shownChanged, DashboardLookPtr look) {
  look_ = std::move(look);
  if (shownChanged) {
    // calls_ and keys_ are rebuilt together, so a box's call and its key share an index.
    calls_.clear();
    keys_.clear();
    DashboardKeys keys;
    emptyShown_ = shown.isEmpty();
    for (const OrderTimeModel& call : shown) {
      // Cancel lines show only in the cancel-request view.
      if (call.items.isEmpty()) continue;
      bool anyCancel = false;
      for (const auto& line : call.items) anyCancel = anyCancel || line.cancel;
      if (!anyCancel) {
        calls_ << call;
      } else {
        OrderTimeModel kept = call;
        // For example, a call with three lines, one of them cancelled, shows as a box with two. A
        // call whose lines are all cancelled is skipped.
        kept.items.removeIf([](const LineItemModel& line) { return line.cancel; });
        if (kept.items.isEmpty()) continue;
        calls_ << kept;
      }
      // The key is taken from the call's own id and appended at the same index as the call just
      // added.
      keys_ << keys.next(call.id);
    }
  }
  // The empty view depends on whether shown is empty, not on whether any call was kept.
  present(emptyShown_ ? Shape::emptyView : Shape::boxes, look_->viewByOrderTimeType);
}

DashboardBox* ViewByOrderTimeWidget::makeBox(int index, QWidget* parent) {
  return new BoxOrderTimeWidget(host_, calls_[index], *look_, parent);
}

bool ViewByOrderTimeWidget::updateBox(int index, DashboardBox* box) {
  // The box decides for itself whether to recolour only or to reapply the call.
  return static_cast<BoxOrderTimeWidget*>(box)->updateFrom(calls_[index], *look_);
}

}  // namespace qzx
