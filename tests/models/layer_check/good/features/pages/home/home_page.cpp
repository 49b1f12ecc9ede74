#include "features/dialogs/event_presenter.h"
#include "features/pages/cooking/cooking_page.h"
#include "features/pages/dashboard/dashboard_page.h"
