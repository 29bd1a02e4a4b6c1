/*
 * Describes each reference dictionary as a DictionarySpec and drives its window's life from that
 * description. DictionarySpecOf builds the spec, OpenDictionary opens the data sets it names, and
 * CloseDictionary posts, remembers the current key and closes them again. The remembered keys live
 * in one table for the whole program run, which is how the next opening finds its row.
 * ExtraDatabasesModel adds password handling on top of the general grid model, and
 * TestExtraDatabaseConnection tries a stored database name over a separate connection.
 */
#include "admin/Dictionaries.h"

#include "base/Dialogs.h"
#include "base/SecretBox.h"
#include "db/DataMod.h"
#include "db/Fb.h"
#include "db/RowGuard.h"
#include "db/schema/Rights.h"
#include "session/Session.h"

#include <QHash>

namespace {

// Field names go through Latin-1 and captions through UTF-8, because the captions are Cyrillic
// literals; swapping the two would garble the headings.
DataSetColumn plain(const char *field, const char *caption, bool editable = true) {
    return {QString::fromLatin1(field), QString::fromUtf8(caption), editable, {}};
}

// The column keeps the address of the list, so the list must outlive it. The displayed field is
// fixed as NAME, so a list passed here needs a NAME field besides its key.
DataSetColumn lookup(const char *field, const char *caption, DataSet &list, const char *key) {
    return {QString::fromLatin1(field), QString::fromUtf8(caption), true,
            LookupColumn{&list, QString::fromLatin1(key), QStringLiteral("NAME")}};
}

// A function-local static is created on first use and then lasts until the program ends. The keys
// of the table are the enumerator values of Dictionary cast to int.
QHash<int, QVariant> &rememberedKeys() {
    static QHash<int, QVariant> keys;
    return keys;
}

const QList<DataSetColumn> namedColumns() {
    return {plain("NAME", "Название"), plain("DESCR", "Описание"), plain("CODE", "Код")};
}

} // namespace

// The braces follow the field order of DictionarySpec: caption, set, key field, columns,
// addDelete, look-up lists, after-close step. The spec holds pointers into dm, so it must not
// outlive the data module.
DictionarySpec DictionarySpecOf(Dictionary dictionary, Tdm &dm) {
    switch (dictionary) {
    case Dictionary::Products:
        return {QStringLiteral("Продукты"),
                &dm.dsProduct,
                QStringLiteral("IDPROD"),
                namedColumns(),
                true,
                {},
                {}};
    case Dictionary::Brigades:
        return {QStringLiteral("Бригады"),
                &dm.dsBrigada,
                QStringLiteral("IDBRIG"),
                namedColumns(),
                true,
                {},
                {}};
    // The group columns need no look-up, yet dsModulesList is listed here: the GroupMembers
    // columns resolve IDM through it, and that spec does not list it. The list thus opens and
    // closes with the groups, and closing the members leaves it open.
    case Dictionary::Groups:
        return {
            QStringLiteral("Группы"), &dm.dsGroup, QStringLiteral("IDGROUP"), namedColumns(), true,
            {&dm.dsModulesList},      {}};
    case Dictionary::GroupMembers:
        return {QStringLiteral("Группы"),
                &dm.dsGroupMod,
                QStringLiteral("IDM"),
                {lookup("IDM", "Название модуля", dm.dsModulesList, "IDM")},
                true,
                {},
                {}};
    case Dictionary::Pairs:
        return {QStringLiteral("Пары"),
                &dm.dsPair,
                QStringLiteral("IDPAIR"),
                {plain("IDPAIR", "Код", false), plain("NAME", "Название"),
                 plain("DESCR", "Описание"),
                 lookup("M1", "Активная часть", dm.dsModulesList, "IDM"),
                 lookup("M2", "Реактивная", dm.dsModulesList, "IDM")},
                true,
                {&dm.dsModulesList},
                {}};
    case Dictionary::ProductTags:
        return {QStringLiteral("Теги продуктов"),
                &dm.dsProductTag,
                QStringLiteral("ID"),
                {plain("TAGNAME", "Имя тега"), lookup("IDM", "Модуль", dm.dsModulesList, "IDM"),
                 lookup("IDPROD", "Продукт", dm.dsProductList, "IDPROD")},
                true,
                {&dm.dsModulesList, &dm.dsProductList},
                {}};
    // The braces give columns a scope of its own; without them the jump to the next case would
    // cross its initialisation, which C++ forbids.
    case Dictionary::ModuleAssignment: {
        QList<DataSetColumn> columns = {plain("DESCR", "Модуль", false)};
        // Each right adds its own column: with both the grid has three columns, with neither only
        // the read-only module text. Both look-up lists are opened in any case.
        if (HasRight(Right::AssignBrigades))
            columns.append(lookup("IDBRIG", "Бригада", dm.dsBrigadaList, "IDBRIG"));
        if (HasRight(Right::AssignProducts))
            columns.append(lookup("IDPROD", "Продукт", dm.dsProductList, "IDPROD"));
        return {QStringLiteral("Назначение модулям текущих бригад и продуктов"),
                &dm.dsModProd,
                QStringLiteral("IDM"),
                columns,
                false,
                {&dm.dsBrigadaList, &dm.dsProductList},
                {}};
    }
    // DBPASS is described like any other column here; ExtraDatabasesModel recognises it by its
    // field name and does the masking and protecting.
    case Dictionary::ExtraDatabases:
        return {QStringLiteral("Настройки"),
                &dm.dsExtraDatabases,
                QStringLiteral("ID"),
                {plain("ALIASNAME", "Алиас"), plain("DESCR", "Описание"),
                 plain("DBNAME", "Строка подключения"), plain("DBUSER", "Пользователь"),
                 plain("DBPASS", "Пароль")},
                true,
                {},
                [&dm] { dm.LoadExtraDatabases(); }};
    }
    // Reached only by a value outside the enumerators. The set is null then, so such a spec must
    // not be passed to OpenDictionary or CloseDictionary.
    return {};
}

