#pragma once

// Reads a screen as a screen reader does: walks Qt's accessibility tree from a widget down
// through QAccessible (queryAccessibleInterface, child(), text()) and tells what each element
// says. Beside it, what a widget paints: the texts that its paint events, and those of its
// children, draw, caught by a paint device that records them. A test holds the one against the
// other: what a row says is what it draws.

#include <gtest/gtest.h>
#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace qzx {

namespace widget_test {

// One element of the tree as the reader meets it.
struct SpokenElement {
  QPointer<QObject> object;
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  QString description;
  QString value;
  // Name, description and value, the empty ones left out, joined by ", ".
  QString says() const;
};

// Every element from root down, root first, in tree order; an invisible element is skipped with
// everything under it.
QList<SpokenElement> readAloud(QWidget* root);

// The elements whose object is a T (with this object name, when one is given), in tree order.
template <class T>
QList<SpokenElement> elementsOf(const QList<SpokenElement>& elements, const QString& objectName = QString()) {
  QList<SpokenElement> out;
  for (const SpokenElement& element : elements) {
    if (!qobject_cast<T*>(element.object.data())) continue;
    if (!objectName.isEmpty() && element.object->objectName() != objectName) continue;
    out << element;
  }
  return out;
}

// The elements named exactly `name`, in tree order.
QList<SpokenElement> elementsNamed(const QList<SpokenElement>& elements, const QString& name);
// Their descriptions, in tree order.
QStringList descriptionsOf(const QList<SpokenElement>& elements);
// What the reader says after the name of each element below root named `name`, in tree order,
// leaving out the plain text labels (a row's own title label carries the same name), joined by
// " | ".
std::string saidAfter(QWidget* root, const QString& name);

// The element of this object, when the reader reached it.
std::optional<SpokenElement> elementOf(const QList<SpokenElement>& elements, const QObject* object);

// The texts that the widget and its visible children draw, one entry per drawn run of text, in
// paint order.
QStringList paintedTexts(QWidget* widget);

// Holds what an element says against the texts drawn for it: every part of its name and
// description ("a, b, c") is drawn, and every drawn character is said. Spaces do not count.
::testing::AssertionResult saysWhatIsDrawn(const SpokenElement& element, const QStringList& drawn);

// Reads root aloud and expects every element of a T (with this object name, when one is given)
// to say what is drawn for it: by default what its widget paints, or what `drawnFor` answers for
// the widget. Answers how many elements it held against their drawing.
template <class T>
int expectEachSaysWhatItDraws(QWidget* root, const QString& objectName = QString(),
                              const std::function<QStringList(T*)>& drawnFor = {}) {
  int checked = 0;
  for (const SpokenElement& element : elementsOf<T>(readAloud(root), objectName)) {
    T* widget = qobject_cast<T*>(element.object.data());
    EXPECT_TRUE(saysWhatIsDrawn(element, drawnFor ? drawnFor(widget) : paintedTexts(widget)))
        << widget->metaObject()->className() << ' ' << widget->objectName().toStdString();
    ++checked;
  }
  return checked;
}

}  // namespace widget_test

}  // namespace qzx
