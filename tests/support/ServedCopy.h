#pragma once

// A copy of a database file that the suite's Firebird server serves (scripts/firebird-test-server
// env names the server), removed with the object. The server may run as a user of its own, so the
// copy is open to every user.
#include "db/FbDatabase.h"

#include <QFile>
#include <QUuid>

class ServedCopy {
  public:
    static constexpr const char *NoServer =
        "no Firebird server: scripts/firebird-test-server env sets GRAVOLT_FB_SERVER and "
        "GRAVOLT_FB_DIR";

    explicit ServedCopy(const QString &file) {
        const QString server = qEnvironmentVariable("GRAVOLT_FB_SERVER");
        const QString dir = qEnvironmentVariable("GRAVOLT_FB_DIR");
        if (server.isEmpty() || dir.isEmpty())
            return;
        const QString copy =
            dir + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".fdb";
        if (!QFile::copy(file, copy))
            return;
        path_ = copy;
        if (!QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                             QFile::WriteGroup | QFile::ReadOther |
                                             QFile::WriteOther))
            return;
        params.database = server + u':' + copy;
        params.password = qEnvironmentVariable("GRAVOLT_FB_PASSWORD");
    }
    ~ServedCopy() {
        if (!path_.isEmpty())
            QFile::remove(path_);
    }
    ServedCopy(const ServedCopy &) = delete;
    ServedCopy &operator=(const ServedCopy &) = delete;

    // Empty where no server runs or the copy could not be made.
    fb::ConnectParams params;

  private:
    QString path_;
};
