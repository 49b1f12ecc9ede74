#include "features/navigation/navigator.h"
#include "features/dialogs/app_dialogs.h"
