#pragma once

#include "configs/enums.h"
#include "models/record/record.h"

#include <QRgb>

#include <algorithm>
#include <cmath>

namespace qzx {

// A stored colour (0xAARRGGBB, kept as a non-negative integer) and the opacity it is drawn with.
struct ColorSetting {
  qint64 value = 0xFF000000;
  double opacity = 1.0;

  // Red, green and blue of value; alpha from the opacity (halves away from zero).
  QRgb getColor() const {
    const int alpha = static_cast<int>(std::lround(opacity * 255.0));
    return qRgba(qRed(static_cast<QRgb>(value)), qGreen(static_cast<QRgb>(value)), qBlue(static_cast<QRgb>(value)),
                 std::clamp(alpha, 0, 255));
  }

  QZX_RECORD(ColorSetting,
             QZX_FIELD("value", value),
             QZX_FIELD("opacity", opacity))
};

// Layout of the HTML return bill. Its keys are lower camel case.
struct BillHtmlSetting {
  PaperSizeSetting paperSize = PaperSizeSetting::mm80;
  qint64 fontSize = 16;
  QString messageReturn;

  QZX_RECORD(BillHtmlSetting,
             QZX_FIELD("paperSize", paperSize),
             QZX_FIELD("fontSize", fontSize),
             QZX_FIELD("messageReturn", messageReturn))
};

// Display, sound, colour and bill preferences, stored as one JSON value.
struct AppSettings {
  bool noticeKitchenCancel = true;
  bool noticeKitchenDone = true;
  bool noticeKitchenConfirmLocation = true;
  double boxSizeView = 300.0;
  BillReturnItemType billReturnType = BillReturnItemType::normal;
  QString audioDishCancel = QStringLiteral("notice_default");
  QString audioDishConfirmLocation = QStringLiteral("notice_default");
  QString audioKitchenDone = QStringLiteral("order_default");
  ColorSetting backgroundColor{0xFFF5F5F5, 1.0};
  ColorSetting lineSelectColor{0xFFFCAF17, 0.15};
  AppPrinterSettingType appPrinterType = AppPrinterSettingType::normal;
  BillHtmlSetting billHtmlSetting{};

  QZX_RECORD(AppSettings,
             QZX_FIELD("notice_kitchen_cancel", noticeKitchenCancel),
             QZX_FIELD("notice_kitchen_done", noticeKitchenDone),
             QZX_FIELD("notice_kitchen_confirm_location", noticeKitchenConfirmLocation),
             QZX_FIELD("box_size_view", boxSizeView),
             QZX_FIELD("bill_return_type", billReturnType),
             QZX_FIELD("audio_dish_cancel", audioDishCancel),
             QZX_FIELD("audio_dish_confirm_location", audioDishConfirmLocation),
             QZX_FIELD("audio_kitchen_done", audioKitchenDone),
             QZX_FIELD("background_color", backgroundColor),
             QZX_FIELD("line_select_color", lineSelectColor),
             QZX_FIELD("app_printer_type", appPrinterType),
             QZX_FIELD("bill_html_setting", billHtmlSetting))
};

}  // namespace qzx
