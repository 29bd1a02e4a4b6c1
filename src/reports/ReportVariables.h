#pragma once

#include "sqltext/ExpandSql.h"

#include <QString>

#include <optional>

namespace report {
class Report;
}
namespace expr {
class Value;
}

// Copies parameter values (as text literals, so a value O'Brien arrives as the text O'Brien)
// and then the global report variables (as expressions) into the report's variables of the
// same names; names the report has no variable for are skipped.
void ApplyParameters(report::Report &report, const ParamValues &params);

// SPRM_VAL(section, key, source): the integer after key + "=" in the part of source that
// follows the first "[" + section + "]" up to the next "#", cut at ";". 0 when the section or
// the key is missing or no digits follow.
int SprmVal(const QString &section, const QString &key, const QString &source);

// The program's own functions in report expressions (SPRM_VAL); nullopt for other names.
std::optional<expr::Value> ReportUserFunction(const QString &name, const QList<expr::Value> &args);
