#pragma once

#include "models/record/record.h"

namespace qzx {

// The three working pages the help screen explains.
enum class MenuHomeKey { dashboard, cooking, finish };
QZX_ENUM(MenuHomeKey, "dashboard", "cooking", "finish")

// Which screen a grouping by dish serves; the grouping picks its line filter by it.
enum class DataByDishKey { dashboard, cookingStart, cookingFinish, finish };
QZX_ENUM(DataByDishKey, "dashboard", "cookingStart", "cookingFinish", "finish")

// A view shown as a horizontal list of boxes or as a grid.
enum class LayoutViewListType { listviewHorizontal, customGridView };
QZX_ENUM(LayoutViewListType, "listviewHorizontal", "customGridView")

// How dish names are emphasised on a printer-text return bill.
enum class BillReturnItemType { normal, uppercase, byHeight };
QZX_ENUM(BillReturnItemType, "normal", "uppercase", "byHeight")

// Return bill as printer text or as a rendered HTML bill.
enum class AppPrinterSettingType { normal, withHtml };
QZX_ENUM(AppPrinterSettingType, "normal", "withHtml")

// Paper width of the HTML return bill.
enum class PaperSizeSetting { mm58, mm80, mm72 };
QZX_ENUM(PaperSizeSetting, "mm58", "mm80", "mm72")

}  // namespace qzx
