// Writes one shift total of a module as the manual-input mode's "Запись" does, on behalf of a
// user who may do so there: for corrections loaded from paper logs.
#include "base/Errors.h"
#include "db/Fb.h"
#include "gravoltctl/Command.h"
#include "input/InputModules.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QTextStream>

namespace {

constexpr const char *kInputShiftUsage =
    "--db DBNAME [--user U --password P] --as USERNAME --module IDM "
    "--date yyyy.mm.dd --shift N --kg WEIGHT --count N";

// Works in three stages: collect the options, check them all, then attach and save. Up to the
// attach a mistake returns 2 and the database is not touched; later refusals and errors return 1.
int inputShift(const QStringList &args) {
    QTextStream out(stdout), err(stderr);
    // The weight reads as the program reads numbers: "." whatever the system's locale.
    QLocale::setDefault(QLocale::c());
    // Every option takes a value, which lets the loop below walk the arguments in pairs.
    static const QStringList known = {"--db",   "--user",  "--password", "--as",   "--module",
                                      "--date", "--shift", "--kg",       "--count"};
    QHash<QString, QString> values;
    for (int i = 0; i < args.size(); i += 2) {
        // Refuses an unknown name, a name without a value and a repeated name. A repeat is an
        // error because it would otherwise be unclear which of two weights or dates is meant.
        if (!known.contains(args[i]) || i + 1 >= args.size() || values.contains(args[i])) {
            err << "input-shift: unexpected argument " << args[i] << "\nusage: gravoltctl "
                << "input-shift " << kInputShiftUsage << '\n';
            return 2;
        }
        values.insert(args[i], args[i + 1]);
    }
    bool idmOk = false, shiftOk = false, countOk = false;
    // A missing option reads as an empty text, which fails the conversion, so missing and
    // malformed numbers are caught by the same flags.
    const int idm = values.value("--module").toInt(&idmOk);
    const int shift = values.value("--shift").toInt(&shiftOk);
    // Only the test matters here; the count goes on as the text that was typed.
    values.value("--count").toInt(&countOk);
    const QDate date = QDate::fromString(values.value("--date"), QStringLiteral("yyyy.MM.dd"));
    // Gathers all the faulty options, so that one run names them together instead of one at a
    // time.
    const QStringList missing = [&] {
        QStringList names;
        for (const char *name : {"--db", "--as", "--kg"})
            if (values.value(name).isEmpty())
                names << name;
        if (!idmOk)
            names << "--module";
        if (!date.isValid())
            names << "--date";
        // Shifts run from 1 to 9, so "--shift 0" and "--shift 10" are reported here.
        if (!shiftOk || shift < 1 || shift > 9)
            names << "--shift";
        if (!countOk)
            names << "--count";
        return names;
    }();
    if (!missing.isEmpty()) {
        err << "input-shift: missing or malformed " << missing.join(", ") << "\nusage: gravoltctl "
            << "input-shift " << kInputShiftUsage << '\n';
        return 2;
    }

    fb::ConnectParams p;
    p.database = values.value("--db");
    // The user and password are replaced only when given; otherwise the defaults of ConnectParams
    // stay.
    if (values.contains("--user"))
        p.user = values.value("--user");
    if (values.contains("--password"))
        p.password = values.value("--password");
    try {
        fb::Database db;
        db.attach(p);
        // Builds the entry on behalf of the named user. A refusal comes back as text, not as an
        // exception, and must be looked at before made.entry is saved.
        const ShiftTotalAs made = ShiftTotalEntryAs(db, values.value("--as"), idm, date, shift,
                                                    values.value("--kg"), values.value("--count"));
        if (!made.refusal.isEmpty()) {
            err << "input-shift: " << made.refusal << '\n';
            return 1;
        }
        // The printed line shows the values returned by the save, not those typed, so a calling
        // script sees what was recorded.
        const SavedShiftTotal saved = SaveShiftTotal(db, made.entry);
        out << "PERIOD=" << saved.period << " PERTYPE=" << saved.perType << " WES=" << saved.wes
            << " WNUM=" << saved.wnum << '\n';
    } catch (const Error &e) {
        // A refused weight and a total changed meanwhile read as the window words them.
        err << "input-shift: " << e.text() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

GRAVOLTCTL_COMMAND(inputShift, "input-shift", kInputShiftUsage, inputShift);
