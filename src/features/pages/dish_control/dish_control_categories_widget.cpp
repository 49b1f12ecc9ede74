#include "features/pages/dish_control/dish_control_categories_widget.h"

#include "configs/app_colors.h"
#include "features/pages/dish_control/dish_control_notifier.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qzx {

namespace {
constexpr double kCategoryRowUnits = 52;
constexpr double kIndentUnits = 28;
}  // namespace

DishControlCategoryLine::DishControlCategoryLine(qint64 id, const QString& title, bool indented, QWidget* parent)
    : QAbstractButton(parent), id_(id), indented_(indented) {
  setObjectName(QStringLiteral("DishControlCategoryLine"));
  setText(title);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setSelected(false);
}

void DishControlCategoryLine::setSelected(bool selected) {
  selected_ = selected;
  AppTextStyle::apply(this, selected ? AppTextStyle::bold(std::nullopt, 17) : AppTextStyle::regular(std::nullopt, 17));
  update();
}

QSize DishControlCategoryLine::sizeHint() const { return {Responsive::w(200), Responsive::w(kCategoryRowUnits)}; }

void DishControlCategoryLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(Responsive::w(4), Responsive::w(2), -Responsive::w(4), -Responsive::w(2));
  QPainterPath shape;
  shape.addRoundedRect(box, Responsive::w(8), Responsive::w(8));
  if (selected_)
    painter.fillPath(shape, QColor::fromRgba(AppColors::accent));
  else if (underMouse())
    painter.fillPath(shape, QColor::fromRgba(AppColors::lineHoverShade));
  const int left = Responsive::w(indented_ ? 16 + kIndentUnits : 16);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(QRect(left, 0, width() - left - Responsive::w(8), height()), Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(text(), Qt::ElideRight, width() - left - Responsive::w(8)));
}

DishControlCategoryGroupHeader::DishControlCategoryGroupHeader(const CategoryModel& category, QWidget* parent)
    : QAbstractButton(parent), category_(category) {
  setObjectName(QStringLiteral("DishControlCategoryGroupHeader"));
  setText(category.title);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  AppTextStyle::apply(this, AppTextStyle::bold(std::nullopt, 17));
}

void DishControlCategoryGroupHeader::setExpanded(bool expanded) {
  expanded_ = expanded;
  update();
}

QSize DishControlCategoryGroupHeader::sizeHint() const {
  return {Responsive::w(200), Responsive::w(kCategoryRowUnits)};
}

void DishControlCategoryGroupHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (underMouse()) painter.fillRect(rect(), QColor::fromRgba(AppColors::lineHoverShade));
  const int left = Responsive::w(16);
  const int side = Responsive::w(24);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::ButtonText));
  const int room = width() - left - side - Responsive::w(16);
  painter.drawText(QRect(left, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(text(), Qt::ElideRight, room));
  painter.drawPixmap(QRect(width() - side - Responsive::w(10), (height() - side) / 2, side, side),
                     AppIcons::pixmap(expanded_ ? AppIcon::chevronUp : AppIcon::chevronDown,
                                      QColor::fromRgba(AppColors::grey700), side, devicePixelRatioF()));
}

DishControlCategoriesWidget::DishControlCategoriesWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("DishControlCategoriesWidget"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("categoryScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  content_ = new QWidget;
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(Responsive::w(4), Responsive::w(8), Responsive::w(4), Responsive::w(8));
  column_->setSpacing(0);
  scroll->setWidget(content_);
  nameScrollBars(scroll);
  enableDragScrolling(scroll);
  layout->addWidget(scroll);

  const DishControlState& state = container.read(dishControlProvider);
  build(state.categories, state.categoryIdSelect);
  container.listen(dishControlProvider.select(&DishControlState::categories), this,
                   [this](const QList<CategoryModel>& categories) {
                     build(categories, container_.read(dishControlProvider).categoryIdSelect);
                   });
  container.listen(dishControlProvider.select(&DishControlState::categoryIdSelect), this,
                   [this](qint64 selected) { select(selected); });
}

void DishControlCategoriesWidget::build(const QList<CategoryModel>& categories, qint64 selected) {
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  lines_.clear();
  groups_.clear();
  groupBodies_.clear();
  ProviderContainer* source = &container_;
  auto addLine = [&](QVBoxLayout* into, qint64 id, const QString& title, bool indented) {
    auto* line = new DishControlCategoryLine(id, title, indented);
    connect(line, &QAbstractButton::clicked, this,
            [source, id] { source->notifier(dishControlProvider).changeCategorySelect(id); });
    lines_ << line;
    into->addWidget(line);
  };
  for (const CategoryModel& category : categories) {
    if (category.children.isEmpty()) {
      addLine(column_, category.id, category.title, false);
      continue;
    }
    auto* header = new DishControlCategoryGroupHeader(category);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("categoryGroupRows"));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    bool holdsSelected = false;
    for (const SubCategoryModel& child : category.children) {
      addLine(rows, child.id, child.title, true);
      holdsSelected = holdsSelected || child.id == selected;
    }
    header->setExpanded(holdsSelected);
    body->setVisible(holdsSelected);
    connect(header, &QAbstractButton::clicked, this, [this, header, body, source] {
      const bool open = !header->isExpanded();
      header->setExpanded(open);
      body->setVisible(open);
      // The category itself is never chosen: opening chooses its first subcategory, closing "all".
      source->notifier(dishControlProvider)
          .changeCategorySelect(open ? header->category().children.first().id : -1);
    });
    groups_ << header;
    groupBodies_ << body;
    column_->addWidget(header);
    column_->addWidget(body);
  }
  column_->addStretch(1);
  select(selected);
}

void DishControlCategoriesWidget::select(qint64 selected) {
  for (DishControlCategoryLine* line : lines_) line->setSelected(line->id() == selected);
}

DishControlCategoryLine* DishControlCategoriesWidget::line(const QString& title) const {
  for (DishControlCategoryLine* line : lines_)
    if (line->text() == title && line->isVisible()) return line;
  return nullptr;
}

DishControlCategoryGroupHeader* DishControlCategoriesWidget::group(const QString& title) const {
  for (DishControlCategoryGroupHeader* header : groups_)
    if (header->text() == title) return header;
  return nullptr;
}

}  // namespace qzx
