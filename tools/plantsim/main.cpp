// plantsim: serves the Hub text protocol and the Telqo binary protocol from one simulated plant.
#include "base/Errors.h"
#include "db/Fb.h"
#include "plantsim/CardArchive.h"
#include "plantsim/DataCollector.h"
#include "plantsim/HubServer.h"
#include "plantsim/Plant.h"
#include "plantsim/PlantDatabase.h"
#include "plantsim/TelqoServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Every thread inherits the mask, so that the main thread alone takes the stop signals. SIGHUP
// too: a closed terminal must end the run as orderly as Ctrl+C, its attachment to the plant
// database detached.
sigset_t blockStopSignals() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Threads inherit the mask only if they start after this call. A blocked signal stays pending,
    // so one that arrives during a long start isn't lost: serveUntilStopped takes it at its first
    // wait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return stopSignals;
}

// Registers an option with the parser and returns a copy to look it up by later. Without a value
// name it is a plain switch, and def is then ignored.
QCommandLineOption declare(QCommandLineParser &parser, const char *name, const char *help,
                           const char *value = nullptr, const char *def = nullptr) {
    QCommandLineOption o(QString::fromLatin1(name), QString::fromUtf8(help));
    if (value) {
        // The value name is also what makes the parser expect a value after the option.
        o.setValueName(QString::fromLatin1(value));
        if (def)
            o.setDefaultValue(QString::fromLatin1(def));
    }
    parser.addOption(o);
    return o;
}

// The command line's options, in the order of the help text.
struct Options {
    explicit Options(QCommandLineParser &parser)
        : host(declare(parser, "host", "Address to listen on.", "ADDR", "127.0.0.1")),
          hubPort(declare(parser, "hub-port", "Hub port (0: none).", "PORT", "3033")),
          telqoPort(declare(parser, "telqo-port", "Telqo port (0: none).", "PORT", "40000")),
          plantFile(declare(parser, "plant",
                            "Plant description: lines \"kind name\", kinds "
                            "Vantor, Vantor.DozKkorm, DozKRT, Standard, Counter, "
                            "Reader. Default: a small demo plant.",
                            "FILE")),
          database(declare(parser, "db",
                           "Plant database: its modules, counters and card readers. The "
                           "password comes from ISC_PASSWORD.",
                           "DBNAME")),
          dbUser(declare(parser, "db-user", "Database user.", "USER", "SYSDBA")),
          mscPrefix(declare(parser, "msc-prefix", "Table prefix of the maintenance schema.",
                            "PREFIX", "msc")),
          cardEvery(declare(parser, "card-every",
                            "With --db: a card reading at some reader every N seconds "
                            "(0: only on request).",
                            "N", "20")),
          present(declare(parser, "present",
                          "With --db: the card with this id read at the reader with this "
                          "name on the data server, at start (repeatable).",
                          "IDNAME=CARDID")),
          noArchives(declare(parser, "no-archives",
                             "With --db: leave the archives and statistics alone.")),
          speed(declare(parser, "speed",
                        "With --db: the plant's clock runs N times faster (hours close "
                        "every 3600/N seconds).",
                        "N", "1")),
          sample(declare(parser, "sample",
                         "With --db: seconds of plant time between value-archive records "
                         "(divides 60).",
                         "S", "10")),
          backfill(declare(parser, "backfill",
                           "With --db: first fill the archives and statistics of the last "
                           "DAYS days, then go on live.",
                           "DAYS", "0")),
          pubKey(declare(parser, "auth-pubkey",
                         "Telqo: challenge clients with this PEM public key.", "PEM")),
          closeAfter(declare(parser, "close-after", "Close each link after N requests.", "N")),
          delay(declare(parser, "delay", "Answer every request this late.", "MS")),
          corrupt(declare(parser, "corrupt-crc", "Corrupt the CRC of the next N replies.", "N")),
          foreign(declare(parser, "foreign-seq", "Telqo: send a foreign reply before each reply.")),
          crc400(declare(parser, "crc-400", "Hub: answer \"400\" to GETCRC.")),
          changeList(declare(parser, "change-list", "Change the tag list every N seconds.", "N")) {}

    // Members are initialised in the order of this declaration, whatever the order of the
    // initialiser list, and each initialiser registers its option. A member moved here therefore
    // moves in the help text.
    const QCommandLineOption host, hubPort, telqoPort, plantFile, database, dbUser, mscPrefix,
        cardEvery, present, noArchives, speed, sample, backfill, pubKey, closeAfter, delay, corrupt,
        foreign, crc400, changeList;
};

