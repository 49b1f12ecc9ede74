/*
 * Overrides the order-time provider so each read copies the shared response at that moment and
 * answers it through a coroutine that never suspends.
 */
#include "support/scripted_order_data.h"

#include "features/providers/app_providers.h"

namespace qzx {

namespace {

QCoro::Task<OrderTimeResponse> scriptedOrderAnswer(OrderTimeResponse answer) { co_return answer; }

}  // namespace

ProviderOverride orderDataAnswering(std::shared_ptr<const OrderTimeResponse> answer) {
  return orderTimeForDashboardAndFinishProvider.overrideWith(
      [answer](ProviderRef) { return scriptedOrderAnswer(*answer); });
}

}  // namespace qzx
