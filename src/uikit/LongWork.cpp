#include "uikit/LongWork.h"

#include <QApplication>
#include <QProgressDialog>

namespace {
// Often enough for a smooth box and a prompt cancel, rarely enough to cost the work nothing.
constexpr qint64 EventsEveryMs = 40;
} // namespace

LongWork::LongWork(const QString &label, QWidget *parent) : label_(label), parent_(parent) {
    started_.start();
}

LongWork::~LongWork() { delete box_; }

bool LongWork::keepGoing(const QString &progress) {
    if (cancelled_)
        return false;
    const qint64 now = started_.elapsed();
    if (now < ShowAfterMs || now - lastEventsMs_ < EventsEveryMs)
        return true;
    lastEventsMs_ = now;
    if (!box_) {
        box_ = new QProgressDialog(label_, QStringLiteral("Отмена"), 0, 0, parent_);
        box_->setObjectName(QStringLiteral("LongWorkBox"));
        box_->setWindowTitle(QApplication::applicationDisplayName());
        // Nothing else may be clicked while the work runs between these event passes.
        box_->setWindowModality(Qt::ApplicationModal);
        box_->setMinimumDuration(0);
        box_->setAutoClose(false);
        box_->setAutoReset(false);
        box_->show();
    }
    box_->setLabelText(progress.isEmpty() ? label_ : label_ + QLatin1Char('\n') + progress);
    QApplication::processEvents();
    cancelled_ = box_->wasCanceled();
    return !cancelled_;
}
