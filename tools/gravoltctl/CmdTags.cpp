// gravoltctl tags: what a data server publishes, read with the program's own clients.
#include "base/DelphiFormat.h"
#include "dataclient/DataClient.h"
#include "dataclient/TelqotcpClient.h"
#include "dataclient/hubTcpClient.h"
#include "gravoltctl/Command.h"

#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <thread>

namespace {

// The arguments of one run. A value of -1 in flags or period means that it was not given, and the
// client then keeps its own default.
struct Options {
    QString protocol; // "--hub" or "--telqo"
    QString host;
    int port = 0;
    QString filter, descr, authKey;
    int flags = -1, period = -1, cycles = 2, timeout = 5000;
    QStringList writes;
};

// Every option takes a value, so the loop reads pairs and a lone last argument is an error. On
// false, why holds the reason.
bool parse(const QStringList &args, Options &o, QString &why) {
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (i + 1 >= args.size()) {
            why = "missing value after " + a;
            return false;
        }
        const QString v = args.at(++i);
        bool ok = true;
        if (a == "--hub" || a == "--telqo") {
            o.protocol = a;
            // Splits at the last colon, so "a:b:3033" gives the host "a:b" and the port 3033.
            // Without a colon the host is empty and the value is refused.
            o.host = v.section(':', 0, -2);
            o.port = v.section(':', -1).toInt(&ok);
            ok = ok && !o.host.isEmpty();
        } else if (a == "--filter") {
            o.filter = v;
        } else if (a == "--descr") {
            o.descr = v;
        } else if (a == "--flags") {
            o.flags = v.toInt(&ok);
        } else if (a == "--auth-key") {
            o.authKey = v;
        } else if (a == "--period") {
            o.period = v.toInt(&ok);
        } else if (a == "--cycles") {
            o.cycles = v.toInt(&ok);
        } else if (a == "--timeout") {
            o.timeout = v.toInt(&ok);
            ok = ok && o.timeout > 0;
        } else if (a == "--write") {
            // The "=" must not come first, which would leave the name empty. An empty value, as in
            // "T=", is accepted here and judged later by the tag's type.
            ok = v.indexOf('=') > 0;
            o.writes.append(v);
        } else {
            why = "unknown option " + a;
            return false;
        }
        if (!ok) {
            why = "bad value for " + a + ": " + v;
            return false;
        }
    }
    // Tested after the loop because the server option may stand anywhere among the others. If both
    // protocols are given, the last one counts.
    if (o.protocol.isEmpty())
        why = "give --hub HOST:PORT or --telqo HOST:PORT";
    return !o.protocol.isEmpty();
}

// Hands one NAME=VALUE write to the client in the tag's own type; false with the reason when the
// tag is missing or the value does not fit it, so that nothing is written in a wrong form.
bool requestWrite(TDataClient &client, const QString &write, QString &why) {
    // Only the first "=" separates, so a text value may itself contain "=". Spaces around the name
    // and the value are dropped.
    const QString name = write.section('=', 0, 0).trimmed();
    const QString text = write.section('=', 1).trimmed();
    const int i = client.TagIndex(name);
    if (i < 0) {
        why = "no tag " + name;
        return false;
    }
    // Always returns false, so that a refusal can set the reason and leave in one statement.
    const auto bad = [&](const char *kind) {
        why = name + " takes " + kind + ", not \"" + text + '"';
        return false;
    };
    // The tag's type decides both the check and the write call. Types 1 to 4 are a switch, a
    // 32-bit integer, a 64-bit integer and a floating-point number; any other type is written as
    // text.
    switch (client.TagType(i)) {
    case 1: {
        const QString b = text.toLower();
        if (b != "on" && b != "off" && b != "1" && b != "0")
            return bad("on, off, 1 or 0");
        client.WriteBool(i, b == "on" || b == "1");
        return true;
    }
    case 2: {
        // Parsed as 64 bits and then compared with the 32-bit limits, so 2147483648 is refused
        // instead of wrapping to a negative number.
        const std::optional<qint64> v = ParseInteger(text);
        if (!v || *v < INT32_MIN || *v > INT32_MAX)
            return bad("a 32-bit integer");
        client.WriteInt(i, static_cast<int32_t>(*v));
        return true;
    }
    case 3: {
        const std::optional<qint64> v = ParseInteger(text);
        if (!v)
            return bad("an integer");
        client.WriteInt64(i, *v);
        return true;
    }
    case 4: {
        const std::optional<double> v = ParseFloat(text);
        if (!v)
            return bad("a number");
        client.WriteDouble(i, *v);
        return true;
    }
    default:
        client.WriteString(i, text);
        return true;
    }
}

