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

int main(int argc, char **argv) {
    // Every thread inherits the mask, so that the main thread alone takes the stop signals.
    // SIGHUP too: a closed terminal must end the run as orderly as Ctrl+C, its attachment to the
    // plant database detached.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(GRAVOLT_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Emulator of the plant's data servers (Hub text protocol, Telqo binary protocol).");
    parser.addHelpOption();
    parser.addVersionOption();
    const auto option = [&](const char *name, const char *help, const char *value = nullptr,
                            const char *def = nullptr) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromUtf8(help));
        if (value) {
            o.setValueName(QString::fromLatin1(value));
            if (def)
                o.setDefaultValue(QString::fromLatin1(def));
        }
        parser.addOption(o);
        return o;
    };
    const auto host = option("host", "Address to listen on.", "ADDR", "127.0.0.1");
    const auto hubPort = option("hub-port", "Hub port (0: none).", "PORT", "3033");
    const auto telqoPort = option("telqo-port", "Telqo port (0: none).", "PORT", "40000");
    const auto plantFile = option("plant",
                                  "Plant description: lines \"kind name\", kinds "
                                  "Vantor, Vantor.DozKkorm, DozKRT, Standard, Counter, "
                                  "Reader. Default: a small demo plant.",
                                  "FILE");
    const auto database = option("db",
                                 "Plant database: its modules, counters and card readers. The "
                                 "password comes from ISC_PASSWORD.",
                                 "DBNAME");
    const auto dbUser = option("db-user", "Database user.", "USER", "SYSDBA");
    const auto mscPrefix =
        option("msc-prefix", "Table prefix of the maintenance schema.", "PREFIX", "msc");
    const auto cardEvery = option("card-every",
                                  "With --db: a card reading at some reader every N seconds "
                                  "(0: only on request).",
                                  "N", "20");
    const auto present = option("present",
                                "With --db: the card with this id read at the reader with this "
                                "name on the data server, at start (repeatable).",
                                "IDNAME=CARDID");
    const auto noArchives =
        option("no-archives", "With --db: leave the archives and statistics alone.");
    const auto speed = option("speed",
                              "With --db: the plant's clock runs N times faster (hours close "
                              "every 3600/N seconds).",
                              "N", "1");
    const auto sample = option("sample",
                               "With --db: seconds of plant time between value-archive records "
                               "(divides 60).",
                               "S", "10");
    const auto backfill = option("backfill",
                                 "With --db: first fill the archives and statistics of the last "
                                 "DAYS days, then go on live.",
                                 "DAYS", "0");
    const auto pubKey =
        option("auth-pubkey", "Telqo: challenge clients with this PEM public key.", "PEM");
    const auto closeAfter = option("close-after", "Close each link after N requests.", "N");
    const auto delay = option("delay", "Answer every request this late.", "MS");
    const auto corrupt = option("corrupt-crc", "Corrupt the CRC of the next N replies.", "N");
    const auto foreign = option("foreign-seq", "Telqo: send a foreign reply before each reply.");
    const auto crc400 = option("crc-400", "Hub: answer \"400\" to GETCRC.");
    const auto changeList = option("change-list", "Change the tag list every N seconds.", "N");
    parser.process(app);

    QTextStream err(stderr);
    try {
        TagStore store;
        ServerFaults faults;
        faults.closeAfterRequests = parser.value(closeAfter).toInt();
        faults.delayMs = parser.value(delay).toInt();
        faults.corruptCrcReplies = parser.value(corrupt).toInt();
        faults.foreignSequence = parser.isSet(foreign);
        faults.crcUnknown = parser.isSet(crc400);

        Plant plant(store);
        std::vector<Plant::Module> modules = Plant::DemoModules();
        if (parser.isSet(plantFile) && parser.isSet(database))
            throw Error("--plant and --db exclude each other");
        fb::ConnectParams params;
        params.database = parser.value(database);
        params.user = parser.value(dbUser);
        params.password = qEnvironmentVariable("ISC_PASSWORD");
        if (parser.isSet(database)) {
            modules = ModulesFromDatabase(params, parser.value(mscPrefix));
        } else if (parser.isSet(plantFile)) {
            QFile file(parser.value(plantFile));
            if (!file.open(QIODevice::ReadOnly))
                throw FileError("Cannot read " + file.fileName());
            modules = Plant::ParseDescription(QString::fromUtf8(file.readAll()));
        }
        for (const Plant::Module &m : modules)
            plant.AddModule(m);
        std::unique_ptr<CardArchive> archive;
        if (parser.isSet(database)) {
            archive = std::make_unique<CardArchive>(params, parser.value(mscPrefix));
            QStringList readers;
            for (const Plant::Module &m : modules)
                if (m.kind == QLatin1String("Reader"))
                    readers << m.name;
            archive->AddControlTags(store, plant, readers);
            for (const QString &request : parser.values(present)) {
                const QString idname = request.section(QLatin1Char('='), 0, 0);
                const int card = request.section(QLatin1Char('='), 1).toInt();
                if (idname.isEmpty() || card <= 0)
                    throw Error("--present takes IDNAME=CARDID: " + request);
                archive->Present(idname, card);
            }
            const int every = parser.value(cardEvery).toInt();
            archive->Run(every > 0 ? every * 1000 : 60000, every > 0);
        }
        std::unique_ptr<DataCollector> collector;
        if (parser.isSet(database) && !parser.isSet(noArchives)) {
            CollectorOptions o;
            o.speed = parser.value(speed).toDouble();
            o.samplePeriod = parser.value(sample).toInt();
            o.backfillDays = parser.value(backfill).toInt();
            if (o.speed <= 0 || o.backfillDays < 0)
                throw Error("--speed must be positive and --backfill not negative");
            collector = std::make_unique<DataCollector>(params, o);
            collector->Run();
            err << "Collecting " << collector->ModuleCount() << " modules\n";
        }
        plant.Run(200);

        std::unique_ptr<HubServer> hub;
        std::unique_ptr<TelqoServer> telqo;
        if (const int port = parser.value(hubPort).toInt(); port > 0) {
            hub = std::make_unique<HubServer>(store, faults, parser.value(host), port);
            hub->Start();
            err << "Hub server on " << parser.value(host) << ':' << hub->Port() << '\n';
        }
        if (const int port = parser.value(telqoPort).toInt(); port > 0) {
            telqo = std::make_unique<TelqoServer>(store, faults, parser.value(host), port,
                                                  parser.value(pubKey));
            telqo->Start();
            err << "Telqo server on " << parser.value(host) << ':' << telqo->Port() << '\n';
        }
        err << store.Count() << " tags\n";
        err.flush();

        const int every = parser.value(changeList).toInt();
        const timespec wait{every > 0 ? every : 3600, 0};
        for (;;) {
            if (sigtimedwait(&stopSignals, nullptr, &wait) > 0)
                break;
            if (every > 0)
                plant.ChangeTagList();
        }
    } catch (const Error &e) {
        err << "plantsim: " << e.text() << '\n';
        return 1;
    }
    return 0;
}
