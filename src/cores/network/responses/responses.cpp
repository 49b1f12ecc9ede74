/*
 * Each response type declared with QZX_RECORD in responses.h has its QZX_RECORD_DEFINE line here.
 */
#include "cores/network/responses/responses.h"

namespace qzx {

QZX_RECORD_DEFINE(OrderTimeResponse)
QZX_RECORD_DEFINE(CommonResponse)
QZX_RECORD_DEFINE(UpdateStatusItemResponse)
QZX_RECORD_DEFINE(PrinterMainResponse)
QZX_RECORD_DEFINE(PrinterLocationReponse)
QZX_RECORD_DEFINE(ProductResponseData)
QZX_RECORD_DEFINE(ProductResponse)
QZX_RECORD_DEFINE(CategoryResponseData)
QZX_RECORD_DEFINE(CategoryResponse)

}  // namespace qzx
