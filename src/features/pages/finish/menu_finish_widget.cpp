#include "features/pages/finish/menu_finish_widget.h"

#include "configs/app_colors.h"
#include "features/pages/finish/button_print_return_items_widget.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qzx {

namespace finish_rail {
constexpr double kRailWidth = 100;
constexpr double kIcon = 32;
}  // namespace finish_rail

FinishRailEntry::FinishRailEntry(AppIcon glyph, const QString& label, FinishViewType view, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), view_(view) {
  setObjectName(QStringLiteral("FinishRailEntry"));
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  AppTextStyle::apply(this, AppTextStyle::semiBold());
}

void FinishRailEntry::setChosen(bool chosen) {
  if (chosen == chosen_) return;
  chosen_ = chosen;
  update();
}

void FinishRailEntry::setBadge(qsizetype count) {
  if (count == badge_) return;
  badge_ = count;
  update();
  setAccessibleTexts(this, text(), {badge_ > 0 ? QString::number(badge_) : QString()});
}

QSize FinishRailEntry::sizeHint() const {
  const QFontMetrics metrics(font());
  return {Responsive::w(finish_rail::kRailWidth),
          Responsive::w(finish_rail::kIcon) + metrics.height() + Responsive::w(26)};
}

void FinishRailEntry::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = QColor::fromRgba(chosen_ ? AppColors::accent : AppColors::grey);
  if (chosen_) {
    QColor tint = color;
    tint.setAlphaF(0.12);
    painter.fillRect(rect().adjusted(Responsive::w(8), Responsive::w(4), -Responsive::w(8), -Responsive::w(4)), tint);
  }
  const QFontMetrics metrics(font());
  const int icon = Responsive::w(finish_rail::kIcon);
  const int top = (height() - icon - Responsive::w(6) - metrics.height()) / 2;
  const QRect iconBox((width() - icon) / 2, top, icon, icon);
  painter.drawPixmap(iconBox, AppIcons::pixmap(glyph_, color, icon, devicePixelRatioF()));
  if (badge_ > 0) {
    // A red circle at the icon's top right with the number in white.
    const QFont badgeFont = AppTextStyle::font(AppTextStyle::bold(Qt::white, badge_ < 10 ? 13 : 11));
    const QFontMetrics badgeMetrics(badgeFont);
    const QString number = QString::number(badge_);
    const int side = qMax(badgeMetrics.height() + Responsive::w(2), badgeMetrics.horizontalAdvance(number) + Responsive::w(8));
    const QRectF circle(iconBox.right() - side / 2.0, iconBox.top() - side / 3.0, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(AppColors::red));
    painter.drawEllipse(circle);
    painter.setFont(badgeFont);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, number);
  }
  painter.setFont(font());
  painter.setPen(color);
  painter.drawText(QRect(0, top + icon + Responsive::w(6), width(), metrics.height()), Qt::AlignCenter, text());
  if (hasFocus()) {
    painter.setPen(QPen(QColor::fromRgba(AppColors::accent), Responsive::w(2)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
}

MenuFinishWidget::MenuFinishWidget(ProviderContainer& container, qsizetype kitchenDoneCount, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("MenuFinishWidget"));
  setFixedWidth(Responsive::w(finish_rail::kRailWidth));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, Responsive::w(12), 0, 0);
  column->setSpacing(Responsive::w(4));

  auto* header = new QLabel(QStringLiteral("Hiển thị"));
  header->setObjectName(QStringLiteral("railHeader"));
  header->setAlignment(Qt::AlignCenter);
  AppTextStyle::apply(header, AppTextStyle::bold(std::nullopt, 16));
  column->addWidget(header);
  auto* chevron = new QLabel;
  chevron->setAlignment(Qt::AlignCenter);
  chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronDown, QColor::fromRgba(AppTextStyle::defaultColor),
                                      Responsive::w(22), devicePixelRatioF()));
  column->addWidget(chevron);
  column->addSpacing(Responsive::w(8));

  struct Entry {
    AppIcon glyph;
    const char* label;
    FinishViewType view;
  };
  const Entry entries[] = {
      {AppIcon::diningTable, "Bàn", FinishViewType::table},
      {AppIcon::tag, "Món", FinishViewType::dish},
      {AppIcon::wavingHand, "Bếp chờ", FinishViewType::waiting},
  };
  ProviderContainer* source = &container;
  for (const Entry& e : entries) {
    auto* entry = new FinishRailEntry(e.glyph, QString::fromUtf8(e.label), e.view);
    connect(entry, &QAbstractButton::clicked, this,
            [source, view = e.view] { source->notifier(finishProvider).changeTypeView(view); });
    column->addWidget(entry);
    entries_ << entry;
  }
  column->addStretch(1);
  returnButton_ = new ButtonPrintReturnItemsWidget(container);
  column->addWidget(returnButton_);

  setKitchenDoneCount(kitchenDoneCount);
  container.watch(finishProvider.select(&FinishState::viewType), this, [this](FinishViewType view) {
    for (FinishRailEntry* entry : entries_) entry->setChosen(entry->view() == view);
  });
}

void MenuFinishWidget::setKitchenDoneCount(qsizetype count) { entry(FinishViewType::waiting)->setBadge(count); }

FinishRailEntry* MenuFinishWidget::entry(FinishViewType view) const {
  for (FinishRailEntry* entry : entries_)
    if (entry->view() == view) return entry;
  return nullptr;
}

void MenuFinishWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor::fromRgba(AppColors::dividerLine));
}

}  // namespace qzx
