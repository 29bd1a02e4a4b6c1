#include "session/DbLinkWatch.h"

#include "base/ErrorLog.h"
#include "db/DataMod.h"
#include "db/FbError.h"

#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

std::atomic<DbLinkWatch *> theWatch{nullptr};

} // namespace

DbLinkWatch::DbLinkWatch(QObject *parent) : QObject(parent) {
    wait_.setSingleShot(true);
    connect(&wait_, &QTimer::timeout, this, &DbLinkWatch::attempt);
    theWatch = this;
    // Reported on the failing call's thread, in the middle of its work: the watch looks at it
    // once the event loop has it back.
    fb::SetConnectionLossHandler([](const fb::DbError &error) {
        if (DbLinkWatch *watch = theWatch.load())
            QMetaObject::invokeMethod(
                watch, [watch, cause = error.text()] { watch->noteLoss(cause); },
                Qt::QueuedConnection);
    });
}

DbLinkWatch::~DbLinkWatch() {
    fb::SetConnectionLossHandler(nullptr);
    theWatch = nullptr;
    stop();
    if (probe_) {
        probe_->wait();
        delete probe_;
    }
}

QList<int> DbLinkWatch::retryPauses() { return {1, 2, 4, 8, 15, 30}; }

void DbLinkWatch::start(Tdm &dm) {
    dm_ = &dm;
    lost_ = false;
}

void DbLinkWatch::stop() {
    dm_ = nullptr;
    lost_ = false;
    wait_.stop();
}

bool DbLinkWatch::ensureAlive() {
    if (!dm_)
        return true;
    // Auto-updates come here too: attempts keep to their pauses rather than to the updates.
    if (lost_)
        return false;
    try {
        dm_->pFIBDb.ping();
        return true;
    } catch (const fb::DbError &e) {
        if (!e.connectionLost())
            return true; // not an outage: the reload itself will say what is wrong
        noteLoss(e.text());
        return false;
    }
}

void DbLinkWatch::noteLoss(const QString &cause) {
    if (!dm_ || lost_)
        return;
    // Another attachment (an extra database) or an echo of the last outage: the plant database
    // decides.
    try {
        dm_->pFIBDb.ping();
        return;
    } catch (const Error &) {
    }
    lost_ = true;
    attempts_ = 0;
    LogError(QStringLiteral("Потеряна связь с базой данных: ") +
             QString(cause).replace(u'\n', QStringLiteral("; ")));
    emit lost(cause);
    scheduleAttempt();
}

void DbLinkWatch::scheduleAttempt() {
    const QList<int> pauses = retryPauses();
    const int seconds = pauses[qMin(attempts_, pauses.size() - 1)];
    ++attempts_;
    wait_.start(seconds * 1000);
    emit retrying(seconds);
}

void DbLinkWatch::attempt() {
    if (!dm_ || !lost_ || probe_)
        return;
    emit retrying(0);
    // A server that is down can keep a connect waiting for long: the window must not wait with
    // it, so a throwaway attachment finds out first.
    auto reached = std::make_shared<bool>(false);
    probe_ = QThread::create([params = dm_->pFIBDb.params(), reached] {
        try {
            fb::Database probe;
            probe.attach(params);
            probe.detach();
            *reached = true;
        } catch (const Error &) {
        }
    });
    connect(probe_, &QThread::finished, this, [this, reached] {
        probe_->deleteLater();
        probe_ = nullptr;
        probed(*reached);
    });
    probe_->start();
}

void DbLinkWatch::probed(bool reached) {
    if (!dm_ || !lost_)
        return;
    if (reached) {
        try {
            dm_->reattach();
            lost_ = false;
            LogError(QStringLiteral("Связь с базой данных восстановлена"));
            emit restored();
            return;
        } catch (const Error &e) {
            LogError(QStringLiteral("Ошибка подключения к базе данных: ") + e.text());
        }
    }
    scheduleAttempt();
}
