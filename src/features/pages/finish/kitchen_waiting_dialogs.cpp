/*
 * Builds the dialogs that cancel several waiting portions at once. The base card keeps every
 * record and the chosen subset, both as a list in choice order and as an id set; it starts with
 * everything chosen. A subclass constructor adds dish headings and portion rows, then calls
 * finishRows, which hands the rows to a lazily built list and sets the counter. Each check box
 * calls choose, which keeps the list and the id set in step and refreshes the counter. "Xác nhận"
 * runs the subclass's confirm checks, and cancelChosen asks once more before cancelling through
 * the finish notifier.
 */
#include "features/pages/finish/kitchen_waiting_dialogs.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/dialogs/dialog_buttons.h"
#include "features/navigation/navigator.h"
#include "features/navigation/notices.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/pages/finish/finish_view_util.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "features/widgets/divider.h"
#include "features/widgets/item_quantity_widget.h"
#include "features/widgets/line_column.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScroller>
#include <QVBoxLayout>

namespace qzx {

namespace kitchen_waiting_dialog {

const QString kNoUndo = QStringLiteral("Khi xoá bỏ sẽ không thể khôi phục lại được, bạn có chắc chắn không?");

// The light grey tile "SL đang chọn" with the counter on the right.
class CounterTile : public QWidget {
 public:
  // The counter label is created and updated by the dialog; adding it to this row only places it
  // in the tile.
  explicit CounterTile(QLabel* counter) {
    setObjectName(QStringLiteral("counterTile"));
    auto* row = new QHBoxLayout(this);
    Responsive::setMargins(row, 14, 10, 14, 10);
    auto* label = new AppLabel(QStringLiteral("SL đang chọn"));
    AppTextStyle::apply(label, AppTextStyle::bold(std::nullopt, 15));
    row->addWidget(label);
    row->addStretch(1);
    AppTextStyle::apply(counter, AppTextStyle::bold(std::nullopt, 15));
    row->addWidget(counter);
  }

