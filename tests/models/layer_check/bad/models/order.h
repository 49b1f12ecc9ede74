#pragma once
#include "cores/network/rest_client.h"
