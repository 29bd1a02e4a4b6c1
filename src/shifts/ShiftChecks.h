#pragma once

#include <QList>
#include <QString>

// One shift of a schedule as the shifts window lists it. Times are hhnn integers; the end is
// the last minute of the shift.
struct ShiftRow {
    qint32 id = 0; // SMENAS.IDSMENA
    int number = 1;
    int timeBeg = 0;
    int timeEnd = 0;
};

// "hh:mm": at least four digits, ":" before the last two (5 -> "00:05", 800 -> "08:00").
QString FormatShiftTime(int hhnn);

// The starts, in list order and wrapping from the last to the first, may fall back at most
// once (at midnight); equal starts count as falling back. An empty list passes.
bool ShiftOrderOk(const QList<ShiftRow> &shifts);

// Every shift starts one minute after the previous one ends, the first after the last.
bool ShiftCoverageOk(const QList<ShiftRow> &shifts);

// Ends derived from the starts: each shift ends one minute before the next one starts, the
// last one minute before the first. Only the shifts whose end changes are listed, last first.
struct ShiftEndCorrection {
    int index; // into the list
    int timeEnd;
};
QList<ShiftEndCorrection> ShiftEndCorrections(const QList<ShiftRow> &shifts);

// The name "Ок" fills in for a nameless shift: 1-ая смена, 2-ая смена, 3-я смена, 4-ая смена.
QString GeneratedShiftName(int number);
