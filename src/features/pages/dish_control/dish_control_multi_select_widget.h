#pragma once

#include "models/product_model.h"

#include <QWidget>

class QLabel;

namespace qzx {

class FilledButton;
class ProviderContainer;
class SwitchBox;

// The multi-select bar: nothing while multi-select is off; otherwise what the selection allows:
// a hint when nothing is chosen, a refusal for a mix of dishes on sale and sold out, or the one
// action that fits the whole selection.
class DishControlMultiSelectWidget : public QWidget {
  Q_OBJECT
 public:
  // The action a selection allows: the status to send (true: sold out), or none.
  static std::optional<bool> decideStatus(const QList<ProductModel>& selection);

  explicit DishControlMultiSelectWidget(ProviderContainer& container, QWidget* parent = nullptr);

  // The button while an action is allowed.
  FilledButton* actionButton() const { return action_; }
  // The hint or refusal while no action is allowed.
  QLabel* message() const { return message_; }

 private:
  void redraw(bool enabled, const QList<ProductModel>& selection);

  ProviderContainer& container_;
  SwitchBox* box_ = nullptr;
  FilledButton* action_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace qzx