// The parsed command line.
struct CommandLine {
    QString value(const QCommandLineOption &o) const { return parser.value(o); }
    // Missing or unreadable text gives 0, which for the options without a default means "off":
    // "--delay abc" delays nothing.
    int number(const QCommandLineOption &o) const { return parser.value(o).toInt(); }
    bool isSet(const QCommandLineOption &o) const { return parser.isSet(o); }

    // Both references point to objects in main(), which outlive run(). The values can be read only
    // after parser.process().
    const QCommandLineParser &parser;
    const Options &opt;
};

// Called before any server exists, so that connection threads find the faults complete. Those not
// asked for get 0 or false.
void setFaults(ServerFaults &faults, const CommandLine &cl) {
    faults.closeAfterRequests = cl.number(cl.opt.closeAfter);
    faults.delayMs = cl.number(cl.opt.delay);
    faults.corruptCrcReplies = cl.number(cl.opt.corrupt);
    faults.foreignSequence = cl.isSet(cl.opt.foreign);
    faults.crcUnknown = cl.isSet(cl.opt.crc400);
}

// Picks the source of the modules: the database, else the description file, else the demo plant.
// run() has already refused the first two together; params matters for the database alone.
std::vector<Plant::Module> plantModules(const CommandLine &cl, const fb::ConnectParams &params) {
    if (cl.isSet(cl.opt.database))
        return ModulesFromDatabase(params, cl.value(cl.opt.mscPrefix));
    if (cl.isSet(cl.opt.plantFile)) {
        QFile file(cl.value(cl.opt.plantFile));
        if (!file.open(QIODevice::ReadOnly))
            throw FileError("Cannot read " + file.fileName());
        return Plant::ParseDescription(QString::fromUtf8(file.readAll()));
    }
    return Plant::DemoModules();
}

// Sets the archive up and starts it. The control tags and the cards given on the command line are
// handed over before Run; the caller must keep the returned object for as long as the archive is
// to work.
std::unique_ptr<CardArchive> startCardArchive(const CommandLine &cl,
                                              const fb::ConnectParams &params, TagStore &store,
                                              Plant &plant,
                                              const std::vector<Plant::Module> &modules) {
    auto archive = std::make_unique<CardArchive>(params, cl.value(cl.opt.mscPrefix));
    QStringList readers;
    for (const Plant::Module &m : modules)
        if (m.kind == QLatin1String("Reader"))
            readers << m.name;
    archive->AddControlTags(store, plant, readers);
    for (const QString &request : cl.parser.values(cl.opt.present)) {
        // Split at the first "=": "North=17" gives reader "North" and card 17. The rest must be a
        // number as a whole, so "North", "North=" and "A=B=12" all yield card 0 and are refused.
        const QString idname = request.section(QLatin1Char('='), 0, 0);
        const int card = request.section(QLatin1Char('='), 1).toInt();
        if (idname.isEmpty() || card <= 0)
            throw Error("--present takes IDNAME=CARDID: " + request);
        archive->Present(idname, card);
    }
    const int every = cl.number(cl.opt.cardEvery);
    // Run takes milliseconds: 20 becomes 20000 and true. With 0 the period is a minute, and the
    // false flag is what turns the regular readings off.
    archive->Run(every > 0 ? every * 1000 : 60000, every > 0);
    return archive;
}

std::unique_ptr<DataCollector> startCollector(const CommandLine &cl,
                                              const fb::ConnectParams &params, QTextStream &err) {
    CollectorOptions o;
    o.speed = cl.value(cl.opt.speed).toDouble();
    o.samplePeriod = cl.number(cl.opt.sample);
    o.backfillDays = cl.number(cl.opt.backfill);
    // Unreadable text converts to 0, so "--speed fast" is refused here as well, while an
    // unreadable --backfill counts as none.
    if (o.speed <= 0 || o.backfillDays < 0)
        throw Error("--speed must be positive and --backfill not negative");
    auto collector = std::make_unique<DataCollector>(params, o);
    collector->Run();
    err << "Collecting " << collector->ModuleCount() << " modules\n";
    return collector;
}

// A pointer stays null when its port is 0. Destroying the struct ends the servers, telqo before
// hub, as members go in reverse order.
struct Servers {
    std::unique_ptr<HubServer> hub;
    std::unique_ptr<TelqoServer> telqo;
};

