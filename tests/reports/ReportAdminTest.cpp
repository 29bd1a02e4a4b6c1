// Report administration rows against the demo plant: saving properties, names with quotes,
// deleting, finding by name.
#include "tests/params/PlantSession.h"

#include "reports/ReportAdmin.h"
#include "tests/support/QueryRows.h"

namespace {

// Keeps the base class's SetUp, so the functions under test run in this process on the session's
// own connection, while scalarElsewhere and executeElsewhere check and change the rows from
// outside it.
class ReportAdmin : public PlantSessionTest {
  protected:
    static QDateTime updated(int idrep) {
        return scalarElsewhere("SELECT DTUPDATE FROM REPORTS WHERE IDREP=?", {idrep}).toDateTime();
    }
};

TEST_F(ReportAdmin, SavingUnchangedPropertiesRenewsTheStamp) {
    // An idrep of 0 means a row not stored yet. StoreReportProperties writes the new id back into
    // props, and the statements below rely on it.
    ReportProperties props{0, "Администрирование\\Без изменений", "", "EDIT A\r\n"};
    ASSERT_EQ(StoreReportProperties(props), RowWrite::Written);
    // The stamp is moved back to 2020, so its renewal shows without waiting for the clock to
    // advance. The check below asks for more than a year's difference.
    const QDateTime old(QDate(2020, 5, 1), QTime(10, 0));
    executeElsewhere("UPDATE REPORTS SET DTUPDATE=? WHERE IDREP=?", {old, props.idrep});

    ReportProperties again = ReadReportPropertiesOf(props.idrep);
    ASSERT_EQ(StoreReportProperties(again), RowWrite::Written);
    // An unchanged id shows that the second save updated the row and did not insert another.
    EXPECT_EQ(again.idrep, props.idrep);
    EXPECT_GT(updated(props.idrep), old.addYears(1));
    EXPECT_EQ(ReadReportPropertiesOf(props.idrep).paramList, "EDIT A\r\n");
}

TEST_F(ReportAdmin, NameWithAnApostropheIsStoredAndListedUnchanged) {
    // Spaces around the name and the extra database are cut off before storing, and props.name
    // itself is changed too. The apostrophes inside must come through as typed.
    ReportProperties props{0, "  Цех 'Север'\\O'Brien's  ", " ARC ", ""};
    ASSERT_EQ(StoreReportProperties(props), RowWrite::Written);
    EXPECT_EQ(props.name, "Цех 'Север'\\O'Brien's");
    EXPECT_EQ(QueryRows(data->pFIBDb, "SELECT NAME, EXTRADB FROM REPORTS WHERE IDREP=?",
                        {props.idrep}, {}),
              QStringList({"Цех 'Север'\\O'Brien's|ARC"}));
    const QList<ReportListRow> list = ReadReportAdminList();
    const ReportListRow *row = FindReportByName(list, "Цех 'Север'\\O'Brien's");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->props.idrep, props.idrep);
}

TEST_F(ReportAdmin, EmptyNameSavesNothing) {
    // Two spaces trim to an empty name. The save then fails without a message, leaves idrep at 0
    // and adds no row.
    ReportProperties props{0, "  ", "", ""};
    const int before = scalarElsewhere("SELECT COUNT(*) FROM REPORTS").toInt();
    EXPECT_EQ(StoreReportProperties(props), RowWrite::Failed);
    EXPECT_EQ(props.idrep, 0);
    EXPECT_EQ(scalarElsewhere("SELECT COUNT(*) FROM REPORTS").toInt(), before);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(ReportAdmin, ListIsSortedIgnoringCaseAndDeleteRemovesTheRow) {
    // The names are stored out of order and in mixed case. Sorted by character code, яя\C would
    // come before яя\b, as C is 67 and b is 98; ignoring case, the order is a, b, C.
    for (const char *name : {"яя\\b", "ЯЯ\\a", "яя\\C"}) {
        ReportProperties props{0, name, "", ""};
        ASSERT_EQ(StoreReportProperties(props), RowWrite::Written);
    }
    QStringList names;
    // The demo plant has reports of its own, so only the rows this test added are compared.
    for (const ReportListRow &row : ReadReportAdminList())
        if (row.props.name.startsWith("яя", Qt::CaseInsensitive))
            names << row.props.name;
    EXPECT_EQ(names, QStringList({"ЯЯ\\a", "яя\\b", "яя\\C"}));
    const QList<ReportListRow> list = ReadReportAdminList();
    DeleteReport(FindReportByName(list, "яя\\b")->props.idrep);
    EXPECT_EQ(FindReportByName(ReadReportAdminList(), "яя\\b"), nullptr);
    // An unknown id throws, so a caller can't mistake it for a report with empty properties.
    EXPECT_THROW(ReadReportPropertiesOf(987654), Error);
}

} // namespace
