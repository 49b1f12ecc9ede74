/*
 * Reads a combo product's parts from the JSON text in its description, yielding no value when that
 * text is absent or any parse or conversion step throws.
 */
#include "utils/product_helper.h"

namespace qzx {

std::optional<QList<ComboItemModel>> ProductHelper::getComboDescription(const ProductModel& product) {
  try {
    if (!product.description.is_string()) return std::nullopt;
    return rec::listFromJson<ComboItemModel>(rec::parseJson(product.description.get_ref<const std::string&>()));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace qzx
