#include "features/pages/dashboard/view_by_order_time_widget.h"

#include "configs/app_colors.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/dashboard/line_food_widget.h"
#include "features/theme/responsive.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/note_order_time_widget.h"
#include "features/widgets/switch_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qzx {

namespace {

// One order call: the tinted header that selects its lines, the note, the lines.
class BoxOrderTimeWidget : public DashboardBox {
 public:
  BoxOrderTimeWidget(const DashboardHost& host, OrderTimeModel call, const DashboardLook& look)
      : host_(host), call_(std::move(call)), overview_(look.overview) {
    setObjectName(QStringLiteral("BoxOrderTimeWidget"));
    setProperty("orderTimeId", call_.id);
    auto* outer = new QVBoxLayout(this);
    const int gap = Responsive::w(4);
    outer->setContentsMargins(gap, gap, gap, gap);
    card_ = new SwitchBox;
    outer->addWidget(card_);
    build(look);
  }

  // A changed order call or follow mode builds the card anew; the list keeps its scroll position.
  bool updateFrom(const OrderTimeModel& call, const DashboardLook& look) {
    if (call == call_ && look.overview == overview_) {
      refreshLook(look);
      return true;
    }
    call_ = call;
    overview_ = look.overview;
    build(look);
    return true;
  }

  void refreshLook(const DashboardLook& look) override {
    header_->setFill(look.delayTint(call_.time));
    for (LineFoodWidget* line : lines_) line->refreshLook(look);
  }

 private:
  void build(const DashboardLook& look) {
    const int scrollAt = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
    auto* card = new DashboardCard;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, Responsive::w(4));
    column->setSpacing(Responsive::w(6));

    header_ = new DashboardTapArea;
    header_->setObjectName(QStringLiteral("orderTimeHeader"));
    header_->setAccessibleName(QStringLiteral("Chọn lượt gọi #") + QString::number(call_.timesOrder));
    header_->setRadius(8, true);
    auto* rows = new QVBoxLayout(header_);
    rows->setContentsMargins(Responsive::w(10), Responsive::w(8), Responsive::w(10), Responsive::w(8));
    rows->setSpacing(Responsive::w(4));
    const QColor text = QColor::fromRgba(AppColors::textDefault);
    auto* first = new QHBoxLayout;
    auto* time = dashboard_look::label(dashboard_look::clockText(call_.time), 700, 18, text);
    time->setObjectName(QStringLiteral("orderTimeClock"));
    first->addWidget(time);
    first->addStretch(1);
    first->addWidget(new BoxTimeDelayWidget(host_.container(), call_.time));
    rows->addLayout(first);
    auto* second = new QHBoxLayout;
    auto* who = new QVBoxLayout;
    who->setSpacing(0);
    auto* table = new QHBoxLayout;
    table->setSpacing(0);
    table->addWidget(dashboard_look::label(QStringLiteral("Bàn: "), 400, 15, text));
    auto* tableName = dashboard_look::label(call_.table.name, 700, 16, text);
    tableName->setObjectName(QStringLiteral("tableName"));
    table->addWidget(tableName);
    table->addStretch(1);
    who->addLayout(table);
    auto* waiter = new FitTextLine(call_.waiter.fullName, 500, 13, QColor::fromRgba(AppColors::dimText));
    waiter->setObjectName(QStringLiteral("waiterName"));
    who->addWidget(waiter);
    second->addLayout(who, 1);
    auto* number = dashboard_look::label(QStringLiteral("#") + QString::number(call_.timesOrder), 700, 18, text);
    number->setObjectName(QStringLiteral("timesOrder"));
    second->addWidget(number, 0, Qt::AlignTop);
    rows->addLayout(second);
    column->addWidget(header_);
    connect(header_, &QAbstractButton::clicked, this, [this] {
      if (host_.maySelect(call_.items, overview_)) host_.holder().updateItemsSelectByOrder(call_.items);
    });

    if (!call_.notes.isEmpty()) {
      auto* note = new NoteOrderTimeWidget(call_.notes);
      auto* inset = new QHBoxLayout;
      inset->setContentsMargins(Responsive::w(6), 0, Responsive::w(6), 0);
      inset->addWidget(note);
      column->addLayout(inset);
    }

    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(Responsive::w(4), 0, Responsive::w(4), 0);
    lines->setSpacing(0);
    lines_.clear();
    for (qsizetype i = 0; i < call_.items.size(); ++i) {
      if (i > 0) lines->addWidget(dashboard_look::divider());
      auto* line = new LineFoodWidget(host_, call_.items[i], look);
      lines->addWidget(line);
      lines_ << line;
    }
    lines->addStretch(1);
    scroll_ = dashboard_look::boxScroll(list);
    column->addWidget(scroll_, 1);
    card_->setContent(card);
    if (scrollAt > 0) {
      QPointer<QScrollArea> scroll = scroll_;
      QTimer::singleShot(0, scroll, [scroll, scrollAt] {
        if (scroll) scroll->verticalScrollBar()->setValue(scrollAt);
      });
    }
    refreshLook(look);
  }

  const DashboardHost& host_;
  OrderTimeModel call_;
  bool overview_;
  SwitchBox* card_ = nullptr;
  DashboardTapArea* header_ = nullptr;
  QPointer<QScrollArea> scroll_;
  QList<LineFoodWidget*> lines_;
};

}  // namespace

ViewByOrderTimeWidget::ViewByOrderTimeWidget(const DashboardHost& host, QWidget* parent)
    : DashboardBoxesView(host, parent) {
  setObjectName(QStringLiteral("ViewByOrderTimeWidget"));
}

void ViewByOrderTimeWidget::setData(const QList<OrderTimeModel>& shown, bool shownChanged, DashboardLookPtr look) {
  look_ = std::move(look);
  if (shownChanged) {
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
        kept.items.removeIf([](const LineItemModel& line) { return line.cancel; });
        if (kept.items.isEmpty()) continue;
        calls_ << kept;
      }
      keys_ << keys.next(call.id);
    }
  }
  present(emptyShown_ ? Shape::emptyView : Shape::boxes, look_->viewByOrderTimeType);
}

DashboardBox* ViewByOrderTimeWidget::makeBox(int index) {
  return new BoxOrderTimeWidget(host_, calls_[index], *look_);
}

bool ViewByOrderTimeWidget::updateBox(int index, DashboardBox* box) {
  return static_cast<BoxOrderTimeWidget*>(box)->updateFrom(calls_[index], *look_);
}

}  // namespace qzx
