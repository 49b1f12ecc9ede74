#include "models/order.h"
#include "cores/network/rest_client.h"