// Starts the servers whose port is above 0 and reports where they listen. If the second one fails,
// for instance on an unreadable key file, the exception destroys the first through the local
// struct.
Servers startServers(const CommandLine &cl, TagStore &store, ServerFaults &faults,
                     QTextStream &err) {
    Servers servers;
    const QString host = cl.value(cl.opt.host);
    if (const int port = cl.number(cl.opt.hubPort); port > 0) {
        servers.hub = std::make_unique<HubServer>(store, faults, host, port);
        servers.hub->Start();
        err << "Hub server on " << host << ':' << servers.hub->Port() << '\n';
    }
    if (const int port = cl.number(cl.opt.telqoPort); port > 0) {
        servers.telqo =
            std::make_unique<TelqoServer>(store, faults, host, port, cl.value(cl.opt.pubKey));
        // The constructor has checked the key by now, so a bad one is reported before a client can
        // connect.
        servers.telqo->Start();
        err << "Telqo server on " << host << ':' << servers.telqo->Port() << '\n';
    }
    return servers;
}

// Keeps the main thread here until a stop signal arrives, changing the tag list on the way if
// asked to. The signals must be blocked already, as sigtimedwait only collects pending ones.
void serveUntilStopped(const sigset_t &stopSignals, Plant &plant, int changeListEvery) {
    // Without list changes the length of the wait doesn't matter: after an hour the loop just
    // waits again.
    const timespec wait{changeListEvery > 0 ? changeListEvery : 3600, 0};
    for (;;) {
        // A positive result is the signal's number; a timeout gives -1 and goes on to the list
        // change.
        if (sigtimedwait(&stopSignals, nullptr, &wait) > 0)
            break;
        if (changeListEvery > 0)
            plant.ChangeTagList();
    }
}

// Builds everything, serves, and takes it down by leaving the scope. The order of the locals is a
// rule: they are destroyed in reverse, so the servers go first, then the collector, the archive
// and the plant, and last the faults and the store that the others refer to.
void run(const CommandLine &cl, const sigset_t &stopSignals, QTextStream &err) {
    TagStore store;
    ServerFaults faults;
    setFaults(faults, cl);

    Plant plant(store);
    // Checked before the database is contacted or the file opened.
    if (cl.isSet(cl.opt.plantFile) && cl.isSet(cl.opt.database))
        throw Error("--plant and --db exclude each other");
    fb::ConnectParams params;
    params.database = cl.value(cl.opt.database);
    params.user = cl.value(cl.opt.dbUser);
    // An unset variable gives an empty password, not an error.
    params.password = qEnvironmentVariable("ISC_PASSWORD");
    const std::vector<Plant::Module> modules = plantModules(cl, params);
    // Modules and control tags are in place before the plant runs and the servers start, so the
    // first client finds them in the list.
    for (const Plant::Module &m : modules)
        plant.AddModule(m);
    std::unique_ptr<CardArchive> archive;
    if (cl.isSet(cl.opt.database))
        archive = startCardArchive(cl, params, store, plant, modules);
    std::unique_ptr<DataCollector> collector;
    if (cl.isSet(cl.opt.database) && !cl.isSet(cl.opt.noArchives))
        collector = startCollector(cl, params, err);
    plant.Run(200);

    // Not used again by name, but it must live through the wait below: its end stops the servers.
    const Servers servers = startServers(cl, store, faults, err);
    err << store.Count() << " tags\n";
    // The stream buffers its text; without the flush the start messages could stay unseen while
    // the program waits.
    err.flush();
    serveUntilStopped(stopSignals, plant, cl.number(cl.opt.changeList));
}

} // namespace

int main(int argc, char **argv) {
    // First of all, before the application object or anything else can start a thread that would
    // miss the mask.
    const sigset_t stopSignals = blockStopSignals();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(GRAVOLT_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Emulator of the plant's data servers (Hub text protocol, Telqo binary protocol).");
    parser.addHelpOption();
    parser.addVersionOption();
    // The options must be registered before process(), which treats those it doesn't know as
    // errors.
    const Options options(parser);
    // For --help, --version and a wrong command line this call prints its text and ends the
    // program itself.
    parser.process(app);
    const CommandLine cl{parser, options};

    QTextStream err(stderr);
    try {
        // By the time the handler below runs, the locals of run() are destroyed, so a failure
        // halfway through the start still stops what was already running.
        run(cl, stopSignals, err);
    } catch (const Error &e) {
        err << "plantsim: " << e.text() << '\n';
        return 1;
    }
    return 0;
}
