/*
 * Answers a line-based tag protocol from the values in the tag store. A client sets a filter and
 * extra names, builds its list with CREATETAGLIST, freezes the values with FIXALL and then fetches
 * them in pages; these requests and writes name a tag by its position in that list. The list, the
 * frozen values and the record of what was sent live in a Session per connection, so one client's
 * paging does not disturb another's. The faults_ settings spoil or refuse chosen replies on
 * purpose.
 */
#include "plantsim/HubServer.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "dataclient/HubWire.h"

#include <QRegularExpression>

namespace {
using hubwire::Hex;

bool isCommandTag(const QString &name) {
    return name.endsWith(QLatin1String(".SetCmd"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".Cmd"), Qt::CaseInsensitive);
}
} // namespace

// Turns the wildcard patterns into one regular expression: "Mill*;T?" becomes ^(?:Mill.*|T.)$.
// Other characters are escaped and match themselves.
HubFilter::HubFilter(const QString &filter) {
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList alternatives;
    for (const QString &pattern : filter.split(separators, Qt::SkipEmptyParts)) {
        QString re;
        for (const QChar c : pattern.trimmed())
            re += c == QLatin1Char('*')   ? QStringLiteral(".*")
                  : c == QLatin1Char('?') ? QStringLiteral(".")
                                          : QRegularExpression::escape(QString(c));
        alternatives.append(re);
    }
    // The group makes both anchors hold for the whole list; without it ^ would bind to the first
    // alternative and $ to the last.
    re_ = QRegularExpression(QStringLiteral("^(?:") + alternatives.join(QLatin1Char('|')) +
                                 QStringLiteral(")$"),
                             QRegularExpression::CaseInsensitiveOption);
}

struct HubServer::Session {
    QString filter = QStringLiteral("*");
    QStringList extra;
    QStringList names;          // the list of CREATETAGLIST, by position
    std::vector<int> positions; // where the names stand in the store, as of listVersion
    uint64_t listVersion = ~uint64_t(0);
    std::vector<int32_t> fixed; // values frozen by FIXALL
    std::vector<int32_t> last;  // values the client was last sent
    qsizetype changedLeft = 0;  // fixed values that differ from last
    int requests = 0;
};

void HubServer::Serve(TcpLink &link) {
    link.Write(QByteArray("HubSvrTcp data server emulator\r\n") + hubwire::kGreeting + "\r\n");
    Session s;
    while (!Stopping()) {
        QByteArray line;
        try {
            line = link.ReadLine(1000);
        } catch (const Error &) {
            // ReadLine also throws when no line came in time, so a link still open means an idle
            // client, not a lost one.
            if (!link.IsOpen())
                return;
            continue; // idle: look at the stop switch again
        }
        Received(line.size() + 2);
        if (!BeforeAnswer(s.requests))
            return;
        Send(link, answer(s, line.trimmed()) + "\r\n");
    }
}

QByteArray HubServer::paged(const QByteArray &code, const QByteArray &payload, bool last) {
    QByteArray data = hubwire::PageData(payload, last);
    // fetch_sub returns the count before it: 1 spoils this reply and leaves 0, while 0 becomes -1,
    // which the else branch puts back.
    if (faults_.corruptCrcReplies.fetch_sub(1) > 0)
        data += '0'; // the CRC text now names another number
    else
        faults_.corruptCrcReplies.fetch_add(1);
    return code + ' ' + data;
}

