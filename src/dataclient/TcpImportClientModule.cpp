/*
 * Mirrors the tag list and values of a Hub server through request and reply lines over the
 * holder's TCP link. Prepare() loads the list, or the cached names when the server cannot give it;
 * after that Cycle() sends waiting writes and reads values, and Reconnected() compares the list
 * with the server's again. Records are addressed by position, so both sides must agree on the
 * order of tags. Requests pass through exchange(), which closes the link on an error, and FullLoad
 * decides whether the next read asks for all values or for changes.
 */
#include "dataclient/TcpImportClientModule.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "dataclient/DroppedCommands.h"
#include "dataclient/HubWire.h"
#include "dataclient/PortHolder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

namespace {
// Far beyond any plant; keeps a corrupt count from allocating the machine away.
constexpr int64_t kMaxTags = 1 << 24;

QByteArray hex(int64_t v) { return hubwire::Hex(v); }
} // namespace

void TTcpImportClientModule::LoadSettings(const IniFile &ini, const QString &section) {
    TBaseModule::LoadSettings(ini, section);
    TagFilterStr = ini.readString(section, QStringLiteral("TagFilterStr"), TagFilterStr);
    ReadOnly = ini.readBool(section, QStringLiteral("ReadOnly"), ReadOnly);
}

void TTcpImportClientModule::SaveSettings(IniFile &ini, const QString &section) const {
    TBaseModule::SaveSettings(ini, section);
    ini.writeString(section, QStringLiteral("TagFilterStr"), TagFilterStr);
    ini.writeBool(section, QStringLiteral("ReadOnly"), ReadOnly);
}

void TTcpImportClientModule::Prepare() {
    TBaseModule::Prepare();
    LoadTagList(false);
    clearStatus();
    if (TTcpPortHolder *tcp = tcpHolder()) {
        const QString prefix = tcp->Host + QLatin1Char('_') + QString::number(tcp->Port);
        registerStatus(prefix + QStringLiteral("_HostError"), true,
                       [tcp] { return tcp->HostError.load(); });
        registerStatus(prefix + QStringLiteral("_DataValid"), false,
                       [this] { return DataValid.load(); });
    }
    registerStatus(QStringLiteral("CrcErrorCnt"), false, [this] { return CrcErrorCnt.load(); });
    PropsNeeded = true;
}

TTcpPortHolder *TTcpImportClientModule::tcpHolder() const {
    // Null without a holder or with one that is not TCP. Code that already has a link() may use
    // the result unchecked.
    return Holder() ? Holder()->AsTcp() : nullptr;
}

TcpLink *TTcpImportClientModule::link() const {
    TTcpPortHolder *tcp = tcpHolder();
    return tcp ? tcp->Link() : nullptr;
}

bool TTcpImportClientModule::IsConnected() const { return link() != nullptr; }

// A result that is not ok has two forms: data holds the server's own text when it answered
// something else, and is empty when there was no link or the exchange broke. Callers rely on this
// to recognise a "400".
TTcpImportClientModule::Reply TTcpImportClientModule::exchange(const QByteArray &line,
                                                               const QByteArray &prefix, bool crc) {
    TcpLink *l = link();
    if (!l)
        return {};
    try {
        l->Write(line + "\r\n");
        return readReply(*l, prefix, crc);
    } catch (const Error &e) {
        // What is left of a late or endless reply would be read as the answer to the next
        // request: the link is done with.
        tcpHolder()->LinkFailed(QString::fromLatin1(line.left(line.indexOf(' '))) +
                                QStringLiteral(": ") + e.text());
        return {};
    }
}

