#pragma once

#include "db/Fb.h"
#include "db/TransactionParams.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// A folder of its own that goes away with the object. Kept in memory where the system offers
// that: every DDL commit of the engine waits for the disk otherwise.
inline QString TempFolderTemplate() {
    const QString shm = "/dev/shm";
    return QDir(QFileInfo(shm).isWritable() ? shm : QDir::tempPath()).filePath("gravolt-XXXXXX");
}

// A database file in a temporary folder.
class TempDatabase {
  public:
    explicit TempDatabase(const QString &fileName = "plant.fdb") {
        params.database = dir.filePath(fileName);
    }
    QTemporaryDir dir{TempFolderTemplate()};
    fb::ConnectParams params;
};

// Runs a query in its own read transaction and returns the first column of the first row.
inline QVariant Scalar(fb::Database &db, const QString &sql, const QVariantList &args = {}) {
    fb::Transaction trn(db, trnparams::readCommitted());
    trn.start();
    fb::Statement q(trn);
    const QVariant value = q.scalar(sql, args);
    trn.commit();
    return value;
}

// Every row of a query, each as its list of values.
inline QList<QVariantList> Rows(fb::Database &db, const QString &sql) {
    fb::Transaction trn(db, trnparams::readCommitted());
    trn.start();
    fb::Statement q(trn, sql);
    q.execute();
    QList<QVariantList> rows;
    while (q.fetch()) {
        QVariantList row;
        for (int i = 0; i < q.columnCount(); ++i)
            row << q.value(i);
        rows << row;
    }
    trn.commit();
    return rows;
}
