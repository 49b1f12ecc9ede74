#pragma once

#include "models/printer_model.h"

#include <QWidget>

class QComboBox;

namespace qzx {

class ProviderContainer;
class SwitchBox;

// The main bill printer chooser of the return page's title bar: a loading line while the main
// printers load, an offer to connect when there is none, else a reload button and the list.
class ChosePrinterBillWidget : public QWidget {
  Q_OBJECT
 public:
  enum class Shows { loading, notConnected, chooser };

  explicit ChosePrinterBillWidget(ProviderContainer& container, QWidget* parent = nullptr);
  Shows shows() const { return shows_; }
  // The drop-down while the chooser shows (null otherwise).
  QComboBox* printerList() const;

 private:
  void show(Shows shows, const QList<PrinterModel>& printers, const std::optional<PrinterModel>& selected);
  QWidget* chooser(const QList<PrinterModel>& printers, const std::optional<PrinterModel>& selected);

  ProviderContainer& container_;
  SwitchBox* box_ = nullptr;
  Shows shows_ = Shows::loading;
  bool built_ = false;
  QList<PrinterModel> printers_;
  std::optional<PrinterModel> selected_;
};

}  // namespace qzx