TTcpImportClientModule::Reply
TTcpImportClientModule::readReply(TcpLink &l, const QByteArray &prefix, bool crc) {
    const qint64 deadline = SteadyMs() + tcpHolder()->ReadTimeout;
    // Never below 1 ms, so a passed deadline does not turn into a zero or negative time-out.
    const auto left = [deadline] { return int(std::max<qint64>(deadline - SteadyMs(), 1)); };
    Reply reply;
    QByteArray text = l.ReadLine(left());
    // A reply may come as several lines; what already arrived belongs to it, within one bound
    // for the whole reply.
    while (l.HasInput()) {
        if (SteadyMs() >= deadline)
            throw Error(QStringLiteral("Read timed out"));
        text += l.ReadLine(left(), TcpLink::kMaxLine - text.size());
    }
    if (text.size() < prefix.size() ||
        text.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0) {
        reply.data = text;
        return reply;
    }
    // Removes the three-digit code and the character behind it: "118 1A2B3C4D" leaves "1A2B3C4D".
    reply.data = text.mid(4);
    if (crc) {
        const std::optional<hubwire::Page> page = hubwire::SplitPage(reply.data);
        if (!page) {
            reply.data = text;
            return reply;
        }
        reply.data = page->payload;
        reply.mark = page->mark;
    }
    reply.ok = true;
    return reply;
}

int TTcpImportClientModule::LoadTagList(bool check) {
    // readAttempt() switches this off when a server answers GETCRC with "400"; each load of the
    // list makes it ask again.
    CrcCheck = true;
    int result = ListFailed;
    const bool connected = IsConnected();
    if (connected) {
        if (!requestTextsFit()) {
            // Refused before anything is sent: such text would end the request line early.
            tcpHolder()->LinkFailed(
                QStringLiteral("tag filter or extra tag name holds a control character"));
        } else {
            // Only a failure is repeated. A list found shorter or different is an answer, and a
            // link closed by exchange() ends the attempts early.
            for (int attempt = 0; attempt < Retr && result == ListFailed && IsConnected();
                 ++attempt)
                result = loadAttempt(check);
            // A list that could not be loaded over a working link is a link failure: the
            // status shows it and the next reconnection loads again.
            if (result == ListFailed && IsConnected())
                tcpHolder()->LinkFailed(QStringLiteral("tag list not loaded: ") + listError_);
        }
    }
    if (result == ListFailed) {
        // On a reconnection the records stay as they are: the views are reading them.
        if (!check) {
            readCache();
            rebuildIndex();
            publishRecords();
        }
        DataValid = FromCache;
    }
    // True also when the check found a difference: the server did answer, so Reconnected() goes on
    // checking instead of loading.
    listLoaded_ = result != ListFailed;
    if (result == ListLoaded || result == ListFailed)
        FullLoad = true;
    return result;
}

bool TTcpImportClientModule::requestTextsFit() const {
    if (!hubwire::FitsRequestLine(cp1251::encode(TagFilterStr)))
        return false;
    for (const QString &name : ExtraNames)
        if (!hubwire::FitsRequestLine(cp1251::encode(name)))
            return false;
    return true;
}

