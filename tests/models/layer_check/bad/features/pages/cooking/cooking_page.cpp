#include "features/pages/home/home_state.h"
#include "features/pages/dashboard/dashboard_page.h"
