#include "features/pages/settings/menu_setting_widget.h"

#include "configs/app_colors.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QPainter>
#include <QVBoxLayout>

namespace qzx {

namespace {
constexpr double kSettingsRailUnits = 112;
}  // namespace

MenuSettingEntry::MenuSettingEntry(AppIcon glyph, const QString& label, SettingPageMenu menu, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), menu_(menu) {
  setObjectName(QStringLiteral("MenuSettingEntry"));
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuSettingEntry::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

QSize MenuSettingEntry::sizeHint() const { return {Responsive::w(kSettingsRailUnits), Responsive::w(84)}; }

void MenuSettingEntry::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = QColor::fromRgba(selected_ ? AppColors::accent : AppColors::grey);
  if (selected_) {
    QColor tint = color;
    tint.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    const int pillWidth = Responsive::w(64);
    painter.drawRoundedRect(QRectF((width() - pillWidth) / 2.0, Responsive::w(8), pillWidth, Responsive::w(38)),
                            Responsive::w(19), Responsive::w(19));
  } else if (underMouse()) {
    painter.fillRect(rect(), QColor::fromRgba(AppColors::lineHoverShade));
  }
  const int icon = Responsive::w(28);
  painter.drawPixmap(QPoint((width() - icon) / 2, Responsive::w(13)),
                     AppIcons::pixmap(glyph_, color, icon, devicePixelRatioF()));
  const TextStyle style = selected_ ? AppTextStyle::bold(color, 15) : AppTextStyle::medium(color, 15);
  painter.setFont(AppTextStyle::font(style));
  painter.setPen(color);
  painter.drawText(QRect(0, Responsive::w(50), width(), Responsive::w(28)), Qt::AlignCenter, text());
  if (hasFocus()) {
    painter.setPen(QPen(QColor::fromRgba(AppColors::accent), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
  }
}

MenuSettingWidget::MenuSettingWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MenuSettingWidget"));
  setFixedWidth(Responsive::w(kSettingsRailUnits));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, Responsive::w(12), 0, Responsive::w(12));
  column->setSpacing(Responsive::w(8));
  struct Entry {
    AppIcon glyph;
    const char* label;
    SettingPageMenu menu;
  };
  const Entry entries[] = {
      {AppIcon::notificationBell, "Âm thanh", SettingPageMenu::audioNotice},
      {AppIcon::agenda, "Hiển thị", SettingPageMenu::boxColSize},
      {AppIcon::printOutline, "Bill", SettingPageMenu::bill},
      {AppIcon::palette, "Màu sắc", SettingPageMenu::color},
  };
  for (const Entry& e : entries) {
    auto* entry = new MenuSettingEntry(e.glyph, QString::fromUtf8(e.label), e.menu);
    connect(entry, &QAbstractButton::clicked, this, [this, menu = e.menu] { emit chosen(menu); });
    column->addWidget(entry);
    entries_ << entry;
  }
  column->addStretch(1);
}

void MenuSettingWidget::setCurrent(SettingPageMenu menu) {
  for (MenuSettingEntry* entry : entries_) entry->setSelected(entry->menu() == menu);
}

MenuSettingEntry* MenuSettingWidget::entry(SettingPageMenu menu) const {
  for (MenuSettingEntry* e : entries_)
    if (e->menu() == menu) return e;
  return nullptr;
}

void MenuSettingWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor::fromRgba(AppColors::dividerLine));
}

}  // namespace qzx
