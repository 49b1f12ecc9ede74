#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/home/home_notifier.h"
#include "features/pages/home/home_state.h"
#include "features/widgets/app_bar_widget.h"