 protected:
  // Draws only the rounded background, with a corner radius of 8 scaled units; the label and
  // counter paint over it as children.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), Responsive::w(8), Responsive::w(8));
    painter.fillPath(shape, QColor::fromRgba(AppColors::inputFill));
  }
};

// Closes the dialog route of `content` when the barrier around it is tapped.
class OutsideTapCloser : public QObject {
 public:
  // Parented to content, so it is deleted with the dialog. It watches content for parent changes
  // because the barrier it listens to is content's current parent widget.
  explicit OutsideTapCloser(QWidget* content) : QObject(content), content_(content) {
    content->installEventFilter(this);
    watchParent();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A new parent means a new barrier, so the press filter moves to it.
    if (watched == content_ && event->type() == QEvent::ParentChange) {
      watchParent();
    } else if (watched == frame_ && event->type() == QEvent::MouseButtonPress && content_) {
      const auto* press = static_cast<QMouseEvent*>(event);
      // The press position is in the frame's coordinates, as is content's geometry, so only
      // presses outside the card close the route. Returning true swallows them, while presses
      // inside go on to the card.
      if (!content_->geometry().contains(press->position().toPoint())) {
        if (Navigator* navigator = Navigator::of(content_)) navigator->closeRoute(content_);
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void watchParent() {
    // Only one frame is watched at a time; the old one is released first.
    if (frame_) frame_->removeEventFilter(this);
    frame_ = content_ ? content_->parentWidget() : nullptr;
    if (frame_) frame_->installEventFilter(this);
  }

  // Both are QPointers, so a deleted card or frame reads as null instead of dangling.
  QPointer<QWidget> content_;
  QPointer<QWidget> frame_;
};

// A check box that the whole row's width ticks, not only its box and label.
class WideCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // Any press inside the widget's rectangle toggles it. The row stretches this box to its full
  // width.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The list of portions: as tall as its rows, up to about half the window. Measured at each
// layout, so that it follows the rows' sizes.
class ChosenListScroll : public LineColumn {
 public:
  ChosenListScroll() {
    // A plain list, scrolled by its bar and the wheel only.
    QScroller::ungrabGesture(viewport());
  }
  // The minimum height is the rows' own height, capped at 380 scaled units. For example, rows 200
  // high give 200, and rows 900 high give 380, so the list scrolls.
  QSize minimumSizeHint() const override {
    const QSize base = LineColumn::minimumSizeHint();
    const int most = Responsive::w(380);
    return {base.width(), qMin(rowsHint(most).height(), most)};
  }
};

}  // namespace kitchen_waiting_dialog

// nowUs_ is taken once, so each row's age is measured against the moment the dialog opened, even
// for rows built later by scrolling.
KitchenDoneChoiceDialog::KitchenDoneChoiceDialog(ProviderContainer& container, QList<KitchenDoneDataModel> records,
                                                 QWidget* place)
    : DialogCard(QStringLiteral("Xác nhận huỷ"), 0),
      container_(container),
      records_(std::move(records)),
      chosen_(records_),
      nowUs_(DateTime::now().microsecondsSinceEpoch()) {
  // The id set answers "is it chosen" for choose() and for every row built later.
  for (const KitchenDoneDataModel& record : records_) chosenIds_.insert(record.id);
  // A third of the screen's width.
  const QPointer<QWidget> window(place ? place->window() : nullptr);
  Responsive::follow(this, [this, window] {
    const int screenWidth = window ? window->width() : Responsive::designSize.width();
    // The card width is the larger of 360 scaled units and a third of the window. At scale 1, a
    // 1500-wide window gives 495, while a 900-wide window gives 297, so 360 is used.
    setFixedWidth(qMax(Responsive::w(360), int(screenWidth * 0.33)));
  });
  counter_ = new AppLabel;
  counter_->setObjectName(QStringLiteral("chosenCounter"));
  addBody(new kitchen_waiting_dialog::CounterTile(counter_));

  auto* scroll = new kitchen_waiting_dialog::ChosenListScroll;
  scroll->setObjectName(QStringLiteral("chosenList"));
  scroll->setMarginUnits(0, 8, 0, 0);
  scroll->setSpacingUnits(2);
  // Kept as a LineColumn for setRows and builtRows.
  list_ = scroll;
  addBody(scroll);
  addBody(new Divider(Qt::Horizontal));

  // confirm() is virtual, so each dialog runs its own checks first. startTask runs the coroutine
  // detached under the given label.
  auto* confirmButton = new ButtonSimpleWidget(
      [this] { startTask(confirm(), "Xác nhận huỷ món bếp chờ"); }, QStringLiteral("Xác nhận"));
  confirmButton->setObjectName(QStringLiteral("confirmButton"));
  setButtons({new ButtonCancelWidget, confirmButton}, ButtonRow::spreadEvenly);
  // Owned by the dialog through its QObject parent.
  new kitchen_waiting_dialog::OutsideTapCloser(this);
}

QString KitchenDoneChoiceDialog::counterText() const {
  // For example, 3 chosen out of 5 reads "3 / 5".
  return QString::number(chosen_.size()) + QStringLiteral(" / ") + QString::number(records_.size());
}

void KitchenDoneChoiceDialog::addDishName(const QString& name) {
  // Heading keys are negative (-1 minus the current row count), while record rows use their
  // non-negative position, so the two never collide. A heading first gets -1, and the records
  // after it get 1, 2 and so on.
  rows_.append({.key = -1 - rows_.size(),
                .shape = qHashMulti(std::size_t(1), name),
                .make = [name](QWidget* parent) -> QWidget* {
                  auto* label = new AppLabel(name, parent);
                  label->setObjectName(QStringLiteral("dishName"));
                  label->setWordWrap(true);
                  AppTextStyle::apply(label, AppTextStyle::bold(std::nullopt, 16));
                  return label;
                }});
}

void KitchenDoneChoiceDialog::addRecordRow(const KitchenDoneDataModel& record) {
  // Every portion row has the same shape hash (tag 2). Headings hash tag 1 with the name.
  rows_.append({.key = rows_.size(),
                .shape = qHashMulti(std::size_t(2), 0),
                .make = [this, record](QWidget* parent) -> QWidget* {
                  auto* row = new QWidget(parent);
                  row->setObjectName(QStringLiteral("chosenRow"));
                  auto* layout = new QHBoxLayout(row);
                  Responsive::setMargins(layout, 0, 2, 4, 2);
                  // The age is computed against the dialog's fixed open time, not the current
                  // time.
                  const qint64 minutes =
                      FinishViewUtil::ageMinutes(record.time, DateTime::fromMicrosecondsSinceEpoch(nowUs_));
                  auto* check = new kitchen_waiting_dialog::WideCheckBox(FinishViewUtil::decimal(minutes) +
                                                                         QStringLiteral(" phút trước"));
                  check->setObjectName(QStringLiteral("chooseRecord"));
                  // The tick is read from the id set, so a row rebuilt after scrolling shows the
                  // user's current choice.
                  check->setChecked(chosenIds_.contains(record.id));
                  AppTextStyle::apply(check, AppTextStyle::semiBold());
                  Responsive::setMinimumHeight(check, 40);
                  AppTheme::setIndicatorSize(check, 22);
                  // The record is captured by value, so the slot does not depend on the row
                  // outliving the list.
                  connect(check, &QCheckBox::toggled, this, [this, record](bool on) { choose(record, on); });
                  layout->addWidget(check, 1);
                  layout->addWidget(new ItemQuantityWidget(1));
                  return row;
                }});
}

void KitchenDoneChoiceDialog::finishRows() {
  // Must come after all addDishName and addRecordRow calls. rows_ is cleared after the move so
  // that it is left in a known empty state.
  list_->setRows(std::move(rows_));
  rows_.clear();
  counter_->setText(counterText());
}

// Only rows already built are searched; each is found by its "chooseRecord" object name.
QList<QCheckBox*> KitchenDoneChoiceDialog::checks() const {
  QList<QCheckBox*> out;
  for (QWidget* row : list_->builtRows())
    if (auto* check = row->findChild<QCheckBox*>(QStringLiteral("chooseRecord"))) out << check;
  return out;
}

// The id set guards both directions. Ticking an already chosen record adds nothing, and unticking
// removes the first equal entry from chosen_. New choices append at the end, which gives the order
// that chosen() reports.
void KitchenDoneChoiceDialog::choose(const KitchenDoneDataModel& record, bool chosen) {
  if (chosen) {
    if (!chosenIds_.contains(record.id)) {
      chosen_ << record;
      chosenIds_.insert(record.id);
    }
  } else if (chosenIds_.remove(record.id)) {
    chosen_.removeOne(record);
  }
  counter_->setText(counterText());
}

QCoro::Task<> KitchenDoneChoiceDialog::cancelChosen() {
  // The dialog can be destroyed while the question is open. So the container pointer and a copy of
  // the chosen list are taken before the await, and self is checked after it.
  QPointer<KitchenDoneChoiceDialog> self(this);
  ProviderContainer* container = &container_;
  const QList<KitchenDoneDataModel> chosen = chosen_;
  auto asking = showConfirmAction(this, kitchen_waiting_dialog::kNoUndo);
  const std::optional<bool> answer = co_await asking;
  // A "no" or no answer (an empty optional) both end here without cancelling.
  if (!self || answer != true) co_return;
  // The route closes before the cancellation starts. After this only the copied values are used.
  if (Navigator* navigator = Navigator::of(self)) navigator->closeRoute(self);
  auto cancelling = container->notifier(finishProvider).onCancelKitchenDone(chosen);
  co_await cancelling;
}

ConfirmCancelAllKitchenDoneWidget::ConfirmCancelAllKitchenDoneWidget(ProviderContainer& container,
                                                                     QList<KitchenDoneDataModel> surplus,
                                                                     QWidget* place)
    : KitchenDoneChoiceDialog(container, std::move(surplus), place) {
  setObjectName(QStringLiteral("ConfirmCancelAllKitchenDoneWidget"));
  // One block per dish in first-seen order, its portions in list order.
  for (const KitchenWaitingGroup& dish : FinishViewUtil::kitchenWaitingGroups({}, records_)) {
    addDishName(dish.records.first().name);
    for (const auto& record : dish.records) addRecordRow(record);
  }
  finishRows();
}

QCoro::Task<> ConfirmCancelAllKitchenDoneWidget::confirm() {
  // With nothing chosen, the snack bar explains and nothing is asked or cancelled.
  if (chosen_.isEmpty()) {
    showDoneSnackBar(this, QStringLiteral("Hãy chọn món cần huỷ!"));
    co_return;
  }
  co_await cancelChosen();
}

ConfirmRemoveMultiKitchenDoneWidget::ConfirmRemoveMultiKitchenDoneWidget(ProviderContainer& container,
                                                                         QList<KitchenDoneDataModel> records,
                                                                         qint64 need, QWidget* place)
    : KitchenDoneChoiceDialog(container, std::move(records), place), need_(need) {
  setObjectName(QStringLiteral("ConfirmRemoveMultiKitchenDoneWidget"));
  // One heading, taken from the first record's name, is skipped for an empty list.
  if (!records_.isEmpty()) addDishName(records_.first().name);
  for (const auto& record : records_) addRecordRow(record);
  finishRows();
}

QCoro::Task<> ConfirmRemoveMultiKitchenDoneWidget::confirm() {
  if (chosen_.isEmpty()) {
    showDoneSnackBar(this, QStringLiteral("Hãy chọn món cần huỷ!"));
    co_return;
  }
  // records_.size() - need_ is how many portions may go. With 5 portions and a need of 3, at most
  // 2 may be chosen; choosing 3 shows the message and cancels nothing. A need above the record
  // count makes every non-empty choice fail.
  if (records_.size() - need_ < chosen_.size()) {
    co_await showMessage(this, QStringLiteral("Không thể huỷ nếu số lượng trong bếp chờ nhỏ hơn số lượng cần trả đồ"));
    co_return;
  }
  co_await cancelChosen();
}

// Pushes the dialog as a dialog-kind route on the navigator found from place, and completes when
// pushRoute's task does.
QCoro::Task<> showKitchenDoneChoice(QWidget* place, KitchenDoneChoiceDialog* dialog) {
  const RouteSpec route{dialog, RouteKind::dialog};
  co_await pushRoute(place, route);
}

}  // namespace qzx
