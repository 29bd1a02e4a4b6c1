#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QThread;
class Tdm;

// Carries a logged-in session through an outage of the plant database. A lost link is noticed
// from any call that fails with it (or from the check before a reload); the owner hears of it
// once per outage, and the watch attaches again by itself with growing pauses. A write that failed
// is never repeated here: only the user can know whether it still makes sense.
class DbLinkWatch : public QObject {
    Q_OBJECT
  public:
    // One watch per process: it receives the database layer's loss reports.
    explicit DbLinkWatch(QObject *parent = nullptr);
    ~DbLinkWatch() override;

    // Listening belongs to a logged-in session on dm; stop() forgets an outage in progress.
    void start(Tdm &dm);
    void stop();
    bool isLost() const { return lost_; }

    // Before a reload: true while the plant database answers. Otherwise the outage is noted and
    // what the window shows stays as it is.
    bool ensureAlive();

    // Seconds between attempts to attach again; the last repeats.
    static QList<int> retryPauses();

  signals:
    // The cause is the database's own text, for the log.
    void lost(const QString &cause);
    // An attempt follows in seconds (0: one is running now).
    void retrying(int seconds);
    // Attached again; what is shown should be read anew.
    void restored();

  private:
    void noteLoss(const QString &cause);
    void scheduleAttempt();
    void attempt();
    void probed(bool reached);

    Tdm *dm_ = nullptr; // while started
    bool lost_ = false;
    int attempts_ = 0;
    QTimer wait_;
    QThread *probe_ = nullptr;
};
