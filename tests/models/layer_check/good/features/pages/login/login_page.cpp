#include "features/pages/config/config_page.h"
