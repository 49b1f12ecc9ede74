/*
 * Includes the app colours, then defines a tint from a literal number.
 */
#include "configs/app_colors.h"
const auto kTint = 0xFFFFCDD2;
