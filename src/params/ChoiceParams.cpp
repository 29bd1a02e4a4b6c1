/*
 * Fills the list-type parameters and turns the chosen index into a value. Each SetupKind takes its
 * tokens, loads the entries and then restores the saved index, which must come last because
 * setIndex checks it against the loaded items. The query-backed kinds keep a second list parallel
 * to items_, and GetValue looks the index up there.
 */
#include "params/ParamKinds.h"

#include "base/Errors.h"
#include "base/IniFile.h"
#include "db/DataMod.h"
#include "db/ReadQuery.h"
#include "session/Session.h"

// A missing entry reads as -1, no choice. A saved index that no longer fits is dropped too: 4 with
// three items becomes -1.
void ChoiceParam::restoreIndex(const IniFile &state) {
    setIndex(state.readInteger(keyword(), name(), -1));
}

void ChoiceParam::takeLabelTokens() {
    if (const auto t = take(QStringLiteral("LABEL")))
        label_.label = t->text;
    label_.autoUpdate = takeFlag(QStringLiteral("AUTOUPDATE"));
}

void ChoiceParam::WriteState(IniFile &state) const {
    state.writeInteger(keyword(), name(), index_);
}

void ModuleParam::SetupKind(const IniFile &state) {
    items_.clear();
    ids_.clear();
    try {
        // Both lists grow by one per row, so an index into items_ is also the index of its id in
        // ids_.
        ReadQuery(dm().Query,
                  QStringLiteral("SELECT M.IDM, M.DESCR FROM MODULES M, USERMDL U "
                                 "WHERE M.IDM=U.IDM AND U.IDUSER=%1")
                      .arg(session().CurrentUserId),
                  [this](fb::Statement &q) {
                      ids_ << q.value(0).toInt();
                      items_ << q.value(1).toString();
                  });
    } catch (const Error &) {
        // The user then picks from an empty list; the value stays "0".
        items_.clear();
        ids_.clear();
    }
    restoreIndex(state);
    takeLabelTokens();
}

QString ModuleParam::GetValue() const {
    return index_ >= 0 && index_ < ids_.size() ? QString::number(ids_[index_])
                                               : QStringLiteral("0");
}

void ComboboxParam::SetupKind(const IniFile &state) {
    takeLabelTokens();
    items_.clear();
    // Each take removes the token it returns, which ends the loop and keeps the items in the order
    // they are taken.
    while (const auto item = take(QStringLiteral("ADD")))
        items_ << item->text;
    restoreIndex(state);
}

void SqlComboboxParam::SetupKind(const IniFile &state) {
    if (const auto t = take(QStringLiteral("RESULT")))
        result_ = t->text.toUpper();
    if (const auto t = take(QStringLiteral("SQL")))
        sql_ = t->text;
    Tdm &data = dm();
    // A blank DB token counts as absent, and the query then runs on the current database of
    // data.Query.
    if (const auto db = take(QStringLiteral("DB")); db && !db->text.trimmed().isEmpty()) {
        data.ConnectExtraDatabases(db->text, false);
        data.UseExtraDatabaseForQuery(db->text);
    }
    items_.clear();
    values_.clear();
    try {
        ReadQuery(data.Query, ReplaceUserConstants(sql_), [this](fb::Statement &q) {
            items_ << q.value(0).toString();
            values_ << q.value(1).toString();
        });
    } catch (const Error &) {
        // The error entry has no partner in values_, so choosing it makes GetValue return "0".
        items_ << QStringLiteral("SQL ERROR!");
    }
    // The query object is shared, so it goes back to the main database after a caught query error
    // as well.
    data.UseMainDatabaseForQuery();
    restoreIndex(state);
    takeLabelTokens();
}

// With text "Pump" and value "7", ID gives "7", TEXT gives "Pump", and any other RESULT, such as
// BOTH, gives "7;Pump".
QString SqlComboboxParam::GetValue() const {
    if (index_ < 0 || index_ >= values_.size())
        return QStringLiteral("0");
    if (result_ == QLatin1String("ID"))
        return values_[index_];
    if (result_ == QLatin1String("TEXT"))
        return items_[index_];
    return values_[index_] + u';' + items_[index_];
}
