#pragma once

// Placeholders for content that is empty, failed or still loading.

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qzx {

// The empty-content image above a message ("Không có dữ liệu" when none), centred and scaled
// down to fit its space.
class AppEmptyWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AppEmptyWidget(std::optional<QString> message = std::nullopt, QWidget* parent = nullptr);
  QString message() const { return message_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {1, 1}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString message_;
  QPixmap image_;
};

// One centred row: an icon and the message.
class AppEmptyLineWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AppEmptyLineWidget(const QString& message, QWidget* parent = nullptr);
};

// The message and a "Thử lại" button under it that calls retry.
class AppErrorSimpleWidget : public QWidget {
  Q_OBJECT
 public:
  AppErrorSimpleWidget(std::function<void()> retry, const QString& message, QWidget* parent = nullptr);
};

// A circular progress indicator above the message.
class AppLoadingSimpleWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AppLoadingSimpleWidget(const QString& message, QWidget* parent = nullptr);
};

// One centred row: a circular progress indicator and the message.
class AppLoadingLineWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AppLoadingLineWidget(const QString& message, QWidget* parent = nullptr);
};

}  // namespace qzx
