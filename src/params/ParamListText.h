#pragma once

#include "params/ParamLine.h"

#include <QList>
#include <QStringList>

// The parameter list as the editing windows handle it: one row per non-blank line.
QList<ParamLine> ParamRows(const QString &paramList);
// keyword + " " + name + " " + token text + CR LF for every row, in order.
QString ParamRowsText(const QList<ParamLine> &rows);

// The groups in braces of a token text, without their braces, in order.
QStringList TokenGroups(const QString &tokens);
// "{" + line + "}" for every line, empty ones included.
QString TokensFromLines(const QStringList &lines);
