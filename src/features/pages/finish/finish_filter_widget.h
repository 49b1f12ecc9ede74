#pragma once

// The return page's filter bar: the kitchen-location chooser at the left (not in the
// kitchen-waiting view) and the layout toggle of the current view at the right.

#include <QWidget>

namespace qzx {

class ChoseFilterLocationWidget;
class ChoseLayoutTypeBaseWidget;
class ProviderContainer;

class FinishFilterWidget : public QWidget {
  Q_OBJECT
 public:
  explicit FinishFilterWidget(ProviderContainer& container, QWidget* parent = nullptr);
  ChoseFilterLocationWidget* locationChooser() const { return location_; }
  // The layout toggle of the view shown now.
  ChoseLayoutTypeBaseWidget* layoutToggle() const { return layout_; }

 private:
  ChoseFilterLocationWidget* location_ = nullptr;
  ChoseLayoutTypeBaseWidget* layout_ = nullptr;
};

}  // namespace qzx
