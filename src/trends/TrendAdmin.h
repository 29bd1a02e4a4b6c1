#pragma once

#include "trends/TrendRec.h"
#include "trends/TrendStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What the trend editor holds: the row's id (-1 until it is first saved), name, alias text and
// the parsed body. The editor window and the script commands share these operations; each
// shows its own fixed message through Dialogs when it fails.
struct TrendDraft {
    qint32 id = -1;
    QString name;
    QString extraDb;
    TTrendRec trend;
    QDateTime updated; // DTUPDATE as last read or written
};

// "Новый тренд" on the new-trend template.
TrendDraft NewTrendDraft();

// Loads the row; a failure shows "Ошибка запроса свойств тренда!" and leaves the draft as it was.
bool LoadTrendDraft(qint32 id, TrendDraft &draft);

// Trims name and alias text; an empty name saves nothing (false, no message). Stores the body
// as FormatTrendBody writes it: the first save inserts and keeps the new id, later ones update.
// A failure shows "Ошибка записи свойств тренда!".
bool SaveTrendDraft(TrendDraft &draft);

// Reads a trend file into the draft and saves it. A file that cannot be read or is damaged shows
// "Ошибка загрузки описания тренда!" and changes neither the draft nor the database. Returns
// whether the file was read and the trend saved.
bool ImportTrendDraft(const QString &path, TrendDraft &draft);

// Writes the trend file; a failure shows "Ошибка экспорта тренда!".
bool ExportTrendDraft(const TrendDraft &draft, const QString &path);

// Every listed trend into folder as t<id as ten digits>.trd; stops at the first failure.
// The current directory is the same afterwards. filesWritten, when given, receives the number
// of trend files written.
bool ExportAllTrends(const QList<TrendListRow> &trends, const QString &folder,
                     int *filesWritten = nullptr);

// Exchanges series index and index + delta completely (SQL included); false when either is
// outside the list.
bool MoveTrendSeries(TTrendRec &trend, int index, int delta);

// The row a new series gets before the series dialog fills it in.
TTrendSeriesRec NewTrendSeries();

// The trend list row of name: the first whose trimmed name equals name trimmed, with case.
const TrendListRow *FindTrendByName(const QList<TrendListRow> &trends, const QString &name);
