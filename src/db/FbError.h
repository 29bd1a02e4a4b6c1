#pragma once

#include "base/Errors.h"

namespace fb {

// A failure reported by the Firebird client or server. text() is the server's formatted status
// text; the codes let callers tell e.g. a unique violation (sqlCode -803) from other failures.
class DbError : public Error {
  public:
    DbError(const QString &text, int sqlCode, qint64 gdsCode)
        : Error(text), sqlCode_(sqlCode), gdsCode_(gdsCode) {}
    int sqlCode() const { return sqlCode_; }
    qint64 gdsCode() const { return gdsCode_; }

  private:
    int sqlCode_;
    qint64 gdsCode_;
};

} // namespace fb
