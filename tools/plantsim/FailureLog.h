#pragma once

#include <QString>
#include <QTextStream>

#include <cstdio>

// A worker that fails every cycle while the database is away says so on standard error when the
// run of failures begins and when it ends, not once a cycle.
class FailureLog {
  public:
    explicit FailureLog(QString what) : what_(std::move(what)) {}

    void failed(const QString &text) {
        if (!failing_)
            QTextStream(stderr) << "plantsim: " << what_ << ": "
                                << QString(text).replace(u'\n', QStringLiteral("; ")) << Qt::endl;
        failing_ = true;
    }
    void succeeded() {
        if (failing_)
            QTextStream(stderr) << "plantsim: " << what_ << ": working again" << Qt::endl;
        failing_ = false;
    }

  private:
    QString what_;
    bool failing_ = false;
};
