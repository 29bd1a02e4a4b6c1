#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// Progress for long work done on the interface thread. The work calls keepGoing() often; after
// half a second a box with the label and "Отмена" appears, the windows keep painting, and
// keepGoing() turns false once the user cancels. Work that ends sooner shows nothing. The work
// may say how far it has come; the box shows that under its label.
class LongWork {
  public:
    LongWork(const QString &label, QWidget *parent);
    ~LongWork();
    LongWork(const LongWork &) = delete;
    LongWork &operator=(const LongWork &) = delete;

    bool keepGoing(const QString &progress = QString());
    bool cancelled() const { return cancelled_; }

    static constexpr int ShowAfterMs = 500;

  private:
    QString label_;
    QPointer<QWidget> parent_;
    QElapsedTimer started_;
    qint64 lastEventsMs_ = 0;
    QProgressDialog *box_ = nullptr;
    bool cancelled_ = false;
};
