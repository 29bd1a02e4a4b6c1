// A module property plug-in: keeps an accuracy class, the maximum load and a note per module in
// a table of its own (GVSAMPLEPROP), created by its first write when missing.

#include "SampleDialog.h"

#include "base/Cp1251.h"
#include "gravolt_plugin.h"

#include <QApplication>

namespace {

// The step the exchange of statements has reached. Opening the editor goes CheckTable, ReadValues,
// Idle; saving goes through CreateTable and Write if the table is missing, then Saved and Idle.
enum class Stage { CheckTable, ReadValues, Idle, CreateTable, Write, Saved };

struct State {
    // -1 also stands for a module not yet saved.
    int moduleId = -1;
    Stage stage = Stage::Idle;
    bool tableExists = false;
    bool loaded = false; // the values were read (or edited) for moduleId
    SampleProperties values;
    QByteArray text; // the last text handed out
};

// The entry points carry no context, so the library keeps a single state between calls.
State &state() {
    static State s;
    return s;
}

const char *hand(const QString &sql) {
    // The bytes stay in the state because the caller gets a bare pointer; the next text handed out
    // replaces them.
    state().text = cp1251::encode(sql);
    return state().text.constData();
}

QString quoted(const QString &text) {
    QString q = text;
    // Doubling the quotes keeps the text one SQL literal: O'K becomes 'O''K'.
    return '\'' + q.replace('\'', QStringLiteral("''")) + '\'';
}

QStringList fields(const char *row) {
    // "A", separator, "B", separator splits into A, B and an empty rest, which is dropped. An
    // empty row is only that rest and gives an empty list.
    QStringList values = cp1251::decode(row, qstrlen(row)).split(QChar(GRAVOLT_FIELD_SEPARATOR));
    if (!values.isEmpty())
        values.removeLast(); // every value ends with the separator
    return values;
}

QString readSql() {
    return QStringLiteral("SELECT ACCCLASS, MAXLOAD, NOTE FROM GVSAMPLEPROP WHERE IDM=%1")
        .arg(state().moduleId);
}

void takeValues(const QStringList &row) {
    // The order is that of the columns in readSql(). A missing row leaves the values as they are.
    if (row.size() >= 3)
        state().values = {row[0], row[1], row[2]};
}

} // namespace

extern "C" {

GRAVOLT_PLUGIN_EXPORT void GRAVOLT_PLUGIN_CALL SetData(int32_t moduleId) {
    State &s = state();
    // Going from -1 to a real id keeps the flag, so that what was entered for a new module is
    // written under the id it gets on saving.
    if (s.moduleId != moduleId && s.moduleId >= 0)
        s.loaded = false; // another module: its own values are read first
    s.moduleId = moduleId;
    s.stage = Stage::CheckTable;
}

GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL GetInitSQL(void) {
    switch (state().stage) {
    case Stage::CheckTable:
        return hand(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS "
                                   "WHERE RDB$RELATION_NAME = 'GVSAMPLEPROP'"));
    case Stage::ReadValues:
        // Without the table the statement is empty; its empty row then takes PutInitData to the
        // end with empty values.
        return hand(state().tableExists ? readSql() : QString());
    default:
        return hand({});
    }
}

GRAVOLT_PLUGIN_EXPORT gravolt_bool GRAVOLT_PLUGIN_CALL PutInitData(const char *row) {
    State &s = state();
    const QStringList values = fields(row ? row : "");
    // Serves both loops, opening and saving, and so moves on by the stage. 1 asks for another
    // round, 0 ends the loop.
    switch (s.stage) {
    case Stage::CheckTable:
        s.tableExists = !values.isEmpty() && values[0].toInt() > 0;
        s.stage = Stage::ReadValues;
        return 1;
    case Stage::ReadValues:
        // Cleared first, so that a module without a row doesn't show the previous one's values.
        s.values = {};
        takeValues(values);
        s.loaded = true;
        s.stage = Stage::Idle;
        return 0;
    case Stage::CreateTable:
        s.tableExists = true;
        s.stage = Stage::Write;
        return 1;
    case Stage::Saved:
        takeValues(values);
        s.stage = Stage::Idle;
        return 0;
    default:
        s.stage = Stage::Idle;
        return 0;
    }
}

GRAVOLT_PLUGIN_EXPORT void GRAVOLT_PLUGIN_CALL ShowDialog(void) {
    State &s = state();
    SampleDialog dialog(s.values, QApplication::activeWindow());
    // Cancel changes neither the values nor the loaded flag.
    if (dialog.exec() == QDialog::Accepted) {
        s.values = dialog.properties();
        s.loaded = true;
    }
}

GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL GetWriteSQL(void) {
    State &s = state();
    // Nothing was read for this module: its stored values stay as they are.
    if (!s.loaded || s.moduleId < 0) {
        s.stage = Stage::Idle;
        return hand({});
    }
    // Creating and filling the table take two rounds: PutInitData moves CreateTable on to Write,
    // and the next call gets past this test. The block looks for the table again, as it may have
    // been created since the check.
    if (s.stage != Stage::Write && !s.tableExists) {
        s.stage = Stage::CreateTable;
        return hand(QStringLiteral(
            "EXECUTE BLOCK AS BEGIN "
            "IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS "
            "WHERE RDB$RELATION_NAME = 'GVSAMPLEPROP')) THEN "
            "EXECUTE STATEMENT 'CREATE TABLE GVSAMPLEPROP (IDM INTEGER NOT NULL PRIMARY KEY, "
            "ACCCLASS VARCHAR(16), MAXLOAD DOUBLE PRECISION, NOTE VARCHAR(128))'; END"));
    }
    s.stage = Stage::Saved;
    const QString maxLoad = s.values.maxLoad.isEmpty() ? QStringLiteral("NULL") : s.values.maxLoad;
    // The three texts go into one arg() call, so that a "%3" typed in the note isn't taken for a
    // placeholder.
    return hand(QStringLiteral("UPDATE OR INSERT INTO GVSAMPLEPROP (IDM, ACCCLASS, MAXLOAD, NOTE) "
                               "VALUES (%1, %2, %3, %4) MATCHING (IDM)")
                    .arg(s.moduleId)
                    .arg(quoted(s.values.accuracyClass), maxLoad, quoted(s.values.note)));
}

GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL GetReadSQL(void) {
    // Only a written row is read back; after the creation round the statement is empty.
    return hand(state().stage == Stage::Saved ? readSql() : QString());
}

GRAVOLT_PLUGIN_EXPORT gravolt_bool GRAVOLT_PLUGIN_CALL PutReadData(const char *) { return 0; }

GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL Info(void) {
    return hand(QStringLiteral(GRAVOLT_MODULEPROP_KIND " Образец Класс точности, наибольший "
                                                       "предел и примечание весового модуля"));
}

} // extern "C"
