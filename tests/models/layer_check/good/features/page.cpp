/*
 * Includes colours and ticket headers; the tint comes from AppColors::primary.
 */
#include "configs/app_colors.h"
#include "utils/ticket.h"
const auto kTint = AppColors::primary;
