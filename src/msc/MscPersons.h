#pragma once

#include "msc/MscList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>

class TdmMsc;

// The persons page without its widgets: persons, their cards and the unbound cards.

// Persons of a group (0: all): id, name by name, not deleted.
QString PersonListSql(const TdmMsc &msc, int groupId);
// The cards of a person: id, code by code, not deleted.
QString CardListSql(const TdmMsc &msc, int personId);
// The person report: every person with the names of its groups and the codes of its cards.
QString PersonReportSql(const TdmMsc &msc);

bool PersonNameFree(TdmMsc &msc, const QString &name, int exceptId = 0);

bool CardCodeFree(TdmMsc &msc, const QString &code);

// A new person, linked to `groupId` when it is a real group; the new id or 0.
int AddPerson(TdmMsc &msc, const QString &name, int groupId);
// A new card bound to the person, added at `now`; the new id, or 0 when the database refused
// or the person is gone (the user told why).
int AddCard(TdmMsc &msc, int personId, const QString &code, const QDateTime &now);
// Takes a card from its owner `personId` as shown; it stays in the schema, unbound since `now`.
// False when another user bound the card elsewhere or deleted it meanwhile (the user told so) or
// the database refused.
bool UnbindCard(TdmMsc &msc, int cardId, int personId, const QDateTime &now);

// Marks every unbound card deleted, in one transaction; false when the database refused (the
// error shown, nothing changed).
bool RemoveUnboundCards(TdmMsc &msc);

// The cards a person holds, for the question before deleting the person.
int HeldCardCount(TdmMsc &msc, int personId);
// Deletes a person and, in the same transaction, unbinds the person's cards as of `now`: they
// go back among the unbound cards, to be bound to someone else or removed, as "- кар" leaves
// them. False when the database refused (the error shown, nothing changed); a person another
// user deleted before is said to be gone (true: gone as asked).
bool DeletePerson(TdmMsc &msc, int personId, const QDateTime &now);
// The question before deleting a person; it says that the held cards will be unbound.
QString DeletePersonQuestion(const QString &name, int heldCards);

// An unbound card of the bind dialog.
struct UnboundCard {
    int id = 0;
    QDateTime created;
    QString code;
    QVariant owner; // as listed: none, or a person no longer there
};
// Unbound cards not deleted, newest first. A card whose owner is no longer there counts as
// unbound: deleting a person once left cards pointing nowhere, shown in no list while their
// codes were still taken.
QList<UnboundCard> ReadUnboundCards(TdmMsc &msc);
// Gives a card, as listed unbound, to a person. False when the card or the person is gone, or
// another user bound the card meanwhile (the user told so), or the database refused.
bool BindCard(TdmMsc &msc, const UnboundCard &card, int personId);

// The three comma-separated numbers of a card code; a missing or unreadable part is 0.
std::array<qint64, 3> CardCodeParts(const QString &code);
// The bind dialog's sort: 0 by date, 1 by all three parts, 2 by the last two.
int NextCardSortMode(int mode, int clickedColumn);
// The number cell in a sort mode: all three parts in mode 1, the last two otherwise.
QString CardNumberText(const QString &code, int mode);
// Whether card a goes before card b in the sort mode (mode 0 compares `dateText`s).
bool CardLess(const QString &dateTextA, const QString &codeA, const QString &dateTextB,
              const QString &codeB, int mode);
