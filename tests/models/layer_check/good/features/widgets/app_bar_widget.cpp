#include "features/navigation/navigator.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_text_style.h"
