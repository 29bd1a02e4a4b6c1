#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportModel.h"
#include "reports/engine/RowSet.h"

#include "base/expr/ExprValue.h"

#include <QHash>

#include <functional>
#include <optional>

namespace fb {
class Database;
}

namespace report {

// The host's own functions for report expressions (the user-function event): called with the
// name as written and the evaluated arguments; nullopt when the name is not the host's.
using UserFunction =
    std::function<std::optional<expr::Value>(const QString &name, const QList<expr::Value> &args)>;

// Finds a connection by its component name ("pFIBDb", "ds" + alias); nullptr when unknown.
using ConnectionLookup = std::function<fb::Database *(const QString &name)>;

// A failure while preparing: a data source that cannot be read, an expression that cannot be
// evaluated. The text names the band or source and says why.
class PrepareError : public Error {
  public:
    using Error::Error;
};

// The host stopped a prepare through its progress hook.
class PrepareCancelled : public PrepareError {
  public:
    PrepareCancelled() : PrepareError(QStringLiteral("Preparing stopped")) {}
};

// How far a prepare has come: the rows its data sources read and the pages it began.
struct PrepareCounts {
    qint64 rows = 0;
    int pages = 0;
};

// Called now and then while preparing, between rows read and bands laid out; returning false
// stops the prepare, which then throws PrepareCancelled.
using PrepareProgress = std::function<bool(const PrepareCounts &)>;

// A report as the program holds it: the definition, the global variables the host sets around
// it, and what preparing needs from the host.
class Report {
  public:
    Report() = default;
    explicit Report(ReportDefinition definition) : definition_(std::move(definition)) {}

    const ReportDefinition &definition() const { return definition_; }
    ReportDefinition &definition() { return definition_; }
    void setDefinition(ReportDefinition definition) { definition_ = std::move(definition); }

    // Global variables live beside the definition's own and are not saved with it. Names are
    // compared without case; a name beginning with a blank is a category.
    const std::vector<Variable> &globals() const { return globals_; }
    void clearGlobals() { globals_.clear(); }
    // Appends, or replaces the value of a global of that name (categories are appended once).
    void addGlobal(const QString &name, const QString &value = {});
    bool hasOwnVariable(const QString &name) const;
    bool hasVariable(const QString &name) const;
    // Sets the definition's own variable of that name, else a global one (added when missing).
    void setVariable(const QString &name, const QString &expression);
    // The value expression of a variable; nullopt when there is none (categories are none).
    std::optional<QString> variable(const QString &name) const;

    void setUserFunction(UserFunction f) { userFunction_ = std::move(f); }
    const UserFunction &userFunction() const { return userFunction_; }
    void setConnections(ConnectionLookup lookup) { connections_ = std::move(lookup); }
    const ConnectionLookup &connections() const { return connections_; }
    void setProgress(PrepareProgress progress) { progress_ = std::move(progress); }
    const PrepareProgress &progress() const { return progress_; }

    // Rows the host hands over for a data source without SQL, by the source's name.
    void setDataSet(const QString &name, RowSet rows);
    const RowSet *dataSet(const QString &name) const;

    // Evaluates an expression with the report's variables and the host's functions.
    expr::Value evaluate(const QString &expression) const;

    // Runs the queries and lays the rows out on pages. Throws PrepareError (PrepareCancelled
    // when the progress hook said stop).
    PreparedReport prepare() const;

  private:
    const Variable *findVariable(const QString &name) const;

    ReportDefinition definition_;
    std::vector<Variable> globals_;
    UserFunction userFunction_;
    ConnectionLookup connections_;
    PrepareProgress progress_;
    QHash<QString, RowSet> dataSets_;
};

// A text as a literal of the expression language: quoted, with quotes inside doubled.
QString TextLiteral(const QString &text);

} // namespace report