int TTcpImportClientModule::loadAttempt(bool check) {
    const QByteArray filter = cp1251::encode(TagFilterStr);
    // listError_ is set ahead of each stage, so LoadTagList() can report the one that failed.
    listError_ = QStringLiteral("the server refused the filter");
    if (!exchange("SETFILTER " + filter, "101 OK", false).ok ||
        !exchange("GETFILTER", "102 '" + filter + "'", false).ok)
        return ListFailed;
    // A server that refuses this command gets no extra names, and loading goes on without them.
    if (exchange("CLEAREXTRALIST", "112 OK", false).ok)
        for (const QString &name : ExtraNames)
            if (!exchange("ADDEXTRATAG " + cp1251::encode(name), "111 OK", false).ok)
                return ListFailed;
    listError_ = QStringLiteral("no tag count");
    const Reply created = exchange("CREATETAGLIST", "103", false);
    const std::optional<int64_t> total = hubwire::ParseHex(created.data.trimmed());
    if (!created.ok || !total || *total < 0 || *total > kMaxTags)
        return ListFailed;

    // Our list is the shorter one, as with 100 records against a reply of "103 78", which is 120
    // tags. The result is settled by the count, so no names are compared.
    if (check && TagCount() < *total) {
        DataValid = ServerChanged;
        return ListShorter;
    }
    const int count = check ? TagCount() : static_cast<int>(*total);
    QStringList names;
    if (!check)
        names.resize(count);
    listError_ = QStringLiteral("bad tag-list page");
    int i = 0;
    // Each request asks from the first position after those received: a page with positions 10, 11
    // and 13 makes the next request start at 14. When loading, a position left out keeps an empty
    // name. An empty page ends the loop early.
    while (i < count) {
        const Reply reply = exchange("GETTAGLIST " + hex(i), "104", true);
        if (!reply.ok)
            return ListFailed;
        hubwire::PageReader page(reply.data);
        if (page.Failed())
            return ListFailed;
        if (page.Count() == 0)
            break;
        int64_t p = 0;
        QByteArrayView item;
        int next = i;
        while (page.Next(p, item)) {
            // Positions run on from where this request asked, within the list.
            if (p < next || p >= count)
                return ListFailed;
            const QString name = cp1251::decode(item.toByteArray());
            if (!check) {
                names[int(p)] = name;
            } else if (name.compare(Record(int(p)).Name, Qt::CaseInsensitive) != 0 ||
                       Record(int(p)).IdText != QString::fromLatin1(hubwire::Hex4(uint16_t(p)))) {
                DataValid = ServerChanged;
                return ListDiffers;
            }
            next = int(p) + 1;
        }
        if (page.Failed())
            return ListFailed;
        i = next;
    }
    // Records change only after the last page, so a failed attempt leaves the old ones whole.
    // Publishing comes last, because TagIndex() and SortedNames() take a TagCount() of 0 as a sign
    // that the index may not be ready.
    if (!check) {
        setRecords(names);
        rebuildIndex();
        publishRecords();
    }
    writeCache();
    DataValid = FromServer;
    return ListLoaded;
}

void TTcpImportClientModule::setRecords(const QStringList &names) {
    setRecordCount(int(names.size()));
    tagNames_ = names;
    for (int p = 0; p < names.size(); ++p) {
        TWorkRec &r = rec(p);
        r.IdText = QString::fromLatin1(hubwire::Hex4(static_cast<uint16_t>(p)));
        r.Name = names.at(p);
    }
}

QString TTcpImportClientModule::CacheFileName() const {
    return QDir(CacheFolder)
        .filePath(QStringLiteral("ImportClient_") + Name + QStringLiteral(".dat"));
}