QByteArray HubServer::answer(Session &s, const QByteArray &line) {
    const qsizetype blank = line.indexOf(' ');
    const QByteArray command = (blank < 0 ? line : line.left(blank)).toUpper();
    const QByteArray arg = blank < 0 ? QByteArray() : line.mid(blank + 1);
    const int from = static_cast<int>(hubwire::ParseHex(arg.trimmed()).value_or(0));

    if (command == "SETFILTER") {
        s.filter = cp1251::decode(arg);
        return "101 OK";
    }
    if (command == "GETFILTER")
        return "102 '" + cp1251::encode(s.filter) + "'";
    if (command == "CLEAREXTRALIST") {
        s.extra.clear();
        return "112 OK";
    }
    if (command == "ADDEXTRATAG") {
        s.extra.append(cp1251::decode(arg));
        return "111 OK";
    }
    if (command == "CREATETAGLIST") {
        s.names.clear();
        const HubFilter filter(s.filter);
        for (const TagStore::Tag &t : store_.Snapshot())
            if (filter.Matches(t.name) || s.extra.contains(t.name, Qt::CaseInsensitive))
                s.names.append(t.name);
        s.fixed.assign(static_cast<size_t>(s.names.size()), 0);
        // Starting from zeros, the first GETCHG after FIXALL sends just the values that are not 0.
        s.last.assign(static_cast<size_t>(s.names.size()), 0);
        s.changedLeft = 0;
        // The positions belong to the old names; this version makes FIXALL look the new ones up.
        s.listVersion = ~uint64_t(0);
        return "103 " + Hex(s.names.size());
    }
    if (command == "GETTAGLIST") {
        // A start past the end gives an empty page marked as the last.
        const int n = std::clamp<int>(static_cast<int>(s.names.size()) - from, 0, ListPageSize);
        QList<QByteArray> names;
        for (int k = 0; k < n; ++k)
            names.append(cp1251::encode(s.names.at(from + k)));
        return paged("104", hubwire::TagListPayload(from, names), from + n >= s.names.size());
    }
    // When ValuesAt refuses the list version, the positions are fetched anew and the read is tried
    // again; a loop, since the list can change between the two calls.
    if (command == "FIXALL") {
        // The names are looked up again only when the store's list changed.
        while (!store_.ValuesAt(s.positions, s.listVersion, s.fixed))
            s.listVersion = store_.Positions(s.names, s.positions);
        s.changedLeft = 0;
        for (size_t p = 0; p < s.fixed.size(); ++p)
            s.changedLeft += s.fixed[p] != s.last[p];
        return "105 OK";
    }
    if (command == "GETCRC") {
        if (faults_.crcUnknown)
            return "400 Unknown command";
        QByteArray high(qsizetype(s.fixed.size()), '\0'), low(qsizetype(s.fixed.size()), '\0');
        // One checksum covers bits 8 to 15 of the values, the other bits 0 to 7: 0x1234 puts 0x12
        // into high and 0x34 into low.
        for (size_t p = 0; p < s.fixed.size(); ++p) {
            high[qsizetype(p)] = static_cast<char>((s.fixed[p] >> 8) & 0xFF);
            low[qsizetype(p)] = static_cast<char>(s.fixed[p] & 0xFF);
        }
        return "118 " + hubwire::Hex4(hubwire::Crc16(high)) + hubwire::Hex4(hubwire::Crc16(low));
    }
    if (command == "GETALL" || command == "GETCHG" || command == "GETPROPS") {
        const bool changes = command == "GETCHG";
        std::vector<std::pair<int, int32_t>> values;
        int p = std::max(from, 0);
        // Unchanged values take no room in a GETCHG page, so it can run over more positions than
        // ValuePageSize.
        for (; p < static_cast<int>(s.fixed.size()) && int(values.size()) < ValuePageSize; ++p) {
            const size_t i = static_cast<size_t>(p);
            if (command == "GETPROPS") {
                values.emplace_back(p, isCommandTag(s.names.at(p)) ? 1 : 0);
            } else if (!changes || s.fixed[i] != s.last[i]) {
                values.emplace_back(p, s.fixed[i]);
                // Has to precede the update of last, after which the two are equal. A value counts
                // as sent once it is put in a page, and later GETCHG requests leave it out until a
                // FIXALL finds it changed again.
                s.changedLeft -= s.fixed[i] != s.last[i];
                s.last[i] = s.fixed[i];
            }
        }
        // GETCHG is finished when no change is left in the whole list, wherever the scan stopped;
        // the other two finish at the list's end.
        const bool last = changes ? s.changedLeft == 0 : p >= static_cast<int>(s.fixed.size());
        const QByteArray code = command == "GETALL" ? "106" : changes ? "107" : "116";
        return paged(code, hubwire::ValuePagePayload(values), last);
    }
    if (command == "WNM" || command == "SETFLAG") {
        // The CRC stands after the last blank and covers the text before it: for position 26 and
        // value 100 that text is "1A 64".
        const qsizetype crcAt = arg.lastIndexOf(' ');
        const QByteArray text = arg.left(crcAt);
        const QList<QByteArray> fields = text.split(' ');
        const auto crc = hubwire::ParseHex(arg.mid(crcAt + 1));
        const auto index = hubwire::ParseHex(fields.value(0));
        const auto value = hubwire::ParseHex(fields.value(1));
        if (crcAt < 0 || fields.size() != 2 || !crc || *crc != hubwire::Crc16(text) || !index ||
            !value || *index < 0 || *index >= s.names.size())
            return "401 Bad request";
        if (command == "WNM") {
            store_.Write(s.names.at(static_cast<int>(*index)), static_cast<int32_t>(*value));
            return "109 !";
        }
        // SETFLAG passes the same checks as WNM and is acknowledged, but changes nothing in the
        // store.
        return "117 !";
    }
    return "400 Unknown command";
}
