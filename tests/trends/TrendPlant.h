#pragma once

#include "tests/params/PlantSession.h"

#include <QString>

// The demo plant of the parameter tests with the demo trends added, once per test program.
// Its archives cover the three days before 3 March 2025.
class TrendPlantTest : public PlantSessionTest {
  protected:
    static void SetUpTestSuite();

    // The error.log lines written so far that start a failed series.
    static int seriesErrorLines();
    static qint32 trendId(const QString &name);

    // The last record of the closed hours; the newest record starts the hour in progress at the
    // plant's end.
    static inline const QDateTime ArchiveEnd{QDate(2025, 3, 2), QTime(23, 50)};
    static inline const QDateTime ArchiveNewest{QDate(2025, 3, 3), QTime(0, 0)};
};
