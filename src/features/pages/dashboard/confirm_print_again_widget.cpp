/*
 * A reprint confirmation that lists lines with one check each, all checked at first, and shows the
 * chosen quantity over the total. Rows are built lazily by ReprintRowList, so selection_, a list
 * of line indexes, is the one record of what is checked. refresh writes it onto the rows built
 * now, and makeRow reads it for rows built later. Tapping a row or its check box toggles the same
 * index. Confirm passes the checked lines to the callback, or shows a snack bar when none are
 * checked.
 */
#include "features/pages/dashboard/confirm_print_again_widget.h"

#include "configs/app_colors.h"
#include "features/dialogs/dialog_buttons.h"
#include "features/navigation/notices.h"
#include "features/pages/dashboard/dashboard_look.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "features/widgets/item_quantity_widget.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace qzx {

namespace {

// Row height and the list's height cap, in responsive units.
constexpr double kReprintRowUnits = 60;
constexpr double kReprintListMaxUnits = 330;

// A vertical list of rows of one height; only the rows in view are built.
class ReprintRowList : public VirtualScrollArea {
 public:
  // The row count is fixed here; the builder makes the widget for one index when it scrolls into
  // view.
  ReprintRowList(int count, ItemBuilder builder) : VirtualScrollArea(Qt::Vertical, count, std::move(builder), nullptr) {
    setObjectName(QStringLiteral("reprintList"));
  }

 protected:
  void layoutItems() override {
    const int width = viewport()->width();
    const int height = viewport()->height();
    if (width <= 0 || height <= 0) return;
    const int row = Responsive::w(kReprintRowUnits);
    // The largest offset is the content height minus the view height; a page step is one view and
    // a single step half a row.
    setScrollRange(count_ * row - height, height, row / 2);
    const int offset = scrollModel()->value();
    // Example: 60-pixel rows, a 330-pixel view and offset 90 give first 1 and last min(count−1,
    // 419/60 = 6), so rows 1 to 6 exist and row 1 sits at y = −30.
    const int first = qMax(0, offset / row);
    const int last = qMin(count_ - 1, (offset + height - 1) / row);
    // Rows that left the view are dropped before the visible ones are built or placed.
    dropItemsOutside(first, last);
    for (int i = first; i <= last; ++i) ensureItem(i)->setGeometry(0, i * row - offset, width, row);
  }
};

}  // namespace

