#include "cores/network/http_call_recorder.h"
