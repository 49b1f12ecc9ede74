#include "features/pages/home/home_notifier.h"
#include "features/pages/home/home_page.h"
