/*
 * Puts a trend body through the parser and back through the formatter, so what comes out is the
 * formatter's own layout and not the input's. Input that does not parse ends in an Error and code
 * 1.
 */
#include "base/Cp1251.h"
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "trends/TrendBody.h"
#include "trends/TrendFile.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

// Reads a trend body (or with --file a whole .trd file; "-" is standard input), both in
// Windows-1251, and prints the body in the writer's normal form.
static int runTrendBody(const QStringList &args) {
    QTextStream out(stdout), err(stderr);
    // value(0) is an empty string when there are no arguments, so that case reaches the size check
    // below.
    const bool wholeFile = args.value(0) == QLatin1String("--file");
    const QStringList rest = wholeFile ? args.mid(1) : args;
    if (rest.size() != 1) {
        err << "usage: gravoltctl trend-body [--file] FILE|-\n";
        return 2;
    }
    QFile in;
    const bool opened = rest[0] == QLatin1String("-")
                            ? in.open(stdin, QIODevice::ReadOnly)
                            : (in.setFileName(rest[0]), in.open(QIODevice::ReadOnly));
    if (!opened) {
        err << rest[0] << ": " << in.errorString() << '\n';
        return 1;
    }
    const QByteArray bytes = in.readAll();
    try {
        // Without --file the whole input is the body, and the name and extra database stay empty.
        const TrendFile file =
            wholeFile ? ParseTrendFile(bytes) : TrendFile{{}, {}, cp1251::decode(bytes)};
        // The body is complete before anything is printed, so a parse error leaves standard output
        // empty.
        const QString body = FormatTrendBody(ParseTrendBody(file.body));
        if (wholeFile)
            out << file.name << '\n' << file.extraDb << '\n';
        out << body;
        return 0;
    } catch (const Error &e) {
        err << e.text() << '\n';
        return 1;
    }
}

GRAVOLTCTL_COMMAND(trend_body, "trend-body", "[--file] FILE|-", runTrendBody);
