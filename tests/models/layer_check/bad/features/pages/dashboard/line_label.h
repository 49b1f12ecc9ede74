#pragma once
#include "features/theme/app_label.h"
class LineLabel : public QLabel {
