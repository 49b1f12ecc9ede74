#include "plugins/channels.h"
