#include "features/providers/app_providers.h"
#include "features/pages/home/home_notifier.h"
