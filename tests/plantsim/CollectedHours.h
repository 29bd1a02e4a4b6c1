#pragma once

// What every stretch of collected data must show, however the database came and went under it.
#include "input/StatPeriods.h"
#include "plantsim/PlantClock.h"
#include "tests/db/schema/TempDatabase.h"

#include <gtest/gtest.h>

// Every closed hour of module idm (at least minHours of them): its PERIOD, one hour long, and its
// weight and count the value archive's counters at its end less those at its start; and the
// value archive has every minute from its first record to its last: nothing lost or doubled.
inline void ExpectWholeHours(fb::Database &reader, int idm, int minHours) {
    const QList<QVariantList> hours =
        Rows(reader, QString("SELECT H.PERIOD, H.DTBEG, H.DTEND, H.WES, H.WNUM, B.WES, B.WNUM, "
                             "E.WES, E.WNUM FROM STATHR H "
                             "JOIN ARCVAL B ON B.IDM = H.IDM AND B.DT = H.DTBEG "
                             "JOIN ARCVAL E ON E.IDM = H.IDM AND E.DT = H.DTEND "
                             "WHERE H.IDM = %1 ORDER BY H.PERIOD")
                         .arg(idm));
    ASSERT_GE(hours.size(), minHours);
    for (const QVariantList &h : hours) {
        const QDateTime beg = h[1].toDateTime();
        EXPECT_EQ(h[0].toLongLong(), HourPeriod(beg.date(), beg.time().hour()));
        EXPECT_EQ(beg.time().minute(), 0);
        EXPECT_EQ(beg.secsTo(h[2].toDateTime()), PlantClock::HourSeconds);
        EXPECT_EQ(h[3].toLongLong(), h[7].toLongLong() - h[5].toLongLong()) << h[0].toLongLong();
        EXPECT_EQ(h[4].toLongLong(), h[8].toLongLong() - h[6].toLongLong()) << h[0].toLongLong();
        EXPECT_GT(h[3].toLongLong(), 0);
    }
    const QVariantList span =
        Rows(reader,
             QString("SELECT COUNT(*), MIN(DT), MAX(DT) FROM ARCVAL WHERE IDM = %1").arg(idm))
            .value(0);
    EXPECT_EQ(span[0].toLongLong(), span[1].toDateTime().secsTo(span[2].toDateTime()) / 60 + 1);
}