void TTcpImportClientModule::writeCache() const {
    QDir().mkpath(CacheFolder);
    // One count line, then two lines per tag, both with the name; readCache() counts on this
    // spacing.
    QByteArray text = QByteArray::number(records_.size()) + "\r\n";
    for (const TWorkRec &r : records_) {
        const QByteArray name = cp1251::encode(r.Name);
        text += name + "\r\n" + name + "\r\n";
    }
    QFile file(CacheFileName());
    // A cache that cannot be written only costs the names on the next start without server.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

bool TTcpImportClientModule::readCache() {
    QFile file(CacheFileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    bool ok = false;
    const qsizetype count = lines.value(0).trimmed().toLongLong(&ok);
    QStringList names;
    for (qsizetype p = 0; ok && p < count && 1 + 2 * p < lines.size(); ++p) {
        QByteArray name = lines.at(1 + 2 * p);
        // Only the line end is cut; trimming would change names with outer blanks.
        if (name.endsWith('\r'))
            name.chop(1);
        names.append(cp1251::decode(name));
    }
    setRecords(names);
    return true;
}

void TTcpImportClientModule::rebuildIndex() {
    nameIndex_.clear();
    for (size_t p = 0; p < records_.size(); ++p)
        nameIndex_.emplace_back(records_[p].Name, int(p));
    const auto less = [](const std::pair<QString, int> &a, const std::pair<QString, int> &b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    };
    // Stable, so that of names equal but for letter case the lowest position comes first, and it
    // is the one unique() keeps: Pump at 4 and PUMP at 9 leave one entry, 4.
    std::stable_sort(nameIndex_.begin(), nameIndex_.end(), less);
    nameIndex_.erase(std::unique(nameIndex_.begin(), nameIndex_.end(),
                                 [](const auto &a, const auto &b) {
                                     return QString::compare(a.first, b.first,
                                                             Qt::CaseInsensitive) == 0;
                                 }),
                     nameIndex_.end());
}

int TTcpImportClientModule::TagIndex(const QString &name) const {
    if (TagCount() == 0) // the index may be in the making
        return -1;
    const auto at =
        std::lower_bound(nameIndex_.begin(), nameIndex_.end(), name,
                         [](const std::pair<QString, int> &e, const QString &n) {
                             return QString::compare(e.first, n, Qt::CaseInsensitive) < 0;
                         });
    if (at == nameIndex_.end() || QString::compare(at->first, name, Qt::CaseInsensitive) != 0)
        return -1;
    return at->second;
}

QStringList TTcpImportClientModule::SortedNames() const {
    QStringList names;
    if (TagCount() == 0) // the index may be in the making
        return names;
    for (const auto &e : nameIndex_)
        names.append(e.first);
    return names;
}

// Stops at the first refusal or error. What was confirmed before it is done already, while the
// failed one is not marked done, and the next attempt goes through the list again from position 0.
bool TTcpImportClientModule::sendWrites() {
    for (int i = 0; i < TagCount(); ++i) {
        int32_t value;
        uint32_t gen;
        if (takeWrite(i, value, gen)) {
            if (!exchange("WNM " + hubwire::WithCrc(hubwire::WriteText(i, value)), "109 !", false)
                     .ok)
                return false;
            // gen is the one takeWrite() gave along with the value sent, so the confirmation names
            // that very write.
            doneWrite(i, gen);
        }
        uint8_t flag;
        // Flags go out only for tags whose property, read by GETPROPS, is 1.
        if (Record(i).Props == 1 && takeFlag(i, flag, gen)) {
            if (!exchange("SETFLAG " + hubwire::WithCrc(hubwire::FlagText(i, flag)), "117 !", false)
                     .ok)
                return false;
            doneFlag(i, gen);
        }
    }
    return true;
}

void TTcpImportClientModule::Cycle() {
    if (!Enable)
        return;
    if (Emmu) {
        Emulate();
        return;
    }
    const qint64 start = SteadyMs();
    bool writeError = false;
    bool readError = false;
    if (!IsConnected()) {
        FullLoad = true;
        readError = true;
    } else {
        // Writes go before the reads, and a failed write does not keep the reads from being tried.
        if (!ReadOnly)
            for (int attempt = 0; attempt < Retr; ++attempt) {
                writeError = !sendWrites();
                if (!writeError)
                    break;
            }
        // ReadValues() returns true on failure, so the request stays set until it has worked once.
        if (PropsNeeded)
            PropsNeeded = ReadValues("GETPROPS ", "116");
        readError = FullLoad ? ReadValues("GETALL ", "106") : ReadValues("GETCHG ", "107");
    }
    // The count leaves -1 at the first cycle that gets this far, so a first failed cycle counts as
    // 1 and not 0.
    if (ErrorCount == -1)
        ErrorCount = 0;
    ErrorFlag = writeError || readError;
    if (ErrorFlag)
        ++ErrorCount;
    TimePeriod = static_cast<int>(SteadyMs() - start);
    UpdateStatus();
    ++CycleCount;
}

bool TTcpImportClientModule::ReadValues(const QByteArray &command, const QByteArray &code) {
    // The blank belongs to the command: the position follows it directly, and this comparison
    // needs it too.
    const bool values = command != "GETPROPS ";
    for (int attempt = 0; attempt < Retr; ++attempt)
        if (readAttempt(command, code, values))
            return false;
    return true;
}

bool TTcpImportClientModule::readAttempt(const QByteArray &command, const QByteArray &code,
                                         bool values) {
    if (values) {
        if (!exchange("FIXALL", "105", false).ok)
            return false;
        if (CrcCheck) {
            const Reply crc = exchange("GETCRC", "118", false);
            // Without a checksum the text is emptied, so the comparison at the end fails and asks
            // for a full load, unless the server answered "400" and checking is off.
            ServerCrc = crc.ok ? crc.data : QByteArray();
            if (!crc.ok && crc.data.startsWith("400"))
                CrcCheck = false;
        }
    }
    const int count = TagCount();
    int64_t j = 0;
    for (;;) {
        const int64_t start = j;
        const Reply reply = exchange(command + hex(j), code, true);
        // "400": the server does not know the command; nothing more to read, and that is fine.
        if (!reply.ok)
            return reply.data.startsWith("400");
        hubwire::PageReader page(reply.data);
        if (page.Failed())
            return false;
        if (page.Count() == 0)
            break;
        int64_t p = 0;
        int32_t v = 0;
        while (page.NextValue(p, v)) {
            // A position past the list is ignored and does not move the index on.
            j = p;
            if (j >= count)
                continue;
            // Properties keep only the low byte: 257 is stored as 1.
            if (values)
                rec(static_cast<int>(j)).Value.store(v, std::memory_order_relaxed);
            else
                rec(static_cast<int>(j)).Props.store(uint8_t(v & 0xFF), std::memory_order_relaxed);
            // One past the position just stored: if a page ends with 49, the next one is asked
            // from 50.
            ++j;
        }
        if (page.Failed())
            return false;
        if (reply.mark != '~' || j >= count)
            break;
        // A page that does not move the index on would be asked for again and again.
        if (j <= start)
            return false;
    }
    if (values) {
        FullLoad = false;
        // A mismatch is no read error: the attempt still succeeds, the miss is counted and the
        // next cycle over the link sends GETALL instead of GETCHG.
        if (CrcCheck && valueChecksum() != ServerCrc) {
            FullLoad = true;
            ++CrcErrorCnt;
        }
    }
    return true;
}

QByteArray TTcpImportClientModule::valueChecksum() const {
    const int count = TagCount();
    QByteArray high(count, '\0');
    QByteArray low(count, '\0');
    char *h = high.data();
    char *l = low.data();
    // Splits each value for two CRCs, one over the second-lowest bytes of all tags and one over
    // the lowest: 0x12345 puts 0x23 in high and 0x45 in low. Bits above the low 16 take no part.
    for (int p = 0; p < count; ++p) {
        const int32_t v = Record(p).Value.load(std::memory_order_relaxed);
        h[p] = static_cast<char>((v >> 8) & 0xFF);
        l[p] = static_cast<char>(v & 0xFF);
    }
    return hubwire::Hex4(hubwire::Crc16(high)) + hubwire::Hex4(hubwire::Crc16(low));
}

void TTcpImportClientModule::Reconnected() {
    // Commands still waiting from before the reconnection are dropped, not sent late.
    LogDroppedCommands(DropPendingWrites());
    // A list never loaded from the server loads now, unless views already read names from the
    // cache file: those records stay and are checked against the server's list.
    const int result = LoadTagList(listLoaded_ || TagCount() > 0);
    // The old values were read under a list that no longer matches, so each is overwritten with
    // -1.
    if (result == ListShorter || result == ListDiffers)
        for (int p = 0; p < TagCount(); ++p)
            rec(p).Value = -1;
    // Makes the next Cycle() ask for all values, since changes alone would not refill the records.
    FullLoad = true;
}
