/*
 * Turns the texts a painted widget draws into its accessible description, and sets the name and
 * description only where they differ from what the widget already holds.
 */
#include "features/widgets/accessible_texts.h"

#include <QWidget>

namespace qzx {

QString accessibleDescriptionOf(const QStringList& drawn) {
  QStringList shown;
  for (const QString& text : drawn) {
    const QString trimmed = text.trimmed();
    // Trimming drops texts that are only spaces: {" 12 ", "", "done"} gives "12, done".
    if (!trimmed.isEmpty()) shown << trimmed;
  }
  return shown.join(QStringLiteral(", "));
}

void setAccessibleTexts(QWidget* widget, const QString& name, const QStringList& drawn) {
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
  const QString description = accessibleDescriptionOf(drawn);
  if (widget->accessibleDescription() != description) widget->setAccessibleDescription(description);
}

}  // namespace qzx
