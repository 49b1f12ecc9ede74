/*
 * Builds the shell body for a page that has no screen of its own yet, and the screens opened from
 * the drawer. A page body shows a centred note naming the page's class and, under it, one line
 * summing up the order data set that page uses, rewritten each time the watched provider
 * publishes. A drawer screen has a title bar with a back button instead, and no data line.
 */
#include "features/pages/home/home_placeholders.h"

#include "configs/app_colors.h"
#include "features/providers/app_providers.h"
#include "features/pages/home/home_state.h"
#include "features/theme/app_text_style.h"
#include "features/widgets/app_bar_widget.h"

#include <QVBoxLayout>

namespace qzx {

namespace {

// Class name and readable label shown in the note for one page.
struct PageInfo {
  const char* className;
  const char* description;
};

PageInfo infoOf(PageIndexHome page) {
  switch (page) {
    case PageIndexHome::dashboard: return {"DashboardPage", "Overview page"};
    case PageIndexHome::cooking: return {"CookingPage", "Kitchen page"};
    case PageIndexHome::finish: return {"FinishPage", "Return page"};
    case PageIndexHome::dishControl: return {"DishControlPage", "Dish-control page"};
  }
  // Reached only for a value outside the four enumerators; the note then names nothing.
  return {"", ""};
}

// Turns the watched value into one line: counts when data has arrived, the message on failure, and
// a loading text while it waits.
QString summary(const AsyncValue<OrderTimeResponse>& value) {
  return value.when(
      [](const OrderTimeResponse& data) {
        return QStringLiteral("Order data: %1 order calls, %2 kitchen-done records")
            .arg(data.orderTimes.size())
            .arg(data.kitchenDoneData.size());
      },
      [](const QString& message) { return QStringLiteral("Order data failed: ") + message; },
      [] { return QStringLiteral("Order data: loading"); }, OnRefresh::ShowLoading);
}

}  // namespace

MissingPagePlaceholder::MissingPagePlaceholder(ProviderContainer& container, PageIndexHome page, QWidget* parent)
    : QWidget(parent) {
  const PageInfo info = infoOf(page);
  missing_ = QString::fromLatin1(info.className);
  build(QStringLiteral("%1 (%2) not built yet").arg(QString::fromLatin1(info.description), missing_));
  // build must run first, because this callback writes to data_, which build creates.
  const auto show = [this](const AsyncValue<OrderTimeResponse>& value) { data_->setText(summary(value)); };
  // The kitchen page watches its own order set and the dashboard and finish pages share the other.
  // The dish-control page watches none, so its data line is hidden and stays empty.
  if (page == PageIndexHome::cooking) {
    container.watch(orderTimeForCookingProvider, this, show);
  } else if (page != PageIndexHome::dishControl) {
    container.watch(orderTimeForDashboardAndFinishProvider, this, show);
  } else {
    data_->hide();
  }
}

MissingPagePlaceholder::MissingPagePlaceholder(const QString& title, const QString& description,
                                               const QString& className, QWidget* parent)
    : QWidget(parent), missing_(className) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AppBarWidget(title);
  bar->addBackButton();
  column->addWidget(bar);
  auto* body = new QWidget;
  // Stretch 1 gives the body all the height left under the bar.
  column->addWidget(body, 1);
  setAutoFillBackground(true);
  auto* inner = new QVBoxLayout(body);
  auto* note = new QLabel(QStringLiteral("%1 (%2) not built yet").arg(description, className));
  note->setObjectName(QStringLiteral("missingNote"));
  note->setAlignment(Qt::AlignCenter);
  AppTextStyle::apply(note, AppTextStyle::bold(std::nullopt, 20));
  inner->addWidget(note);
  setObjectName(QStringLiteral("MissingPagePlaceholder"));
}

void MissingPagePlaceholder::build(const QString& what) {
  setObjectName(QStringLiteral("MissingPagePlaceholder"));
  auto* column = new QVBoxLayout(this);
  // The equal stretches above and below keep the note and the data line centred vertically.
  column->addStretch(1);
  auto* note = new QLabel(what);
  note->setObjectName(QStringLiteral("missingNote"));
  note->setAlignment(Qt::AlignCenter);
  AppTextStyle::apply(note, AppTextStyle::bold(std::nullopt, 20));
  column->addWidget(note);
  data_ = new QLabel;
  data_->setObjectName(QStringLiteral("missingData"));
  data_->setAlignment(Qt::AlignCenter);
  AppTextStyle::apply(data_, AppTextStyle::regular(QColor::fromRgba(AppColors::dimText)));
  column->addWidget(data_);
  column->addStretch(1);
}

}  // namespace qzx
