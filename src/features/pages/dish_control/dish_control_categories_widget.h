#pragma once

// The category column of the dish-control page: "Tất cả" and the menu's categories; a category
// with subcategories is a group that opens on its rows. The chosen entry is drawn on the accent.

#include "features/pages/dish_control/dish_control_state.h"

#include <QAbstractButton>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace qzx {

class ProviderContainer;

// One entry: a category without subcategories or a subcategory (indented).
class DishControlCategoryLine : public QAbstractButton {
  Q_OBJECT
 public:
  DishControlCategoryLine(qint64 id, const QString& title, bool indented, QWidget* parent = nullptr);
  qint64 id() const { return id_; }
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qint64 id_;
  bool indented_;
  bool selected_ = false;
};

// The header of a category with subcategories; it opens and closes the group.
class DishControlCategoryGroupHeader : public QAbstractButton {
  Q_OBJECT
 public:
  DishControlCategoryGroupHeader(const CategoryModel& category, QWidget* parent = nullptr);
  const CategoryModel& category() const { return category_; }
  void setExpanded(bool expanded);
  bool isExpanded() const { return expanded_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CategoryModel category_;
  bool expanded_ = false;
};

class DishControlCategoriesWidget : public QWidget {
  Q_OBJECT
 public:
  explicit DishControlCategoriesWidget(ProviderContainer& container, QWidget* parent = nullptr);

  QList<DishControlCategoryLine*> lines() const { return lines_; }
  QList<DishControlCategoryGroupHeader*> groups() const { return groups_; }
  // The entry whose title is this, among the rows that can be seen.
  DishControlCategoryLine* line(const QString& title) const;
  DishControlCategoryGroupHeader* group(const QString& title) const;

 private:
  void build(const QList<CategoryModel>& categories, qint64 selected);
  void select(qint64 selected);

  ProviderContainer& container_;
  QVBoxLayout* column_ = nullptr;
  QWidget* content_ = nullptr;
  QList<DishControlCategoryLine*> lines_;
  QList<DishControlCategoryGroupHeader*> groups_;
  QList<QWidget*> groupBodies_;
};

}  // namespace qzx
