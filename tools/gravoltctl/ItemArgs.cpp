/*
 * Collects the arguments of commands that work on one stored item. A caller feeds them one at a
 * time to TakeItemArg, which fills an ItemArgs, and then calls FinishItemArgs once to check the
 * whole and fix the path. ParseItemExportArgs does both for commands without extra options of
 * their own.
 */
#include "gravoltctl/ItemArgs.h"

#include <QFileInfo>
#include <QTextStream>

// "a=b=c" gives the name "a" and the value "b=c". The name is trimmed, while the value keeps its
// spaces and may be empty.
std::optional<QPair<QString, QString>> ParseAssignment(const QString &text) {
    const qsizetype eq = text.indexOf('=');
    if (eq <= 0)
        return std::nullopt;
    return QPair<QString, QString>(text.left(eq).trimmed(), text.mid(eq + 1));
}

ItemArg TakeItemArg(const QStringList &args, int &i, ItemArgs &out, QString &why) {
    const QString &a = args[i];
    // Each shared option needs a value, so the last argument can never be one.
    if (i + 1 >= args.size())
        return ItemArg::NotOurs;
    const QString &value = args[i + 1];
    if (a == "--db")
        out.database.database = value;
    else if (a == "--user")
        out.database.user = value;
    else if (a == "--password")
        out.database.password = value;
    else if (a == "--out")
        out.output = value;
    else if (a == "--name")
        out.name = value;
    else if (a == "--id") {
        bool ok = false;
        out.id = value.toInt(&ok);
        // Id 0 stands for "not given" in FinishItemArgs, so it cannot be accepted as a value.
        if (!ok || out.id <= 0) {
            why = QStringLiteral("--id needs a positive number");
            return ItemArg::Bad;
        }
    } else if (a == "--param") {
        const auto assignment = ParseAssignment(value);
        if (!assignment) {
            why = QStringLiteral("--param needs NAME=VALUE");
            return ItemArg::Bad;
        }
        // Repeated parameters are all kept, in order; for the other options the last one wins.
        out.params << *assignment;
    } else {
        return ItemArg::NotOurs;
    }
    ++i;
    return ItemArg::Taken;
}

std::optional<QString> FinishItemArgs(ItemArgs &out, const char *item) {
    // The id and name tests are equal when both or neither were given: id 5 with name "X" compares
    // false with false and is refused.
    if (out.database.database.isEmpty() || out.output.isEmpty() ||
        (out.id == 0) == out.name.isEmpty())
        return QStringLiteral("need --db, one of --id and --name, and --out (%1)")
            .arg(QLatin1String(item));
    if (!out.database.database.contains(':'))
        out.database.database = QFileInfo(out.database.database).absoluteFilePath();
    return std::nullopt;
}

std::optional<ItemArgs> ParseItemExportArgs(const char *command, const char *item,
                                            const char *usage, const QStringList &args) {
    QTextStream err(stderr);
    ItemArgs out;
    for (int i = 0; i < args.size(); ++i) {
        QString why;
        const ItemArg taken = TakeItemArg(args, i, out, why);
        // TakeItemArg accepts --param, so a non-empty params list is how it is turned down here.
        if (taken != ItemArg::Taken || !out.params.isEmpty()) {
            err << command << ": "
                << (taken == ItemArg::Bad ? why : "unexpected argument " + args[i])
                << "\nusage: gravoltctl " << command << ' ' << usage << '\n';
            return std::nullopt;
        }
    }
    if (const auto missing = FinishItemArgs(out, item)) {
        err << command << ": " << *missing << '\n';
        return std::nullopt;
    }
    return out;
}
