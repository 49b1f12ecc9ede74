/*
 * Shows the kitchen-area chooser of the return page: a label and a combo box inside a white
 * rounded card. A watch on the finish holder's locations and current filter clears and refills the
 * whole list each time, with its signals blocked, and then selects the filter. Only a choice the
 * user makes sends the item's text to changePrinterLocation.
 */
#include "features/pages/finish/chose_filter_location_widget.h"

#include "configs/app_colors.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace qzx {

ChoseFilterLocationWidget::ChoseFilterLocationWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ChoseFilterLocationWidget"));
  auto* row = new QHBoxLayout(this);
  Responsive::setMargins(row, 12, 2, 6, 2);
  row->setSpacing(0);
  auto* label = new AppLabel(QStringLiteral("Khu vực bếp:"));
  label->setObjectName(QStringLiteral("locationLabel"));
  AppTextStyle::apply(label, AppTextStyle::semiBold());
  row->addWidget(label);
  Responsive::addSpacing(row, 8);
  list_ = new QComboBox;
  list_->setObjectName(QStringLiteral("locationList"));
  list_->setAccessibleName(QStringLiteral("Khu vực bếp"));
  Responsive::setFixedWidth(list_, 250);
  // Long area names are cut with an ellipsis on the right in the drop-down.
  list_->view()->setTextElideMode(Qt::ElideRight);
  AppTextStyle::apply(list_, AppTextStyle::medium());
  row->addWidget(list_);

  using Choice = std::pair<QList<QString>, QString>;
  container.watch(finishProvider.select([](const FinishState& s) {
                    return Choice{s.printerLocations, s.filterPrinterLocation};
                  }),
                  this, [this](const Choice& choice) {
                    // Blocking signals keeps the clearing and refilling from emitting index
                    // changes while the list is rebuilt from the holder.
                    const QSignalBlocker quiet(list_);
                    list_->clear();
                    // Before the first data change there are no locations yet: the filter alone.
                    const QList<QString> items = choice.first.isEmpty() ? QList<QString>{choice.second} : choice.first;
                    for (const QString& item : items) list_->addItem(item);
                    // If the filter is not among the locations, indexOf gives -1 and the box shows
                    // no item.
                    list_->setCurrentIndex(int(items.indexOf(choice.second)));
                  });
  ProviderContainer* source = &container;
  // activated fires only on a user's choice, not on the rebuild above; an index of -1 is ignored.
  connect(list_, &QComboBox::activated, this, [this, source](int index) {
    if (index < 0) return;
    source->notifier(finishProvider).changePrinterLocation(list_->itemText(index));
  });
}

// Paints the same white card with a 1-pixel outline as the product rows, inset half a pixel for a
// sharp antialiased edge.
void ChoseFilterLocationWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Responsive::w(8), Responsive::w(8));
  painter.fillPath(card, Qt::white);
  painter.setPen(QPen(QColor::fromRgba(AppColors::outline), 1));
  painter.drawPath(card);
}

}  // namespace qzx
