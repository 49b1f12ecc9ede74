#pragma once

#include "models/record/record.h"

namespace qzx {

// A menu item as the dish-control page lists it.
struct ProductModel {
  qint64 id = -1;
  QString name;
  QString image;
  QString unit;
  qint64 categoryId = -1;
  bool outOfStock = false;
  Json description = "";  // for a combo: JSON text of an array of combo parts; any JSON value is kept

  QZX_RECORD(ProductModel,
             QZX_FIELD("id", id),
             QZX_FIELD("name", name),
             QZX_FIELD("image", image),
             QZX_FIELD("unit", unit),
             QZX_FIELD("category_id", categoryId),
             QZX_FIELD("out_of_stock", outOfStock),
             QZX_FIELD("description", description))
};

// One part of a combo product.
struct ComboItemModel {
  Json id = -1;  // kept whatever its JSON type
  QString name;
  QString image;
  qint64 quantity = 1;

  QZX_RECORD(ComboItemModel,
             QZX_FIELD("id", id),
             QZX_FIELD("name", name),
             QZX_FIELD("image", image),
             QZX_FIELD("quantity", quantity))
};

struct SubCategoryModel {
  qint64 id = -1;
  QString title;

  QZX_RECORD(SubCategoryModel,
             QZX_FIELD("id", id),
             QZX_FIELD("title", title))
};

// A menu category; id -1 titled "Tất cả" stands for all products on the dish-control page.
struct CategoryModel {
  qint64 id = -1;
  QString title;
  QList<SubCategoryModel> children;

  QZX_RECORD(CategoryModel,
             QZX_FIELD("id", id),
             QZX_FIELD("title", title),
             QZX_FIELD("children", children))
};

}  // namespace qzx
