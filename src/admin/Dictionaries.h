#pragma once

#include "db/DataSetModel.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class DataSet;
class Tdm;

// The reference dictionaries, each a data set of the data module edited in a grid.
enum class Dictionary {
    Products,
    Brigades,
    Groups,
    GroupMembers,
    Pairs,
    ProductTags,
    ModuleAssignment,
    ExtraDatabases,
};

struct DictionarySpec {
    QString caption;
    DataSet *set = nullptr;
    QString keyField;
    QList<DataSetColumn> columns;
    bool addDelete = true;        // the add and delete actions
    QList<DataSet *> lookupLists; // opened with the window, closed after it
    std::function<void()> afterClose;
};

// What a dictionary window says when the database refuses a row; the cause goes beneath.
inline const QString kDictionaryWriteError = QStringLiteral("Ошибка записи в справочник!");

// The window caption, data set, key and grid columns of a dictionary. The module assignment
// shows the brigade column only with right 13 and the product column only with right 14.
DictionarySpec DictionarySpecOf(Dictionary dictionary, Tdm &dm);

// Opens the look-up lists and the data set and returns to the row that was current when the
// dictionary was last closed in this program run. Throws DbError.
void OpenDictionary(Dictionary dictionary, const DictionarySpec &spec);
// Remembers the current row's key, closes the data set and the look-up lists (committing their
// transactions), then runs the dictionary's after-close step (the extra databases rebuild the
// list reports and trends use). A pending edit is posted first; a failing post throws.
void CloseDictionary(Dictionary dictionary, const DictionarySpec &spec);
QVariant RememberedKey(Dictionary dictionary);

// Deletes the current row; a row still referenced is kept and the reference error shown.
bool DeleteDictionaryRow(DataSet &set);

// The extra databases' grid: the password column shows a mask for a stored password and never
// the stored value; what is typed into it is stored protected.
class ExtraDatabasesModel : public DataSetModel {
    Q_OBJECT

  public:
    ExtraDatabasesModel(DataSet &set, QList<DataSetColumn> columns, QObject *parent = nullptr);

    static QString mask() { return QStringLiteral("********"); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // The password is stored protected, longer than typed: setData checks what fits.
    int textLength(int column) const override;

  private:
    bool isPassword(const QModelIndex &index) const;
};

// "Тест подключения": connects to the row's database name as stored, with the main
// connection's parameters, and reports the outcome (a failure with the driver's cause beneath).
// False when nothing was tried (no name) or the connection failed.
bool TestExtraDatabaseConnection(Tdm &dm, const QString &alias, const QString &dbName);
