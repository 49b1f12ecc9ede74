#pragma once

#include <QString>
#include <QWidget>

namespace qzx {

// The note of an order call: an amber card with a speech-bubble icon and the note text.
class NoteOrderTimeWidget : public QWidget {
  Q_OBJECT
 public:
  explicit NoteOrderTimeWidget(const QString& note, QWidget* parent = nullptr);
  QString note() const { return note_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString note_;
};

}  // namespace qzx