ConfirmPrintAgainWidget::ConfirmPrintAgainWidget(QList<LineItemModel> lines, Confirm confirm, QWidget* parent)
    : QWidget(parent), lines_(std::move(lines)), confirm_(std::move(confirm)) {
  setObjectName(QStringLiteral("ConfirmPrintAgainWidget"));
  // Every line starts selected, in list order.
  for (int i = 0; i < int(lines_.size()); ++i) selection_ << i;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  Responsive::setSpacing(column, 8);

  const QColor text = QColor::fromRgba(AppColors::textDefault);
  auto* tile = new QHBoxLayout;
  tile->addWidget(dashboard_look::label(QStringLiteral("SL đang chọn"), 600, 16, text));
  tile->addStretch(1);
  figures_ = dashboard_look::label(QString(), 700, 17, QColor::fromRgba(AppColors::primary));
  figures_->setObjectName(QStringLiteral("reprintFigures"));
  tile->addWidget(figures_);
  column->addLayout(tile);

  list_ = new ReprintRowList(int(lines_.size()), [this](int index) { return makeRow(index); });
  const int rows = int(lines_.size());
  VirtualScrollArea* list = list_;
  Responsive::follow(list, [list, rows] {
    // The list grows with its rows up to 330 units and scrolls beyond that; an empty list still
    // keeps one row's height. Example: 3 rows take 180 units and 10 rows take 330.
    list->setFixedHeight(qMin(Responsive::w(kReprintListMaxUnits), qMax(1, rows) * Responsive::w(kReprintRowUnits)));
  });
  column->addWidget(list_);
  column->addWidget(dashboard_look::divider());

  auto* buttons = new QHBoxLayout;
  auto* cancel = new ButtonCancelWidget;
  cancel->setObjectName(QStringLiteral("cancelButton"));
  auto* ok = new ButtonSimpleWidget(
      [this] {
        // Nothing is confirmed while nothing is checked; the user only gets a snack bar.
        if (selection_.isEmpty()) {
          showDoneSnackBar(this, QStringLiteral("Hãy chọn món cần in lại!"));
          return;
        }
        if (confirm_) confirm_(selected());
      },
      QStringLiteral("Xác nhận"));
  ok->setObjectName(QStringLiteral("confirmButton"));
  for (QWidget* button : {static_cast<QWidget*>(cancel), static_cast<QWidget*>(ok)}) {
    Responsive::setMinimumWidth(button, 110);
    buttons->addStretch(1);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  column->addLayout(buttons);
  refresh();
}

QList<LineItemModel> ConfirmPrintAgainWidget::selected() const {
  QList<LineItemModel> out;
  // toggle appends a re-checked index at the end, so the result follows the order of checking, not
  // list order.
  for (int i : selection_) out << lines_[i];
  return out;
}

void ConfirmPrintAgainWidget::toggle(int index) {
  // Indexes outside the list are ignored.
  if (index < 0 || index >= int(lines_.size())) return;
  if (selection_.contains(index))
    selection_.removeOne(index);
  else
    selection_ << index;
  refresh();
}

QString ConfirmPrintAgainWidget::figures() const { return figures_->text(); }

void ConfirmPrintAgainWidget::refresh() {
  qint64 chosen = 0;
  qint64 total = 0;
  // The figures count quantities, not lines: lines of 2 and 3 with only the first checked show "2
  // / 5".
  for (int i : selection_) chosen = quantity::add(chosen, lines_[i].quantity);
  for (const LineItemModel& line : lines_) total = quantity::add(total, line.quantity);
  figures_->setText(QString::number(chosen) + QStringLiteral(" / ") + QString::number(total));
  // Only built rows are updated here; unbuilt rows take their state from selection_ in makeRow.
  // Signals are blocked while the checks are set.
  for (int index : list_->builtIndexes()) {
    if (auto* check = list_->itemAt(index)->findChild<QCheckBox*>()) {
      const QSignalBlocker quiet(check);
      check->setChecked(selection_.contains(index));
    }
  }
}

QWidget* ConfirmPrintAgainWidget::makeRow(int index) {
  const LineItemModel& line = lines_[index];
  auto* row = new DashboardTapArea;
  row->setObjectName(QStringLiteral("reprintRow"));
  row->setAccessibleName(line.name);
  auto* layout = new QHBoxLayout(row);
  Responsive::setMargins(layout, 4, 4, 8, 4);
  Responsive::setSpacing(layout, 10);
  auto* check = new QCheckBox;
  check->setObjectName(QStringLiteral("reprintCheck"));
  check->setAccessibleName(line.name);
  check->setChecked(selection_.contains(index));
  AppTheme::setIndicatorSize(check, 22);
  layout->addWidget(check);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  const QColor text = QColor::fromRgba(AppColors::textDefault);
  auto* name = dashboard_look::label(line.name, 600, 15, text);
  name->setObjectName(QStringLiteral("reprintName"));
  texts->addWidget(name);
  // A line without a table shows "Bàn " alone.
  const QString table = line.table ? line.table->name : QString();
  texts->addWidget(dashboard_look::label(QStringLiteral("Bàn ") + table, 400, 13, QColor::fromRgba(AppColors::dimText)));
  layout->addLayout(texts, 1);
  layout->addWidget(new ItemQuantityWidget(line.quantityFinal()));
  connect(row, &QAbstractButton::clicked, this, [this, index] { toggle(index); });
  // A click on the box flips its own check first; toggle then updates selection_, and refresh sets
  // the box to match, so both stay in agreement.
  connect(check, &QCheckBox::clicked, this, [this, index] { toggle(index); });
  return row;
}

}  // namespace qzx
