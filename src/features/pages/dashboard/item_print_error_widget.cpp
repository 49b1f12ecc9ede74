/*
 * Shows the lines whose kitchen ticket failed to print as cards in a two-row strip that scrolls
 * sideways, and offers a reprint dialog. The watch on itemsPrintErrorProvider stores the lines and
 * passes their count to the masonry strip. The strip measures every card's width up front, places
 * the cards, and builds only those in view. "Chọn in lại" starts openReprint, which pushes a
 * dialog with the stored lines, waits for the chosen lines and passes them to the notifier's
 * printAgain.
 */
#include "features/pages/dashboard/item_print_error_widget.h"

#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/navigation/navigator.h"
#include "features/pages/dashboard/box_item_printer_widget.h"
#include "features/pages/dashboard/confirm_print_again_widget.h"
#include "features/pages/dashboard/dashboard_look.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/providers/app_providers.h"
#include "features/theme/responsive.h"
#include "features/widgets/button_with_icon_widget.h"
#include "features/widgets/title_simple_widget.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace qzx {

namespace {

// Strip height in responsive units; the two rows and the gap between them share it.
constexpr double kStripUnits = 120;
constexpr double kStripGapUnits = 6;

// Two rows of equal height scrolling sideways; each card goes to the row that ends earlier.
// Card widths are known from the lines, so only the cards in view are built.
class PrintErrorMasonry : public VirtualScrollArea {
 public:
  // The width of each card, from its line at the current scale.
  using CardWidth = std::function<int(int index)>;

  PrintErrorMasonry(ItemBuilder builder, CardWidth width)
      : VirtualScrollArea(Qt::Horizontal, 0, std::move(builder), nullptr), cardWidth_(std::move(width)) {
    setObjectName(QStringLiteral("printErrorStrip"));
    Responsive::follow(this, [this] {
      setFixedHeight(Responsive::w(kStripUnits));
      // Card widths are in units: measured again before the strip places them.
      measure(int(widths_.size()));
    });
  }

  void setCount(int count) {
    measure(count);
    setItemCount(count);
  }

 protected:
  // With no usable viewport size, nothing is placed. The scroll range is the content width minus
  // the viewport width.
  void layoutItems() override {
    const int width = viewport()->width();
    const int height = viewport()->height();
    if (width <= 0 || height <= 0) return;
    setScrollRange(contentWidth_ - width, width, Responsive::w(40));
    const int offset = scrollModel()->value();
    const int gap = Responsive::w(kStripGapUnits);
    // Each row gets half of what is left after the gap, at least 1 pixel; for example a height of
    // 120 with a gap of 6 gives rows of 57, and the second row starts at y 63.
    const int rowHeight = qMax(1, (height - gap) / 2);
    int first = -1;
    int last = -1;
    for (int i = 0; i < count_; ++i) {
      const Spot& spot = spots_[std::size_t(i)];
      // Skips a card that ends at or before the left edge of the view or starts at or past its
      // right edge.
      if (spot.x + widths_[std::size_t(i)] <= offset || spot.x >= offset + width) continue;
      if (first < 0) first = i;
      last = i;
    }
    // The kept items form one index range from the first to the last visible card, so a card in
    // that range that lies out of view in the other row is built too; with nothing in view, first
    // stays -1 and the loop builds nothing.
    dropItemsOutside(first, last);
    for (int i = first; first >= 0 && i <= last; ++i) {
      const Spot& spot = spots_[std::size_t(i)];
      ensureItem(i)->setGeometry(spot.x - offset, spot.row * (rowHeight + gap), widths_[std::size_t(i)], rowHeight);
    }
  }

 private:
  struct Spot {
    int x = 0;
    int row = 0;
  };
  // Runs before every placement, because card widths follow the current scale.
  void measure(int count) {
    widths_.clear();
    widths_.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) widths_.push_back(cardWidth_(i));
    place();
  }
  // Each card goes to the row that ends earlier, and a tie goes to row 0. Widths 100, 60 and 50
  // with a gap of 6 give row 0 at x 0, then row 1 at x 0 and x 66, for a content width of 122 that
  // includes the trailing gap.
  void place() {
    const int gap = Responsive::w(kStripGapUnits);
    int ends[2] = {0, 0};
    spots_.clear();
    for (int w : widths_) {
      const int row = ends[1] < ends[0] ? 1 : 0;
      spots_.push_back({ends[row], row});
      ends[row] += w + gap;
    }
    contentWidth_ = qMax(ends[0], ends[1]);
  }

  CardWidth cardWidth_;
  std::vector<int> widths_;
  std::vector<Spot> spots_;
  int contentWidth_ = 0;
};

}  // namespace

ItemPrintErrorWidget::ItemPrintErrorWidget(const DashboardHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("ItemPrintErrorWidget"));
  auto* column = new QVBoxLayout(this);
  Responsive::setMargins(column, 8, 0, 8, 8);
  Responsive::setSpacing(column, 6);
  column->addWidget(dashboard_look::divider());
  auto* header = new QHBoxLayout;
  header->addWidget(new TitleSimpleWidget(QStringLiteral("Món in bill lỗi (Cần in lại)")));
  header->addStretch(1);
  auto* again = new ButtonWithIconWidget([this] { startTask(openReprint(), "Chọn in lại"); }, QStringLiteral("Chọn in lại"),
                                         std::nullopt, std::nullopt, 45, AppIcon::print);
  again->setObjectName(QStringLiteral("reprintButton"));
  header->addWidget(again);
  column->addLayout(header);
  auto* masonry =
      new PrintErrorMasonry([this](int index) -> QWidget* { return new BoxItemPrinterWidget(lines_[index]); },
                            [this](int index) { return BoxItemPrinterWidget::widthFor(lines_[index]); });
  strip_ = masonry;
  column->addWidget(masonry);

  // lines_ is assigned before setCount, because the width and builder callbacks index lines_ by
  // card index.
  host.container().watch(itemsPrintErrorProvider, this, [this, masonry](const QList<LineItemModel>& lines) {
    lines_ = lines;
    masonry->setCount(int(lines.size()));
  });
}

// After the dialog's await, only the local copies page and host are used, not members of this
// widget.
QCoro::Task<> ItemPrintErrorWidget::openReprint() {
  QPointer<QWidget> page = host_.page();
  const DashboardHost* host = &host_;
  if (!page) co_return;
  auto* card = new DialogCard(QStringLiteral("Xác nhận in lại"), 0);
  card->setObjectName(QStringLiteral("PrintAgainDialog"));
  // A third of the window.
  Responsive::follow(card, [card, page] {
    // The dialog takes a third of the window's width, but never less than 320 units.
    if (page) card->setFixedWidth(qMax(Responsive::w(320), page->window()->width() / 3));
  });
  auto* body = new ConfirmPrintAgainWidget(lines_, [card](const QList<LineItemModel>& selected) {
    pop(card, QVariant::fromValue(selected));
  });
  card->addBody(body);
  RouteSpec route{card, RouteKind::dialog};
  route.barrierDismissible = true;
  const QVariant answer = co_await pushRoute(page, route);
  // Ends without printing if the page is gone or the answer is not a list of lines.
  if (!page || answer.metaType() != QMetaType::fromType<QList<LineItemModel>>()) co_return;
  const QList<LineItemModel> selected = answer.value<QList<LineItemModel>>();
  auto printing = host->holder().printAgain(selected);
  co_await std::move(printing);
}

}  // namespace qzx