void OpenDictionary(Dictionary dictionary, const DictionarySpec &spec) {
    // Several dictionaries share these lists, so one may be open already and is then left as it
    // is.
    for (DataSet *list : spec.lookupLists)
        if (!list->isOpen())
            list->open();
    if (!spec.set->isOpen())
        spec.set->open();
    // A null key means that nothing was remembered. The outcome of locate is not checked, since
    // the remembered row may have been deleted in the meantime.
    const QVariant key = RememberedKey(dictionary);
    if (!key.isNull())
        spec.set->locate(spec.keyField, key);
}

void CloseDictionary(Dictionary dictionary, const DictionarySpec &spec) {
    // Posting comes first, so a post that throws leaves the key table untouched and the sets open,
    // with the edit still there to correct.
    if (spec.set->isEditing())
        spec.set->post();
    // The key has to be read before close, while the set still has a current row.
    rememberedKeys().insert(int(dictionary), spec.set->value(spec.keyField));
    spec.set->close();
    for (DataSet *list : spec.lookupLists)
        list->close();
    // Runs last, because the step reloads data that the closing above has just committed.
    if (spec.afterClose)
        spec.afterClose();
}

QVariant RememberedKey(Dictionary dictionary) { return rememberedKeys().value(int(dictionary)); }

bool DeleteDictionaryRow(DataSet &set) {
    // Returns false without any message when the set does not allow deleting or has no current
    // row.
    if (!set.canDelete() || set.currentRow() < 0)
        return false;
    try {
        set.remove();
    } catch (const fb::DbError &) {
        ShowReferenceError();
        return false;
    } catch (const RowConflict &e) {
        Dialogs::warning(e.text());
    }
    return true;
}

ExtraDatabasesModel::ExtraDatabasesModel(DataSet &set, QList<DataSetColumn> columns,
                                         QObject *parent)
    : DataSetModel(set, std::move(columns), parent) {}

// Goes by field name rather than position, so the columns can be reordered. The validity test must
// come first: an invalid index has column -1.
bool ExtraDatabasesModel::isPassword(const QModelIndex &index) const {
    return index.isValid() && column(index.column()).field == QLatin1String("DBPASS");
}

// For the password column an editor starts empty, the display role yields a mask, and other roles
// yield nothing. The mask has a fixed eight characters, so a stored text of 5 or of 40 characters
// looks the same and its length is not shown.
QVariant ExtraDatabasesModel::data(const QModelIndex &index, int role) const {
    if (!isPassword(index))
        return DataSetModel::data(index, role);
    if (role == Qt::EditRole)
        return QString();
    if (role != Qt::DisplayRole)
        return {};
    return DataSetModel::data(index, role).toString().isEmpty() ? QString() : mask();
}

bool ExtraDatabasesModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!isPassword(index) || role != Qt::EditRole)
        return DataSetModel::setData(index, value, role);
    const QString plain = value.toString();
    // Checked before protecting, because the protected form is longer than the typed text and
    // could overrun the column even when the typed text fits.
    if (!SecretFitsColumn(plain, dataSet().fieldLength(QStringLiteral("DBPASS")))) {
        Dialogs::warning(QStringLiteral("Пароль слишком длинный!"));
        return false;
    }
    // Covers both the protecting and the write. The error ends here in a dialog, since Qt views
    // call setData and exceptions must not travel through Qt's event handling.
    try {
        return DataSetModel::setData(index, ProtectSecret(plain), role);
    } catch (const Error &e) {
        Dialogs::error(kDictionaryWriteError, e);
        return false;
    }
}

int ExtraDatabasesModel::textLength(int index) const {
    return column(index).field == QLatin1String("DBPASS") ? 0 : DataSetModel::textLength(index);
}

bool TestExtraDatabaseConnection(Tdm &dm, const QString &alias, const QString &dbName) {
    if (dbName.trimmed().isEmpty())
        return false;
    // A copy, so changing the database name leaves the main connection's own parameters alone.
    // User, password and the rest stay those of the main connection.
    fb::ConnectParams params = dm.pFIBDb.params();
    params.database = dbName;
    try {
        fb::Database db;
        db.attach(params);
        // Still inside the try, so a failing detach is reported as a failed test too.
        db.detach();
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Соединение с базой данных ") + alias +
                           QStringLiteral(" не выполнено!"),
                       e);
        return false;
    }
    Dialogs::info(QStringLiteral("Соединение с базой данных ") + alias +
                  QStringLiteral(" выполнено успешно"));
    return true;
}
