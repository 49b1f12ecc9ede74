#include "features/theme/responsive.h"

#include "features/theme/app_text_style.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qzx {

namespace {
double currentScale = 1.0;
}

double Responsive::scale() { return currentScale; }

bool Responsive::setWindowSize(QSize size) {
  if (size.width() <= 0 || size.height() <= 0) return false;
  const double next = std::clamp(std::min(double(size.width()) / designSize.width(),
                                          double(size.height()) / designSize.height()),
                                 0.5, 3.0);
  if (std::abs(next - currentScale) < 1e-6) return false;
  currentScale = next;
  return true;
}

int Responsive::sp(double units) { return std::max(1, int(std::lround(units * currentScale))); }

int Responsive::w(double units) { return int(std::lround(units * currentScale)); }

void Responsive::reapply(QWidget* root) {
  if (!root) return;
  AppTextStyle::rescale(root);
  for (QWidget* child : root->findChildren<QWidget*>()) AppTextStyle::rescale(child);
}

}  // namespace qzx
