/*
 * Walks a maintenance timetable forward from a given moment and prints one due time per line. Each
 * time found is the starting point for the next.
 */
#include "gravoltctl/Command.h"
#include "msc/MscTexts.h"
#include "msc/Timetable.h"

#include <QTextStream>

#include <cstdio>

// Prints the next COUNT due times of a maintenance timetable after a moment.
static int runNextDue(const QStringList &args) {
    QTextStream out(stdout), err(stderr);
    // value(1) gives an empty text when the argument is missing. That makes the time invalid, so
    // this is fine before the number of arguments is checked.
    const QDateTime from =
        QDateTime::fromString(args.value(1), QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    bool countOk = true;
    // Without COUNT one time is printed; the accepted range is 1 to 100000.
    const int count = args.size() > 2 ? args[2].toInt(&countOk) : 1;
    if (args.size() < 2 || args.size() > 3 || !from.isValid() || !countOk || count < 1 ||
        count > 100000) {
        err << "usage: gravoltctl next-due TIMETABLE \"yyyy.mm.dd hh:nn:ss\" [COUNT]\n";
        return 2;
    }
    QDateTime t = from;
    for (int i = 0; i < count; ++i) {
        t = NextOccurrence(args[0], t);
        out << StampText(t) << '\n';
    }
    return 0;
}

GRAVOLTCTL_COMMAND(next_due, "next-due", "TIMETABLE \"yyyy.mm.dd hh:nn:ss\" [COUNT]", runNextDue);
