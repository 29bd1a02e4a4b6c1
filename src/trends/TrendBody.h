#pragma once

#include "trends/TrendRec.h"

// The trend body: sections [CHART], [AXE_Y], [AXE_X], [SERIES_n], [SQL_n], [PARAMS] of
// "Key=value" lines or verbatim lines. Reading is lenient: section and key names ignore case,
// unknown keys and sections are skipped, malformed numbers and colours read as something.
// [SERIES_n] and [SQL_n] count only once "Count=" has made series n exist. SQL lines come back
// trimmed and without blank lines; the parameter list keeps inner empty lines but not trailing
// ones; a line starting with "[" always opens a section.
//
// Throws Error when "Count=" is negative or above kMaxTrendSeries (a count that large would
// only exhaust memory; no chart draws that many lines).
//
// seen, when given, learns which of the sections the writer always writes the body held, for
// telling a whole trend file from one cut short.
struct TrendBodySections;
TTrendRec ParseTrendBody(const QString &body, TrendBodySections *seen = nullptr);

struct TrendBodySections {
    QList<bool> series; // per series of the count: its [SERIES_n], once "Count=" made it exist
    QList<bool> sql;    // its [SQL_n] likewise
    bool params = false;
};

constexpr qint32 kMaxTrendSeries = 1000;

// The writer's normal form, CR LF after every line, ending with an empty line.
QString FormatTrendBody(const TTrendRec &trend);

// The body a new trend starts from.
QString NewTrendBody();
