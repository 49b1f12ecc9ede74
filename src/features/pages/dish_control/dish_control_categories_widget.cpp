/*
 * Shows the dish-control categories as a scrolling side rail kept in step with the shared
 * dish-control state. A change to the category list rebuilds the rail, while a change of selection
 * only moves its current entry. Choices on the rail go back to the notifier as the new selected
 * id. A category without subcategories becomes a plain entry, and one with subcategories becomes a
 * group keyed by its first subcategory.
 */
#include "features/pages/dish_control/dish_control_categories_widget.h"

#include "features/pages/dish_control/dish_control_notifier.h"
#include "features/theme/app_label.h"
#include "features/theme/responsive.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qzx {

namespace {

// Row look shared by every rail entry; the chosen entry takes the bold label.
const SideRailLook kCategoryRows{.entryHeight = 52,
                                 .markRadius = 8,
                                 .hover = true,
                                 .label = AppTextStyle::regular(std::nullopt, 17),
                                 .chosenLabel = AppTextStyle::bold(std::nullopt, 17),
                                 .indent = 28};

}  // namespace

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
  rail_ = new SideRail(kCategoryRows);
  Responsive::setMargins(rail_->column(), 4, 8, 4, 8);
  scroll->setWidget(rail_);
  nameScrollBars(scroll);
  enableDragScrolling(scroll);
  layout->addWidget(scroll);

  // Built once from the current state, so the rail is filled before any change arrives.
  const DishControlState& state = container.read(dishControlProvider);
  build(state.categories, state.categoryIdSelect);
  container.listen(dishControlProvider.select(&DishControlState::categories), this,
                   [this](const QList<CategoryModel>& categories) {
                     // The listener receives only the categories, so the selection is read again
                     // from the container.
                     build(categories, container_.read(dishControlProvider).categoryIdSelect);
                   });
  container.listen(dishControlProvider.select(&DishControlState::categoryIdSelect), this,
                   [this](qint64 selected) { rail_->setCurrent(selected); });
  ProviderContainer* source = &container;
  connect(rail_, &SideRail::chosen, this,
          [source](qint64 id) { source->notifier(dishControlProvider).changeCategorySelect(id); });
  connect(rail_, &SideRail::groupToggled, this, [source](SideRailEntry* header, bool open) {
    // The category itself is never chosen: opening chooses its first subcategory, closing "all".
    source->notifier(dishControlProvider).changeCategorySelect(open ? header->key() : -1);
  });
}

void DishControlCategoriesWidget::build(const QList<CategoryModel>& categories, qint64 selected) {
  rail_->clear();
  QVBoxLayout* column = rail_->column();
  for (const CategoryModel& category : categories) {
    // A category without subcategories is a single entry keyed by its own id.
    if (category.children.isEmpty()) {
      column->addWidget(rail_->addEntry(category.id, std::nullopt, category.title));
      continue;
    }
    QList<std::pair<qint64, QString>> children;
    bool holdsSelected = false;
    for (const SubCategoryModel& child : category.children) {
      children.append({child.id, child.title});
      // The group starts open only when it holds the selected subcategory; e.g. selected 7 with
      // children 5 and 7 opens it, and selected -1 leaves it closed.
      holdsSelected = holdsSelected || child.id == selected;
    }
    QWidget* body = nullptr;
    // The group's key is its first child's id, which is why opening the header chooses that
    // subcategory.
    SideRailEntry* header = rail_->addGroup(category.children.first().id, category.title, children, &body);
    header->setExpanded(holdsSelected);
    body->setVisible(holdsSelected);
    column->addWidget(header);
    column->addWidget(body);
  }
  // The stretch keeps the entries at the top when they are fewer than the column's height.
  column->addStretch(1);
  rail_->setCurrent(selected);
}

DishControlCategoryLine* DishControlCategoriesWidget::line(const QString& title) const {
  for (DishControlCategoryLine* line : lines())
    if (plainButtonText(line) == title && line->isVisible()) return line;
  return nullptr;
}

DishControlCategoryGroupHeader* DishControlCategoriesWidget::group(const QString& title) const {
  // Unlike line, headers match whether they are visible or not; the first match wins.
  for (DishControlCategoryGroupHeader* header : groups())
    if (plainButtonText(header) == title) return header;
  return nullptr;
}

}  // namespace qzx
