/*
 * Builds a page's title bar as one row: a leading layout, the title label that stretches to fill,
 * and an actions layout at the right. Height, outer margins, spacing and the title gap follow the
 * scale. The colour comes from background_ in paintEvent, so setBackground only needs a repaint.
 */
#include "features/widgets/app_bar_widget.h"

#include "configs/app_colors.h"
#include "features/navigation/navigator.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QPainter>

namespace qzx {

AppBarWidget::AppBarWidget(const QString& title, QWidget* parent)
    : QWidget(parent), background_(QColor::fromRgba(AppColors::primary)) {
  setObjectName(QStringLiteral("AppBarWidget"));
  // 56 units, so 56 px at scale 1 and 84 px at 1.5, set again at every new scale.
  Responsive::setFixedHeight(this, 56);
  row_ = new QHBoxLayout(this);
  Responsive::setMargins(row_, 4, 0, 4, 0);
  Responsive::setSpacing(row_, 8);
  // Leading and actions sit in their own layouts without margins, so their controls line up with
  // the row's own 4-unit edges.
  leading_ = new QHBoxLayout;
  leading_->setContentsMargins(0, 0, 0, 0);
  row_->addLayout(leading_);
  title_ = new AppLabel(title);
  title_->setObjectName(QStringLiteral("appBarTitle"));
  AppTextStyle::apply(title_, AppTextStyle::bold(Qt::white, 20));
  // A fixed gap between the leading control and the title. The title's stretch of 1 pushes the
  // actions layout to the right edge.
  Responsive::addSpacing(row_, 8);
  row_->addWidget(title_, 1);
  actions_ = new QHBoxLayout;
  actions_->setContentsMargins(0, 0, 0, 0);
  actions_->setSpacing(0);
  row_->addLayout(actions_);
}

void AppBarWidget::setTitle(const QString& title) { title_->setText(title); }

void AppBarWidget::setBackground(QColor color) {
  background_ = color;
  update();
}

IconButton* AppBarWidget::addBackButton() {
  auto* back = new IconButton(AppIcon::back, Qt::white, QStringLiteral("Quay lại"));
  back->setObjectName(QStringLiteral("backButton"));
  // pop is given the bar itself, which is how the back button closes the page the bar sits in.
  connect(back, &QToolButton::clicked, this, [this] { pop(this); });
  setLeading(back);
  return back;
}

void AppBarWidget::setLeading(QWidget* leading) { leading_->addWidget(leading); }

void AppBarWidget::addAction(QWidget* action) { actions_->addWidget(action); }

// Plain pixels, not units: this gap does not follow the scale.
void AppBarWidget::addActionSpacing(int pixels) { actions_->addSpacing(pixels); }

void AppBarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The fill covers the whole bar; the 1 px edge line is then drawn over its bottom row.
  painter.fillRect(rect(), background_);
  // A soft line under the bar.
  painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(AppColors::barEdge));
}

}  // namespace qzx
