// The one exported entry of data/app.so.
#include "app/app_main.h"
#include "engine/app_entry.h"

QZX_DEFINE_APP_ENTRY(qzx::main)
