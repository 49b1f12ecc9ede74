#pragma once

// The category column of the dish-control page: "Tất cả" and the menu's categories; a category
// with subcategories is a group that opens on its rows. The chosen entry is drawn on the accent.

#include "features/pages/dish_control/dish_control_state.h"
#include "features/widgets/side_rail.h"

#include <QWidget>

namespace qzx {

class ProviderContainer;

// An entry (a category without subcategories, or an indented subcategory) and the header of a
// category with subcategories, which opens and closes the group.
using DishControlCategoryLine = SideRailEntry;
using DishControlCategoryGroupHeader = SideRailEntry;

class DishControlCategoriesWidget : public QWidget {
  Q_OBJECT
 public:
  explicit DishControlCategoriesWidget(ProviderContainer& container, QWidget* parent = nullptr);

  QList<DishControlCategoryLine*> lines() const { return rail_->entries(); }
  QList<DishControlCategoryGroupHeader*> groups() const { return rail_->groups(); }
  // The entry whose title is this, among the rows that can be seen.
  DishControlCategoryLine* line(const QString& title) const;
  DishControlCategoryGroupHeader* group(const QString& title) const;

 private:
  void build(const QList<CategoryModel>& categories, qint64 selected);

  ProviderContainer& container_;
  SideRail* rail_ = nullptr;
};

}  // namespace qzx