// Sets up one of the two clients, waits for its first connection, hands over the writes, lets the
// cycles pass and prints all tags. From Start on, each way out calls Stop first.
int run(const QStringList &args) {
    QTextStream out(stdout), err(stderr);
    Options o;
    QString why;
    if (!parse(args, o, why)) {
        err << "gravoltctl tags: " << why << '\n';
        return 2;
    }

    // Declared before the client so that it is destroyed after it: the folder must exist as long
    // as the client may use it.
    QTemporaryDir cache; // the Hub client's tag-list cache file goes here
    std::unique_ptr<TDataClient> client;
    // These two hide the difference between the clients, whose cycle counters and error texts are
    // reached in different ways. The code after the set-up needs only them and the common base
    // class.
    std::function<int()> cycles;
    std::function<QString()> failure;
    if (o.protocol == "--hub") {
        auto hub = std::make_unique<TDataClientHubsvrtcp>();
        // The reference is kept by the lambdas below. It stays valid after the move into client,
        // because moving a unique_ptr passes on ownership without moving the object.
        ThubTcpClient &c = hub->InnerClient();
        c.Holder().Host = o.host;
        c.Holder().Port = o.port;
        // One time-out serves for both connecting and reading.
        c.Holder().ReadTimeout = o.timeout;
        c.Holder().ConnectTimeout = o.timeout;
        if (o.period >= 0)
            c.Holder().Period = o.period;
        if (!o.filter.isEmpty())
            c.Module().TagFilterStr = o.filter;
        c.Module().CacheFolder = cache.path();
        // The counter is read through load because it is an atomic, which can be read here while
        // the client is working.
        cycles = [&c] { return c.Module().CycleCount.load(); };
        failure = [&o, &c] {
            return QStringLiteral("Hub server %1:%2: %3")
                .arg(o.host)
                .arg(o.port)
                .arg(c.Holder().LastError());
        };
        client = std::move(hub);
    } else {
        auto telqo = std::make_unique<TDataClientTelqotcp>();
        TTelqotcpClient &c = telqo->InnerClient();
        c.Host = o.host;
        c.Port = o.port;
        c.Timeout = o.timeout;
        // The filter and description are passed on even when empty, while flags and period are set
        // only if given. The description, flags and key are used by this protocol alone.
        c.Filter = o.filter;
        c.Descr = o.descr;
        if (o.flags >= 0)
            c.Flags = o.flags;
        if (o.period >= 0)
            c.Period = o.period;
        // Naming a key is what turns authentication on; there is no separate option for it.
        c.Auth = !o.authKey.isEmpty();
        c.AuthKeyName = o.authKey;
        cycles = [&c] { return c.Cycles(); };
        failure = [&c] { return c.LastError(); };
        client = std::move(telqo);
    }

    client->Start();
    // The first attempt ends within the read time-outs of the greeting and the list pages.
    client->WaitStarted(10 * 60 * 1000);
    // Without a link there is no tag list to look names up in, so this comes before the writes.
    if (client->NoLink()) {
        err << "gravoltctl tags: " << failure() << '\n';
        client->Stop();
        return 1;
    }
    // The tags are looked up by name, which needs the list from the first connection. The first
    // write that is refused ends the run.
    for (const QString &w : o.writes)
        if (!requestWrite(*client, w, why)) {
            err << "gravoltctl tags: " << why << '\n';
            client->Stop();
            return 1;
        }
    // The writes go out at the start of the next cycle; N cycles after it the values are back.
    const int until = cycles() + o.cycles + 1;
    // With a count of 3 and --cycles 2 the target is 6, so the loop ends once the counter reaches
    // 6. A lost link ends it early, since the counter might then never get there.
    while (cycles() < until) {
        if (client->NoLink()) {
            err << "gravoltctl tags: " << failure() << '\n';
            client->Stop();
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One line for each tag: name, value as text, and 1 or 0 for its validity. Invalid tags are
    // printed too, so the last column must be read along with the value.
    for (int i = 0; i < client->TagCount(); ++i)
        out << client->TagName(i) << '\t' << client->GetString(i) << '\t'
            << (client->IsValid(i) ? 1 : 0) << '\n';
    out.flush();
    client->Stop();
    return 0;
}

} // namespace

GRAVOLTCTL_COMMAND(tags, "tags",
                   "(--hub HOST:PORT | --telqo HOST:PORT) [--filter TEXT] [--descr TEXT] "
                   "[--flags N] [--auth-key PEM] [--period MS] [--timeout MS] "
                   "[--write NAME=VALUE]... [--cycles N]",
                   run);
