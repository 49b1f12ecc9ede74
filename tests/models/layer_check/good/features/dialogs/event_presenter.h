#pragma once
#include "features/dialogs/app_dialogs.h"
#include "features/navigation/notices.h"
#include "features/widgets/filled_button.h"
