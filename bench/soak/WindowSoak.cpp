// Resident memory of the window over a shift: the demo plant, the Supervisor logged in, the live
// views shown in turn against plantsim's data servers, the resident size printed each minute.
//
//   xvfb-run -a build/bin/soak_window PLANTSIM [MINUTES [SECONDS_PER_VIEW]]
//
// The last line compares the end with the fifth minute, which is when a workstation has opened
// what it shows all shift.
#include "dataclient/DataClientGlobal.h"
#include "tests/support/ScreenshotPlant.h"

#include <QProcess>
#include <QTcpServer>
#include <QTextStream>

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

// The first two fields of statm are total and resident size in pages: 25600 resident pages of 4096
// bytes give 100 MB.
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Listening on port 0 lets the system choose a free port. The probe closes on return, which
// releases the port for plantsim to bind.
int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soak_window PLANTSIM [MINUTES [SECONDS_PER_VIEW]]\n");
        return 2;
    }
    const int minutes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 60;
    const int perView = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 10;
    ScreenshotSession session(argc, argv, {1280, 800});

    const int hubPort = freePort(), telqoPort = freePort();
    QProcess plantsim;
    // Only plantsim's error output reaches the terminal; its standard output stays in the pipe,
    // out of the table printed here.
    plantsim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    plantsim.start(QString::fromLocal8Bit(argv[1]),
                   {QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                    QStringLiteral("--hub-port"), QString::number(hubPort),
                    QStringLiteral("--telqo-port"), QString::number(telqoPort)});
    if (!plantsim.waitForStarted())
        return 1;
    {
        // The ports differ from run to run, so they are written before session.run hands over the
        // window.
        IniFile client(DataClientSettingsFile(QStringLiteral("gravolt.ini")));
        client.writeString(kDataClientSection, QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
        client.writeInteger(kDataClientSection, QStringLiteral("Port"), hubPort);
        client.writeString(kDataClientSection, QStringLiteral("tlcl_host"),
                           QStringLiteral("127.0.0.1"));
        client.writeInteger(kDataClientSection, QStringLiteral("tlcl_port"), telqoPort);
    }

    QTextStream out(stdout);
    out << "minute\tresident MB\n";
    out.flush();
    QList<double> samples;
    session.run([&](TForm1 &form) {
        // Static because the timer's lambda uses the array long after this callback has returned.
        static const Mode views[] = {Mode::DynGraf, Mode::CtrlModules, Mode::Maintenance,
                                     Mode::Trends, Mode::Reports};
        // Both timers are children of the form and go with it, so neither can fire on a destroyed
        // window.
        auto *switcher = new QTimer(&form);
        // The counter lives in the lambda between ticks and wraps after the fifth view. At 10
        // seconds per view a round takes 50 seconds.
        QObject::connect(switcher, &QTimer::timeout, &form, [&form, next = 0]() mutable {
            const Mode mode = views[next++ % std::size(views)];
            // A view whose action is hidden still uses up its turn; the current view then stays
            // for another interval.
            if (form.modeAction(mode)->isVisible())
                form.modeAction(mode)->trigger();
        });
        switcher->start(perView * 1000);
        auto *clock = new QTimer(&form);
        QObject::connect(clock, &QTimer::timeout, &form, [&] {
            samples << residentMb();
            out << samples.size() << '\t' << QString::number(samples.last(), 'f', 1) << '\n';
            out.flush();
            // The first sample comes after one full minute, so 60 minutes give 60 lines before the
            // form closes.
            if (samples.size() >= minutes)
                form.close();
        });
        clock->start(60000);
    });
    plantsim.terminate();
    plantsim.waitForFinished();
    // samples[4] is minute 5, as the first entry is minute 1. At least six samples are needed, or
    // the fifth would be compared with itself.
    if (samples.size() > 5)
        out << "growth after minute 5: " << QString::number(samples.last() - samples[4], 'f', 1)
            << " MB\n";
    return 0;
}
