#include "features/pages/update_app/update_app_notifier.h"

const NotifierProvider<UpdateAppNotifier> updateAppProvider{
    "updateAppProvider", ProviderLifetime::Keep, [](ProviderRef) { return std::make_unique<UpdateAppNotifier>(); }};
