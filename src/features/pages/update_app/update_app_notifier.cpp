/*
 * Gives UpdateAppState its record definitions and defines a kept provider whose factory builds an
 * UpdateAppNotifier in the default state.
 */
#include "features/pages/update_app/update_app_notifier.h"
#include "features/pages/update_app/update_app_state.h"

namespace qzx {

QZX_RECORD_DEFINE(UpdateAppState)

const NotifierProvider<UpdateAppNotifier> updateAppProvider{
    "updateAppProvider", ProviderLifetime::Keep, [](ProviderRef) { return std::make_unique<UpdateAppNotifier>(); }};

}  // namespace qzx
