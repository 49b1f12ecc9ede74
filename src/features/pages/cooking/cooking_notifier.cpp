/*
 * Sends status changes for order lines to the server and turns each request's outcome into the
 * kitchen state's event. Both public calls go through updateStatus, which sets the event to
 * processing, awaits the repository request, then sets success, or error with a prefixed message.
 * The provider is created on demand and has the auto-dispose lifetime.
 */
#include "features/pages/cooking/cooking_notifier.h"
#include "features/pages/cooking/cooking_state.h"

#include "cores/network/repositories/line_item_repository.h"
#include "cores/providers/async_value.h"

#include <optional>

namespace qzx {

QZX_RECORD_DEFINE(CookingState)

const NotifierProvider<CookingNotifier> cookingProvider{
    "cookingProvider", ProviderLifetime::AutoDispose, [](ProviderRef) { return std::make_unique<CookingNotifier>(); }};

QCoro::Task<> CookingNotifier::onStartCooking(QList<LineItemModel> lines) {
  auto run = updateStatus(std::move(lines), LineStatus::cooking, QStringLiteral("Bếp > Bắt đầu nấu \n"));
  co_await run;
}

QCoro::Task<> CookingNotifier::onFinishCooking(QList<LineItemModel> lines) {
  auto run = updateStatus(std::move(lines), LineStatus::cooked, QStringLiteral("Bếp > XN hoàn thành \n"));
  co_await run;
}

void CookingNotifier::updateEvent(CookingEvent event) {
  update([&](CookingState& next) { next.event = event; });
}

QCoro::Task<> CookingNotifier::updateStatus(QList<LineItemModel> lines, qint64 status, QString errorPrefix) {
  // Taken before the request and checked after it, so the state is not written when alive reports
  // false once the await ends.
  auto alive = this->alive();
  updateEvent(CookingEvent::processing);
  std::exception_ptr failure;
  try {
    LineItemRepositoryImpl repository;
    auto request = repository.updateStatus(std::move(lines), status, std::nullopt);
    co_await request;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (!failure) {
    updateEvent(CookingEvent::success);
    co_return;
  }
  update([&](CookingState& next) {
    next.event = CookingEvent::error;
    // Example: a failed start gives "Bếp > Bắt đầu nấu \n" followed by the error text.
    next.errorMessage = errorPrefix + asyncErrorText(failure);
  });
}

}  // namespace qzx
