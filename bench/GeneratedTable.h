#pragma once

#include "db/Fb.h"

#include <QString>
#include <QTemporaryDir>

// A database in a temporary folder with one table of generated rows: the server's own loop
// inserts `rows` rows with `insert`, which sees the row number as :I and `start` as :T. Built
// once per run and detached, so other connections and processes may open it.
class GeneratedTable {
  public:
    GeneratedTable(const QString &file, const QString &createTable, const QString &insert,
                   const QString &start, int rows) {
        params_.database = dir_.filePath(file);
        fb::Database db;
        db.create(params_);
        db.executeImmediate(createTable);
        db.executeImmediate(QString("EXECUTE BLOCK AS "
                                    "DECLARE I INTEGER = 0; "
                                    "DECLARE T TIMESTAMP = '%1'; "
                                    "BEGIN "
                                    "  WHILE (I < %2) DO BEGIN "
                                    "    %3; "
                                    "    I = I + 1; "
                                    "  END "
                                    "END")
                                .arg(start)
                                .arg(rows)
                                .arg(insert));
        db.detach();
    }

    const fb::ConnectParams &params() const { return params_; }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    fb::ConnectParams params_;
};
