#pragma once

#include <QDateTime>
#include <QString>

// The pieces of a CSV file as a Russian spreadsheet reads it beside the ";" delimiter.

// Quoted when it holds a delimiter, a quote or a line break.
QString CsvField(const QString &text);
// "," for the decimal mark, no grouping, fifteen significant digits (no binary-fraction noise).
QString CsvNumber(double value);
// "dd.mm.yyyy hh:nn:ss", with ".zzz" when the moment has milliseconds.
QString CsvDateTime(const QDateTime &moment);
