// Creates the maintenance tasks of a period from the schedules, as the task generator window
// does, for a nightly job.
#include "db/DataMod.h"
#include "gravoltctl/Command.h"
#include "msc/DataModMsc.h"
#include "msc/MscTexts.h"
#include "msc/TaskGeneration.h"

#include <QTextStream>

#include <algorithm>
#include <tuple>

namespace {

const char *const kMscGenerateUsage =
    "--db DBNAME [--user U --password P] [--alias A] [--schema S] --from \"yyyy.mm.dd hh:nn\" "
    "--to \"yyyy.mm.dd hh:nn\" [--autotask-only] [--dry-run]";

// The words printed in the last column of the task list. The switch has no default, so a compiler
// can warn when a new outcome lacks a word.
const char *outcomeWord(CreateOutcome outcome) {
    switch (outcome) {
    case CreateOutcome::Created:
        return "created";
    case CreateOutcome::Exists:
        return "exists";
    case CreateOutcome::Skipped:
        return "skipped";
    case CreateOutcome::Past:
        return "past";
    case CreateOutcome::Failed:
        return "failed";
    }
    return "";
}

// One printed row. Tasks that already existed and candidates handled in this run share this form,
// so they can be sorted together.
struct Line {
    TaskKey key;
    CreateOutcome outcome;
};

// Returns 2 for bad arguments and 1 when the connection fails or a task could not be created.
// Tasks that exist, are skipped or lie in the past do not make the run fail.
int runMscGenerate(const QStringList &args) {
    QTextStream out(stdout), err(stderr);
    fb::ConnectParams params;
    QString alias, schema = QStringLiteral("msc");
    QDateTime from, to;
    bool autotaskOnly = false, dryRun = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Moves i on to the value as it reads it, so it may be called only after hasValue has been
        // tested. Text in another form gives an invalid time, which is caught after the loop.
        auto time = [&] {
            return QDateTime::fromString(args[++i], QStringLiteral("yyyy.MM.dd hh:mm"));
        };
        if (a == "--db" && hasValue)
            params.database = args[++i];
        else if (a == "--user" && hasValue)
            params.user = args[++i];
        else if (a == "--password" && hasValue)
            params.password = args[++i];
        else if (a == "--alias" && hasValue)
            alias = args[++i];
        else if (a == "--schema" && hasValue)
            schema = args[++i];
        else if (a == "--from" && hasValue)
            from = time();
        else if (a == "--to" && hasValue)
            to = time();
        else if (a == "--autotask-only")
            autotaskOnly = true;
        else if (a == "--dry-run")
            dryRun = true;
        else {
            err << "msc-generate: unexpected argument " << a << "\nusage: gravoltctl msc-generate "
                << kMscGenerateUsage << '\n';
            return 2;
        }
    }
    // An omitted period end and a malformed one are both invalid times, so one test covers them.
    if (params.database.isEmpty() || !from.isValid() || !to.isValid()) {
        err << "usage: gravoltctl msc-generate " << kMscGenerateUsage << '\n';
        return 2;
    }

    Tdm dm;
    try {
        // The further databases are loaded only when an alias is given, and before msc.Connect,
        // which is handed that alias.
        dm.connect(params);
        if (!alias.trimmed().isEmpty())
            dm.LoadExtraDatabases();
    } catch (const Error &e) {
        err << e.text() << '\n';
        return 1;
    }
    TdmMsc msc(dm);
    if (!msc.Connect(alias, schema)) {
        err << msc.LastError << '\n';
        return 1;
    }

    // The window's steps: expand, generate from now on, then create against the slots of the
    // whole period as they stand at that moment.
    const QDateTime now = QDateTime::currentDateTime();
    ExpansionOptions options;
    options.autotaskOnly = autotaskOnly;
    const QList<ScheduleReaderRow> rows = ExpandSchedules(msc, options);
    const QDateTime begin = GenerationBegin(from, now);
    QList<TaskCandidate> candidates;
    // Receives the keys of due tasks that turned out to exist already. They are no candidates, but
    // are still listed in the output.
    std::vector<TaskKey> hits;
    GenerateCandidates(candidates, rows, ReadExistingKeys(msc, begin, to), begin, to, {}, &hits);

    std::vector<Line> lines;
    for (const TaskKey &key : hits)
        lines.push_back({key, CreateOutcome::Exists});
    // Read again, now from the start of the period as given. The earlier read began at the
    // generation start, which may differ from it.
    const std::vector<TaskKey> existing = ReadExistingKeys(msc, from, to);
    int created = 0;
    bool failed = false;
    for (const TaskCandidate &c : candidates) {
        // Stays Created unless a refusal or the creation itself says otherwise. A dry run
        // therefore reports and counts every candidate that is not refused, and writes nothing.
        CreateOutcome outcome = CreateOutcome::Created;
        if (const auto refusal = CreationRefusal(c, existing, now))
            outcome = *refusal;
        else if (!dryRun)
            outcome = CreateTask(msc, c, existing, now);
        // The comparison adds 1 or 0, so only created tasks are counted. One failure marks the
        // whole run, but the remaining candidates are still tried.
        created += outcome == CreateOutcome::Created;
        failed = failed || outcome == CreateOutcome::Failed;
        lines.push_back({c.key(), outcome});
    }
    // Orders the rows by start, then schedule, then reader, which mixes the existing tasks in
    // among the new ones. Rows with equal keys keep the order in which they were added, existing
    // ones first.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        return std::tie(a.key.start, a.key.schedule, a.key.reader) <
               std::tie(b.key.start, b.key.schedule, b.key.reader);
    });
    // The start is kept as seconds and shown as UTC, so the machine's time zone does not shift the
    // printed time.
    for (const Line &line : lines)
        out << line.key.schedule << '\t' << line.key.reader << '\t'
            << StampText(QDateTime::fromSecsSinceEpoch(line.key.start, Qt::UTC)) << '\t'
            << outcomeWord(line.outcome) << '\n';
    out << (dryRun ? "Будет создано задач: " : "Создано задач: ") << created << '\n';
    return failed ? 1 : 0;
}

} // namespace

GRAVOLTCTL_COMMAND(msc_generate, "msc-generate", kMscGenerateUsage, runMscGenerate);
