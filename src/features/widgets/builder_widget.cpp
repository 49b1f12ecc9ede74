/*
 * Creates a word-wrapped label for an item's note, in the regular style and orange. It returns
 * null for an empty note so a caller can skip it, and no parent is passed to the new label.
 */
#include "features/widgets/builder_widget.h"

#include "configs/app_colors.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"

#include <QLabel>

namespace qzx {

namespace {
constexpr QRgb kNoteOrange = AppColors::orange;
}  // namespace

QWidget* BuilderWidget::buildNoteForItem(const QString& note) {
  if (note.isEmpty()) return nullptr;
  auto* label = new AppLabel(note);
  label->setObjectName(QStringLiteral("noteForItem"));
  label->setWordWrap(true);
  AppTextStyle::apply(label, AppTextStyle::regular(QColor::fromRgba(kNoteOrange)));
  return label;
}

}  // namespace qzx
