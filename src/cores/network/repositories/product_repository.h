#pragma once

#include "models/product_model.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace qzx {

class ProductRepository {
 public:
  virtual ~ProductRepository() = default;
  // The menu categories for the stored order type.
  virtual QCoro::Task<QList<CategoryModel>> getCategory() = 0;
  // The products of a category, or of the whole menu when none is given.
  virtual QCoro::Task<QList<ProductModel>> getProductByCategory(std::optional<QString> category = std::nullopt) = 0;
  // Marks the products sold out (true) or on sale again (false).
  virtual QCoro::Task<> updateProductStatus(QList<ProductModel> products, bool outOfStock) = 0;
};

class ProductRepositoryImpl : public ProductRepository {
 public:
  QCoro::Task<QList<CategoryModel>> getCategory() override;
  QCoro::Task<QList<ProductModel>> getProductByCategory(std::optional<QString> category = std::nullopt) override;
  QCoro::Task<> updateProductStatus(QList<ProductModel> products, bool outOfStock) override;
};

}  // namespace qzx
