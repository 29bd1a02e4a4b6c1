#pragma once

#include "db/FbDatabase.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <utility>

// A trend drawn without windows: loaded and its series filled as the trend view does them (a
// failing series leaves its error.log line, the others are drawn), its parameters at their
// saved or default state except those given, written to the format the output file's extension
// names: a 1200×800 picture (.png .svg .pdf) or the exact points (.csv). Its navigators show
// the request's period, or the last six hours up to now: never the period a window saved.
struct HeadlessTrendRequest {
    fb::ConnectParams database;
    int idtrd = 0;                                         // or, when 0, the trend named
    QString name;                                          // TRENDS.NAME, "\" between folders
    QList<QPair<QString, QString>> params;                 // parameter name, value text
    std::optional<std::pair<QDateTime, QDateTime>> period; // from, to
    QString output;
};

struct HeadlessTrendResult {
    int series = 0;
    int failedSeries = 0;
    qint64 points = 0;
};

// Needs a QApplication. Throws Error with a message fit for the command line (unknown trend or
// parameter, unknown extension, unreadable definition, unwritable file).
HeadlessTrendResult RunHeadlessTrend(const HeadlessTrendRequest &request);
