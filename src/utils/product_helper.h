#pragma once

#include "models/product_model.h"

#include <QList>

#include <optional>

namespace qzx {

class ProductHelper {
 public:
  // The parts of a combo product, read from the JSON text in its description; none when the
  // description is no text, no JSON array, or holds an element that is no combo part.
  static std::optional<QList<ComboItemModel>> getComboDescription(const ProductModel& product);
};

}  // namespace qzx
