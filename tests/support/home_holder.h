#pragma once

// The home holder made with the test's options (its clock, its reconnect delay) in place of the
// station's own.

#include "features/pages/home/home_notifier.h"
#include "features/providers/app_providers.h"

#include <memory>

namespace qzx {

inline ProviderOverride homeHolderWith(HomeNotifier::Options options) {
  return homeProvider.overrideWith([options = std::move(options)](ProviderRef ref) {
    return std::make_unique<HomeNotifier>(ref.read(printerRepositoryProvider), ref.container(), options);
  });
}

}  // namespace qzx
