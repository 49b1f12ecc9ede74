/*
 * Builds a screen's side rail from buttons that paint themselves from one SideRailLook. A
 * SideRailEntry paints either an icon entry (icon over label, a selection mark, a count badge and
 * a focus ring) or a text row or group header. Entries and the rail hold the look by reference, so
 * the look must outlive them. SideRail owns the column layout and keeps lists of entries and group
 * headers. adopt() connects each entry's click to chosen(key), and setCurrent() and setBadge()
 * find entries by key. Group headers show or hide a box of sub-entry rows and report this through
 * groupToggled.
 */
#include "features/widgets/side_rail.h"

#include "configs/app_colors.h"
#include "features/theme/app_label.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qzx {

// ---- Entry ----------------------------------------------------------------------------------

SideRailEntry::SideRailEntry(const SideRailLook& look, qint64 key, std::optional<AppIcon> glyph, const QString& label,
                             Kind kind, int depth, QWidget* parent)
    : QAbstractButton(parent), look_(look), key_(key), glyph_(glyph), kind_(kind), depth_(depth) {
  setObjectName(QStringLiteral("SideRailEntry"));
  setPlainButtonText(this, label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // Hover attributes are set only when the look asks for hover shading, so entries without it get
  // no hover repaints.
  if (look.hover) setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Group headers start in the chosen label style; other entries start in the plain style.
  AppTextStyle::apply(this, kind == Kind::group ? look.chosenLabel : look.label);
}

void SideRailEntry::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  AppTextStyle::apply(this, selected ? look_.chosenLabel : look_.label);
  update();
}

void SideRailEntry::setBadge(qint64 count) {
  if (badge_ == count) return;
  badge_ = count;
  update();
  // The count becomes part of the accessible text only when it is positive.
  setAccessibleTexts(this, plainButtonText(this), {badge_ > 0 ? QString::number(badge_) : QString()});
}

void SideRailEntry::setExpanded(bool expanded) {
  // Unlike setSelected(), this always repaints, even when the state is unchanged.
  expanded_ = expanded;
  update();
}

QSize SideRailEntry::sizeHint() const {
  // The width falls back to 200 units when the look leaves the rail width open.
  const int width = Responsive::w(look_.width > 0 ? look_.width : 200);
  if (look_.entryHeight > 0) return {width, Responsive::w(look_.entryHeight)};
  // Without a fixed height, the entry is the icon plus one label line plus padding. For example,
  // an icon of 24 units, a 16-px line and 20 units of padding give w(24) + 16 + w(20).
  return {width, Responsive::w(look_.icon) + QFontMetrics(font()).height() + Responsive::w(look_.padding)};
}

void SideRailEntry::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Having a glyph, not the kind, decides between the icon layout and the text-row layout.
  if (glyph_)
    paintIconEntry(painter);
  else
    paintRow(painter);
}

