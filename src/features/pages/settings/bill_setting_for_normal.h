#pragma once

#include "configs/enums.h"

#include <QList>
#include <QWidget>

namespace qzx {

class ProviderContainer;

// The printer-text templates: a card per template with its sample image; "Chọn" on the card of
// another template makes it the current one.
class BillSettingForNormal : public QWidget {
  Q_OBJECT
 public:
  explicit BillSettingForNormal(ProviderContainer& container, QWidget* parent = nullptr);

  // The card of a template (object name "billTemplateCard").
  QWidget* card(BillReturnItemType type) const;
  // The sample image asset of a template: "assets/images/bill_1.png" and so on.
  static QString sampleImage(BillReturnItemType type);

 private:
  void showCurrent(BillReturnItemType current);

  struct Card {
    BillReturnItemType type;
    QWidget* card = nullptr;
    QWidget* buttons = nullptr;  // where the check mark or "Chọn" goes
  };
  ProviderContainer& container_;
  QList<Card> cards_;
};

}  // namespace qzx
