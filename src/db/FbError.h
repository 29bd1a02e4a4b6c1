#pragma once

#include "base/Errors.h"

#include <QList>

namespace fb {

// A failure reported by the Firebird client or server. text() is the server's formatted status
// text; the codes let callers tell e.g. a unique violation (sqlCode -803) from other failures.
class DbError : public Error {
  public:
    DbError(const QString &text, int sqlCode, qint64 gdsCode, bool connectionLost = false)
        : Error(text), sqlCode_(sqlCode), gdsCode_(gdsCode), connectionLost_(connectionLost) {}
    int sqlCode() const { return sqlCode_; }
    qint64 gdsCode() const { return gdsCode_; }
    // The link to the database is broken or was shut down (the server stopped, the network
    // failed, the attachment was killed): the attachment is of no further use.
    bool connectionLost() const { return connectionLost_; }

  private:
    int sqlCode_;
    qint64 gdsCode_;
    bool connectionLost_;
};

// Whether a status with these codes (anywhere in it) means a lost connection.
bool IsConnectionLoss(const QList<qint64> &gdsCodes);

// Called on the failing call's own thread for every DbError that means a lost connection, before
// it is thrown. Set once, before any thread uses the library; null for none.
using ConnectionLossHandler = void (*)(const DbError &error);
void SetConnectionLossHandler(ConnectionLossHandler handler);

} // namespace fb