void SideRailEntry::paintIconEntry(QPainter& painter) {
  // This one colour tints the icon, the label and the selection mark.
  const QColor color = QColor::fromRgba(selected_ ? AppColors::accent : AppColors::grey);
  if (selected_) {
    QColor tint = color;
    tint.setAlphaF(0.12);
    const QRect inset = rect().adjusted(Responsive::w(8), Responsive::w(4), -Responsive::w(8), -Responsive::w(4));
    const int radius = Responsive::w(look_.markRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    switch (look_.mark) {
      case SideRailLook::Mark::box:
        // The plain box ignores markRadius.
        painter.fillRect(inset, tint);
        break;
      case SideRailLook::Mark::roundedBox:
        painter.drawRoundedRect(QRectF(inset), radius, radius);
        break;
      case SideRailLook::Mark::pill: {
        const int pill = Responsive::w(look_.pillWidth);
        // The pill is centred across the entry and starts 8 units from the top, with its size
        // taken from the look.
        painter.drawRoundedRect(QRectF((width() - pill) / 2.0, Responsive::w(8), pill, Responsive::w(look_.pillHeight)),
                                radius, radius);
        break;
      }
    }
  } else if (look_.hover && underMouse()) {
    // Hover shading appears only on entries that are not selected.
    painter.fillRect(rect(), QColor::fromRgba(AppColors::lineHoverShade));
  }

  const QFontMetrics metrics(font());
  const int icon = Responsive::w(look_.icon);
  QRect iconBox;
  QRect labelBox;
  if (look_.iconTop) {
    iconBox = QRect((width() - icon) / 2, Responsive::w(*look_.iconTop), icon, icon);
    labelBox = QRect(0, Responsive::w(look_.labelTop), width(), Responsive::w(look_.labelHeight));
  } else {
    // Icon and label centred together.
    const int gap = Responsive::w(look_.gap);
    const int top = (height() - icon - gap - metrics.height()) / 2;
    iconBox = QRect((width() - icon) / 2, top, icon, icon);
    labelBox = QRect(0, top + icon + gap + look_.labelNudge, width(), metrics.height());
  }
  painter.drawPixmap(iconBox.topLeft(), AppIcons::pixmap(*glyph_, color, icon, devicePixelRatioF()));

  if (badge_ > 0) {
    // A circle over the icon's top right with the number in white.
    const QFont badgeFont = AppTextStyle::font(AppTextStyle::bold(Qt::white, badgeFontUnits()));
    const QFontMetrics badgeMetrics(badgeFont);
    const QString number = QString::number(badge_);
    // The badge is square, at least the font height + 2 and the text width + 8. It is round for
    // one digit and grows with more digits.
    const int side =
        qMax(badgeMetrics.height() + Responsive::w(2), badgeMetrics.horizontalAdvance(number) + Responsive::w(8));
    // Sits on the icon's right edge, raised a third of its side above the icon. The whole-pixel
    // variant uses integer division, so the circle snaps to pixels.
    const QRectF circle = look_.badgeOnWholePixels
                              ? QRectF(QRect(iconBox.right() - side / 2, iconBox.top() - side / 3, side, side))
                              : QRectF(iconBox.right() - side / 2.0, iconBox.top() - side / 3.0, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(look_.badgeColor));
    painter.drawEllipse(circle);
    painter.setFont(badgeFont);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, number);
  }

  painter.setFont(font());
  painter.setPen(color);
  painter.drawText(labelBox, Qt::AlignCenter, plainButtonText(this));

  // The focus ring is drawn only while the entry has keyboard focus.
  if (!hasFocus()) return;
  painter.setBrush(Qt::NoBrush);
  switch (look_.focus) {
    case SideRailLook::FocusRing::none:
      break;
    case SideRailLook::FocusRing::solid:
      painter.setPen(QPen(QColor::fromRgba(AppColors::accent), Responsive::w(2)));
      painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
      break;
    case SideRailLook::FocusRing::dotted:
      painter.setPen(QPen(QColor::fromRgba(AppColors::accent), 1, Qt::DotLine));
      painter.drawRect(rect().adjusted(2, 2, -3, -3));
      break;
  }
}

