// The timetable notation and the texts of the maintenance mode: due times must strictly
// increase from call to call, and the checks and readers must take any text.
#include "base/ConnectionName.h"
#include "msc/MscTexts.h"
#include "msc/Timetable.h"
#include "msc/TimetableChecks.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QDateTime t(QDate(2024, 2, 28), QTime(23, 59, 30));
    for (int i = 0; i < 16; ++i) {
        const QDateTime next = NextOccurrence(text, t);
        if (!(next > t))
            std::abort();
        t = next;
    }
    (void)FormatTimetable(MatchTimetable(text));
    for (const QChar kind : {u'e', u'w', u'm', u'd'})
        (void)CheckTimetableDays(kind, text);
    (void)CheckTimetableTimes(text);
    (void)TimetableDateIssues(text, t);
    (void)NextTimetableTimes(text);
    (void)ParseStampText(text);
    (void)BuildDatabaseName(SplitDatabaseName(text));
    return 0;
}
