#pragma once

// What a painted widget tells accessibility clients (screen readers): its name is what a person
// reads first (the dish, the product), its description the rest of what it draws (figures,
// status, elapsed time, notes), in the order drawn and in the words drawn. A widget calls this
// from the one place where what it draws changes, so both stay the same.

#include <QString>
#include <QStringList>

class QWidget;

namespace qzx {

// The drawn texts after the name, joined by ", "; empty texts are left out.
QString accessibleDescriptionOf(const QStringList& drawn);

// Sets the widget's accessible name and description; an unchanged text is not set again, so
// clients are told only of real changes.
void setAccessibleTexts(QWidget* widget, const QString& name, const QStringList& drawn);

}  // namespace qzx
