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

    static inline const QDateTime ArchiveEnd{QDate(2025, 3, 2), QTime(23, 50)};
};
