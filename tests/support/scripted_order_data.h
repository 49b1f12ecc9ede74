#pragma once

// The overview and return order data set answering, at once and without a server, whatever the
// test put in `answer` by the time it loads.

#include "cores/network/responses/responses.h"
#include "cores/providers/provider.h"

#include <memory>

namespace qzx {

ProviderOverride orderDataAnswering(std::shared_ptr<const OrderTimeResponse> answer);

}  // namespace qzx
