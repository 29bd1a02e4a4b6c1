#pragma once

#include "db/RowGuard.h"
#include "msc/MscList.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TdmMsc;

// The readers page without its widgets: groups, readers, their live state and discovery; the
// group membership dialog shared with the persons page.

// The groups of an entity ("reader" or "person"): id, name by name, not deleted.
QString GroupListSql(const TdmMsc &msc, const QString &entity);
// Readers of a group (0: all): id, name, readertype, idname and the four empty live cells.
QString ReaderListSql(const TdmMsc &msc, int groupId);

// Whether a group name is free among the entity's groups (not deleted), the group `exceptId`
// left out.
bool GroupNameFree(TdmMsc &msc, const QString &entity, const QString &name, int exceptId = 0);
// A reader clashes only name with name or reader name with reader name.
bool ReaderNamesFree(TdmMsc &msc, const QString &name, const QString &idname, int exceptId = 0);

struct ReaderProps {
    QString name;
    QString readertype = QStringLiteral("kestrano");
    QString idname;
};
// A new reader, linked to `groupId` when it is a real group; the new id or 0.
int AddReader(TdmMsc &msc, const ReaderProps &props, int groupId);
// Changes a reader still as `read`; false when it was changed or deleted meanwhile, or the
// database refused (the user told why).
bool UpdateReader(TdmMsc &msc, int id, const ReaderProps &read, const ReaderProps &props);
// A new group of the entity; the new id or 0.
int AddGroup(TdmMsc &msc, const QString &entity, const QString &name);

// The four tags of a reader on the data server, by their position (−1: absent).
struct ReaderTags {
    int netAddr = -1, errorFlag = -1, state = -1, svrLive = -1;
};
ReaderTags ResolveReaderTags(const QString &idname,
                             const std::function<int(const QString &name)> &tagIndex);
// "Адрес", "Состояние", "Архивация", "Связь": empty when the client is not active, "-" for an
// absent tag; "Связь" is "нет" while the client has lost its link to the data server.
std::array<QString, 4> ReaderLiveCells(const ReaderTags &tags, bool active, bool linkLost,
                                       const std::function<int(int position)> &valueAt);

// Prefixes of readers the data server has and the list lacks, in name order: a "<p>.version"
// tag of 256..511 and all of the reader's tags present.
QStringList DiscoverReaders(const QStringList &sortedNames,
                            const std::function<int(const QString &name)> &tagIndex,
                            const std::function<int(int position)> &valueAt,
                            const QSet<QString> &listedIdnames);

// The groups a member belongs to through a link table ("readergroup" with "reader_id" and
// "reader_group_id", or the person counterparts).
struct Membership {
    QString table, memberColumn, groupColumn;
    QString rows; // the table of the members and the groups alike
};
Membership MembershipOf(const QString &entity);
QSet<int> MemberGroups(TdmMsc &msc, const Membership &link, int memberId);
// Links the newly ticked groups and unlinks the cleared ones, all or nothing: only while the
// member and the groups it joins are there and its links are still `before` where they change.
// Another user's change or deletion is said (Changed, Gone); Failed when a write failed (shown).
RowWrite ApplyMembership(TdmMsc &msc, const Membership &link, int memberId, const QSet<int> &before,
                         const QSet<int> &after);

// The report of the readers (of the selected group when it is one).
QString ReaderReportSql(const TdmMsc &msc, int groupId);
