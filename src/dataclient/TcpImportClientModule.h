#pragma once

#include "dataclient/BaseModule.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <vector>

class TTcpPortHolder;
class TcpLink;

// The Hub client module: loads the tag list matching TagFilterStr, polls changed values and
// sends the writes and flags requested through its records.
class TTcpImportClientModule : public TBaseModule {
  public:
    // LoadTagList results.
    enum { ListLoaded = 0, ListShorter = 1, ListDiffers = 2, ListFailed = 255 };
    // DataValid values.
    enum { FromServer = 0, FromCache = 1, ServerChanged = 2 };

    void Cycle() override;
    void LoadSettings(const IniFile &ini, const QString &section) override;
    void Prepare() override;
    void SaveSettings(IniFile &ini, const QString &section) const override;
    QString TagFullName(int i) const override { return Record(i).Name; }
    QString TypeName() const override { return QStringLiteral("ImportClient"); }
    QString ClassName() const override { return QStringLiteral("TTcpImportClientModule"); }

    bool IsConnected() const;
    int LoadTagList(bool check);
    // True on failure.
    bool ReadValues(const QByteArray &command, const QByteArray &code);
    // Position of a name (case-insensitive; the first of repeated names), or -1.
    int TagIndex(const QString &name) const;
    // Names in name order, for views that list them.
    QStringList SortedNames() const;
    // The worker found the link again: check (or load) the list and poll everything afresh.
    void Reconnected() override;
    QString CacheFileName() const;

    QString TagFilterStr = QStringLiteral("*");
    bool ReadOnly = false;
    QString CacheFolder = QStringLiteral("."); // where the tag-list cache file lives
    std::atomic<int> DataValid{FromCache};
    std::atomic<int> CrcErrorCnt{0};
    QStringList ExtraNames;

    // Worker state, exposed for status and tests.
    std::atomic<bool> FullLoad{true};
    bool PropsNeeded = true;
    std::atomic<bool> CrcCheck{true};
    QByteArray ServerCrc;

  private:
    struct Reply {
        bool ok = false;
        QByteArray data; // the data, or the whole text of a failed reply
        char mark = '=';
    };
    TTcpPortHolder *tcpHolder() const;
    TcpLink *link() const;
    bool requestTextsFit() const;
    Reply exchange(const QByteArray &line, const QByteArray &prefix, bool crc);
    Reply readReply(TcpLink &link, const QByteArray &prefix, bool crc);
    int loadAttempt(bool check);
    bool readAttempt(const QByteArray &command, const QByteArray &code, bool values);
    bool sendWrites();
    void setRecords(const QStringList &names);
    void rebuildIndex();
    void writeCache() const;
    bool readCache();
    QByteArray valueChecksum() const;

    QStringList tagNames_;
    bool listLoaded_ = false; // the records hold a list the server sent
    QString listError_;       // what the last list-load attempt failed at
    std::vector<std::pair<QString, int>> nameIndex_;
};