void SideRailEntry::paintRow(QPainter& painter) {
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::ButtonText));
  if (kind_ == Kind::group) {
    // The header: its title and a chevron that tells whether it is open.
    if (underMouse()) painter.fillRect(rect(), QColor::fromRgba(AppColors::lineHoverShade));
    const int left = Responsive::w(16);
    const int side = Responsive::w(24);
    // Room for the title is the width minus the 16-unit left margin, the 24-unit chevron and 16
    // more units; longer titles are elided.
    const int room = width() - left - side - Responsive::w(16);
    painter.drawText(QRect(left, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(plainButtonText(this), Qt::ElideRight, room));
    painter.drawPixmap(QRect(width() - side - Responsive::w(10), (height() - side) / 2, side, side),
                       AppIcons::pixmap(expanded_ ? AppIcon::chevronUp : AppIcon::chevronDown,
                                        QColor::fromRgba(AppColors::grey700), side, devicePixelRatioF()));
    return;
  }
  // Text rows draw their selection or hover shape as a rounded box inset 4 units across and 2
  // units down.
  const QRectF box = QRectF(rect()).adjusted(Responsive::w(4), Responsive::w(2), -Responsive::w(4), -Responsive::w(2));
  QPainterPath shape;
  shape.addRoundedRect(box, Responsive::w(look_.markRadius), Responsive::w(look_.markRadius));
  if (selected_)
    painter.fillPath(shape, QColor::fromRgba(AppColors::accent));
  else if (look_.hover && underMouse())
    painter.fillPath(shape, QColor::fromRgba(AppColors::lineHoverShade));
  // Any depth above 0 adds the same indent; deeper levels are not indented further.
  const int left = Responsive::w(depth_ > 0 ? 16 + look_.indent : 16);
  const int room = width() - left - Responsive::w(8);
  painter.drawText(QRect(left, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(plainButtonText(this), Qt::ElideRight, room));
}

// ---- Rail -----------------------------------------------------------------------------------

SideRail::SideRail(const SideRailLook& look, QWidget* parent) : QWidget(parent), look_(look) {
  // Without a width in the look, the surrounding layout sizes the rail.
  if (look.width > 0) Responsive::setFixedWidth(this, look_.width);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
}

void SideRail::adopt(SideRailEntry* entry) {
  // The key is copied at adoption, so the click always reports the entry's key at the time it was
  // added.
  connect(entry, &QAbstractButton::clicked, this, [this, key = entry->key()] { emit chosen(key); });
  entries_ << entry;
}

void SideRail::place(QVBoxLayout* into, QWidget* entry) { into->addWidget(entry); }

SideRailEntry* SideRail::addGroup(qint64 key, const QString& label, const QList<std::pair<qint64, QString>>& children,
                                  QWidget** body) {
  // The header is not adopted: it never emits chosen(), is not in entries_, and setCurrent() never
  // selects it. It goes into groups_ instead.
  auto* header = new SideRailEntry(look_, key, std::nullopt, label, SideRailEntry::Kind::group);
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("categoryGroupRows"));
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // Sub-entries go through addEntry() at depth 1, so they are adopted, report through chosen() and
  // are found by key.
  for (const auto& [key, title] : children) rows->addWidget(addEntry(key, std::nullopt, title, 1));
  box->setVisible(false);
  connect(header, &QAbstractButton::clicked, this, [this, header, box] {
    const bool open = !header->isExpanded();
    header->setExpanded(open);
    box->setVisible(open);
    emit groupToggled(header, open);
  });
  groups_ << header;
  *body = box;
  return header;
}

void SideRail::setCurrent(qint64 key) {
  // Every entry whose key matches is selected and all others are cleared, so an unknown key clears
  // them all.
  for (SideRailEntry* entry : entries_) entry->setSelected(entry->key() == key);
}

void SideRail::setBadge(qint64 key, qint64 count) {
  if (SideRailEntry* e = entry(key)) e->setBadge(count);
}

SideRailEntry* SideRail::entry(qint64 key) const {
  // A linear search; with duplicate keys the first match is returned.
  for (SideRailEntry* e : entries_)
    if (e->key() == key) return e;
  return nullptr;
}

void SideRail::clear() {
  // Only widgets placed directly in the column are deleted later, but both lists are emptied
  // regardless.
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  entries_.clear();
  groups_.clear();
}

void SideRail::paintEvent(QPaintEvent*) {
  // A rail without a fixed width paints nothing; otherwise it paints white with a one-pixel
  // divider on its right edge.
  if (look_.width <= 0) return;
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor::fromRgba(AppColors::dividerLine));
}

}  // namespace qzx
