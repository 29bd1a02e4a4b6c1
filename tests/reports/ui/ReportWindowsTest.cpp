// The report list, the property dialog and the script window against the demo plant, offscreen.
#include "tests/params/PlantSession.h"

#include "base/IniFile.h"
#include "reports/ReportAdmin.h"
#include "reports/ReportCache.h"
#include "reports/ReportHost.h"
#include "reports/ReportStorage.h"
#include "reports/scripts/ScriptFiles.h"
#include "reports/ui/ReportPropForm.h"
#include "reports/ui/ReportsForm.h"
#include "reports/ui/ScriptForm.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/WidgetTests.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Registered during static initialisation, so the application object is set up before the first
// test builds a widget. GoogleTest owns and deletes the environment; the pointer exists only to
// make the registration run.
[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new QApplicationEnvironment("test_report_admin_ui"));

// The fixture counts reports with a query of its own instead of asking the window, so each
// comparison sets what the window shows against what the database holds.
class ReportWindows : public PlantSessionTest {
  protected:
    static int reportCount() { return scalarElsewhere("SELECT COUNT(*) FROM REPORTS").toInt(); }
    static QStringList names(QTreeWidget *list) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(1);
        return out;
    }
};

// The two names share a prefix that differs only in case and starts with the last letter of the
// alphabet, which puts both at the end of the list. There the part after the backslash decides,
// again without regard to case.
TEST_F(ReportWindows, ListShowsRowsSortedAndDeletingTheLastSelectsTheOneAbove) {
    for (const char *name : {"яяя\\Первый", "ЯЯЯ\\второй"}) {
        // An id of 0 asks for a new row; the store call writes the id it got back into the
        // structure, which other tests here rely on.
        ReportProperties props{0, name, "", ""};
        ASSERT_EQ(StoreReportProperties(props), RowWrite::Written);
    }
    TReportsForm form({});
    QTreeWidget *list = form.lvReports;
    const int count = list->topLevelItemCount();
    ASSERT_EQ(count, reportCount());
    // The expected order is the window's own names sorted again, so the test holds whatever
    // reports the demo plant brings.
    QStringList sorted = names(list);
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(names(list), sorted);
    EXPECT_EQ(list->topLevelItem(count - 1)->text(1), "яяя\\Первый"); // "в" before "П"
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}\.\d\d\.\d\d - \d\d:\d\d:\d\d$)")
                    .match(list->topLevelItem(0)->text(3))
                    .hasMatch());

    list->setCurrentItem(list->topLevelItem(count - 1));
    // Answers are queued before the call, because the question is asked and answered while
    // deleteReport runs. Cancel must leave the row count as it was.
    dialogs->messageAnswers.enqueue(Dialogs::ResultCancel);
    form.deleteReport();
    EXPECT_EQ(list->topLevelItemCount(), count);

    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    form.deleteReport();
    // Both entries are the question itself, one from the cancelled attempt and one from the
    // confirmed one: a successful deletion reports nothing further.
    EXPECT_EQ(dialogs->messageTexts(), QStringList({"Удалить отчет?", "Удалить отчет?"}));
    ASSERT_EQ(list->topLevelItemCount(), count - 1);
    // With 5 rows the deleted one had index 4; 4 rows remain and the new last one, index 3,
    // becomes current.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(count - 2));
    EXPECT_EQ(list->currentItem()->text(1), "ЯЯЯ\\второй");
    EXPECT_EQ(reportCount(), count - 1);
}

// Name and extra-database fields take no more than the REPORTS columns the database declares.
// The list shows a report another workstation then changes or deletes: deleting it here says so;
// a changed report stays and the list shows it as stored, a deleted one leaves the list.
TEST_F(ReportWindows, DeletingAReportAnotherUserChangedOrDeletedSaysSo) {
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "changed");
        // The recorded messages pile up over both passes of the loop, so the second pass would
        // otherwise also see the texts of the first.
        dialogs->records.clear();
        ReportProperties props{0, "яяя\\Чужой", "", ""};
        ASSERT_EQ(StoreReportProperties(props), RowWrite::Written);
        TReportsForm form({});
        // Reloading with an id also selects that row, which deleteReport then works on.
        form.reload(props.idrep);
        ASSERT_EQ(form.selectedId(), props.idrep);
        // The order matters: the window has already read the row, so its copy is out of date by
        // the time the deletion is confirmed. Doing this before the reload would leave no conflict
        // to detect.
        executeElsewhere(deleted ? "DELETE FROM REPORTS WHERE IDREP=?"
                                 : "UPDATE REPORTS SET EXTRADB='ARC' WHERE IDREP=?",
                         {props.idrep});
        dialogs->messageAnswers.enqueue(Dialogs::ResultOk); // "Удалить отчет?"
        form.deleteReport();
        const QString said = RowConflictText(deleted ? RowWrite::Gone : RowWrite::Changed);
        EXPECT_EQ(dialogs->messageTexts(), QStringList({"Удалить отчет?", said}));
        EXPECT_EQ(
            scalarElsewhere("SELECT COUNT(*) FROM REPORTS WHERE IDREP=?", {props.idrep}).toInt(),
            deleted ? 0 : 1);
        // Column 0 holds the id as text. The exact match keeps id 1 from also finding 12.
        const QList<QTreeWidgetItem *> shown =
            form.lvReports->findItems(QString::number(props.idrep), Qt::MatchExactly, 0);
        ASSERT_EQ(shown.size(), deleted ? 0 : 1);
        if (!deleted) {
            EXPECT_EQ(shown[0]->text(2), "ARC");
            // The refused deletion left the row in the database, so it is removed here to keep it
            // out of the other tests' lists and counts.
            executeElsewhere("DELETE FROM REPORTS WHERE IDREP=?", {props.idrep});
        }
    }
}

// The limits are compared with the lengths declared in the database, so a widened column needs no
// change here. The last check rules out that the field merely kept the default limit of QLineEdit.
TEST_F(ReportWindows, FieldsTakeNoMoreThanTheirColumns) {
    TReportPropForm form(0, {}, {});
    EXPECT_EQ(form.edName->maxLength(), DeclaredLength(data->pFIBDb, "REPORTS", "NAME"));
    EXPECT_EQ(form.edExtraDb->maxLength(), DeclaredLength(data->pFIBDb, "REPORTS", "EXTRADB"));
    EXPECT_LT(form.edExtraDb->maxLength(), QLineEdit().maxLength());
}

// The designer works on a stored report, so a new one must be saved first. Declining that leaves
// the row count alone and the dialog's id at 0, meaning still unsaved.
TEST_F(ReportWindows, DesignerOnANewReportAnsweredCancelWritesNothing) {
    const int before = reportCount();
    TReportPropForm form(0, {}, {});
    form.edName->setText("Новый отчет");
    dialogs->messageAnswers.enqueue(Dialogs::ResultCancel);
    form.DesignReport();
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList({"Перед вызовом дизайнера необходимо сохранить параметры отчета "
                           "вбазе данных. Сохранить параметры отчета?"}));
    EXPECT_EQ(reportCount(), before);
    EXPECT_EQ(form.reportId(), 0);
}

TEST_F(ReportWindows, DesignerOnANewReportAnsweredOkSavesFirstAndTheSaveHandlerStores) {
    TReportPropForm form(0, {}, {});
    form.edName->setText("Дизайн\\Новый");
    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    QString designerTitle;
    // The handler is registered beforehand because DesignReport does not return until the designer
    // closes. It notes the title and rejects the dialog, which ends the modal loop.
    OnNextModal([&](QDialog *designer) {
        designerTitle = designer->windowTitle();
        designer->reject();
    });
    form.DesignReport();
    const int idrep = form.reportId();
    ASSERT_GT(idrep, 0);
    EXPECT_TRUE(designerTitle.contains("Дизайн\\Новый")) << designerTitle.toStdString();
    EXPECT_EQ(dialogs->messageTexts().size(), 1); // the question only: no load error
    // Accepting the question stores the properties alone: the row exists, but its definition stays
    // NULL until the designer saves.
    EXPECT_TRUE(scalarElsewhere("SELECT FRFILE FROM REPORTS WHERE IDREP=?", {idrep}).isNull());

    // The designer's plain save stores the definition with a new stamp and caches it.
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
    // The stamp is moved back to 2020 so that the comparison below cannot fail because two saves
    // fall within the same tick of the clock.
    executeElsewhere("UPDATE REPORTS SET DTUPDATE=? WHERE IDREP=?", {old, idrep});
    ASSERT_TRUE(form.saveDesigned(false));
    EXPECT_FALSE(scalarElsewhere("SELECT FRFILE FROM REPORTS WHERE IDREP=?", {idrep}).isNull());
    EXPECT_GT(scalarElsewhere("SELECT DTUPDATE FROM REPORTS WHERE IDREP=?", {idrep}).toDateTime(),
              old);
    EXPECT_TRUE(QFile::exists(ReportCacheFileName(idrep)));
    EXPECT_TRUE(LoadReport(idrep));
}

// Follows one report through the dialog: trimmed on saving, shown in the list by way of the
// callback, saved again without a second row, and read back by a fresh dialog. The apostrophes in
// the name would break a statement that pasted the text in unescaped.
TEST_F(ReportWindows, OkSavesTrimmedPropertiesAndTheListSelectsTheSavedRow) {
    TReportsForm list({});
    // The third argument is called with the saved id. It reloads the list and selects that row,
    // which is the link between the two windows that the expectations below depend on.
    TReportPropForm form(0, {}, [&](int idrep) { list.reload(idrep); });
    form.edName->setText("  Цех 'Север'\\Сводка  ");
    form.edExtraDb->setText(" ARC ");
    ASSERT_TRUE(form.SaveReportProperties(false));
    EXPECT_EQ(form.edName->text(), "Цех 'Север'\\Сводка");
    EXPECT_EQ(list.selectedId(), form.reportId());
    EXPECT_EQ(list.lvReports->currentItem()->text(1), "Цех 'Север'\\Сводка");
    EXPECT_EQ(list.lvReports->currentItem()->text(2), "ARC");

    // Saved again: the same row, the dialog keeps the IDREP.
    const int idrep = form.reportId();
    ASSERT_TRUE(form.SaveReportProperties(false));
    EXPECT_EQ(form.reportId(), idrep);
    TReportPropForm reopened(idrep, {}, {});
    EXPECT_EQ(reopened.edName->text(), "Цех 'Север'\\Сводка");

    // Blanks alone trim to an empty name, which is refused. With true as the argument the refusal
    // is silent, as the empty message list shows.
    form.edName->setText("   ");
    EXPECT_FALSE(form.SaveReportProperties(true));
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(ReportWindows, SaveAsOntoTheCacheFileIsRefused) {
    const QList<ReportListRow> reports = ReadReportAdminList();
    ASSERT_FALSE(reports.isEmpty());
    const int idrep = reports.first().props.idrep;
    TReportPropForm form(idrep, {}, {});
    ASSERT_TRUE(LoadReport(idrep));
    const QString cache = ReportCacheFileName(idrep);
    // The cache file is removed first, so its absence after the refused save proves that nothing
    // was written there.
    QFile::remove(cache);
    // Upper case and surrounding blanks make the text differ from the cache name, so a plain
    // string comparison would let it through.
    dialogs->fileAnswers.enqueue("  " + cache.toUpper() + " "); // the same file, compared
    EXPECT_FALSE(form.saveDesigned(true));
    EXPECT_FALSE(QFile::exists(cache));
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList({"Имя файла экспорта должно быть отличным от имени файла данного "
                           "отчета в кеше!"}));
    // A different file name on the same dialog is accepted, which shows that the refusal was about
    // the path and not about the report.
    const QString other = programFile("TempFiles/copy.frf");
    dialogs->fileAnswers.enqueue(other);
    EXPECT_TRUE(form.saveDesigned(true));
    EXPECT_TRUE(QFile::exists(other));
}

// The chosen file name contributes only its folder: each report is written there as three files
// named after its id. The folder is then kept in the ini file and offered the next time.
TEST_F(ReportWindows, ExportOfAllNamesFilesLikeTheCacheAndRemembersTheFolder) {
    // Reports without a definition would upset the count of three files per listed report, so they
    // go before the form reads the list.
    executeElsewhere("DELETE FROM REPORTS WHERE FRFILE IS NULL"); // other tests' rows
    QTemporaryDir target;
    const QString ini = target.filePath("gravolt.ini");
    TReportsForm form(ini);
    dialogs->fileAnswers.enqueue(target.filePath("out/ExportAll.fri"));
    QDir().mkpath(target.filePath("out"));
    // The current directory belongs to the whole process, so the export must leave it as it found
    // it.
    const QString before = QDir::currentPath();
    form.exportAll();
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(dialogs->records.first().caption, "Экспорт отчета");
    const int first = form.lvReports->topLevelItem(0)->data(0, Qt::UserRole).toInt();
    // The id is padded to ten digits: report 7 becomes r0000000007.fri, .frf and .fr3.
    for (const char *ext : {".fri", ".frf", ".fr3"})
        EXPECT_TRUE(
            QFile::exists(target.filePath("out/" + QString::asprintf("r%.10d", first) + ext)));
    // Four listed reports must give exactly 12 files, so a stray or missing file fails here too.
    EXPECT_EQ(QDir(target.filePath("out")).entryList(QDir::Files).size(),
              3 * form.lvReports->topLevelItemCount());
    EXPECT_EQ(IniFile(ini).readString("Reports", "ExportAllDir"), target.filePath("out"));
    // The user learns where the files went and how many there are.
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList{QString("Экспортировано файлов: %1\nПапка: %2")
                              .arg(3 * form.lvReports->topLevelItemCount())
                              .arg(QDir::toNativeSeparators(target.filePath("out")))});

    // The next export of all starts in that folder.
    form.exportAll();
    // No answer is queued for the second export. The last record is therefore the file question
    // itself, and its value is the name it proposed.
    EXPECT_EQ(dialogs->records.last().value, target.filePath("out") + "/ExportAll");
}

TEST_F(ReportWindows, ScriptWindowGeneratesSavesListsAndRuns) {
    const QString folder = ScriptFolder();
    // The folder is emptied first, because the counts of folders and scripts below are exact and
    // leftovers would change them.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "upd");
    ReportProperties props = ReadReportPropertiesOf(ReadReportAdminList().first().props.idrep);
    // No stored report has this name, so running the script has to take the branch that creates
    // one.
    props.name = "Скрипт\\Из окна";
    ASSERT_TRUE(ExportReport(props, folder + "upd/a"));

    TScriptForm form;
    ASSERT_EQ(form.tvFolders->topLevelItemCount(), 1);
    QTreeWidgetItem *root = form.tvFolders->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Script");
    ASSERT_EQ(root->childCount(), 1);
    form.tvFolders->setCurrentItem(root->child(0));
    form.generate();
    EXPECT_EQ(form.mmText->toPlainText(), "#SETREPORT upd\\a.fri");

    // A refused save shows no message either: the list checked after the successful save holds
    // that one text only.
    EXPECT_FALSE(form.saveScript()); // no file name yet
    form.edFileName->setText("win.scr");
    form.edDescription->setText("Из окна");
    ASSERT_TRUE(form.saveScript());
    EXPECT_EQ(dialogs->messageTexts(), QStringList({"Скрипт сохранен!"}));
    ASSERT_EQ(form.lvScripts->topLevelItemCount(), 1);
    EXPECT_EQ(form.lvScripts->topLevelItem(0)->text(1), "Из окна");

    form.lvScripts->setCurrentItem(form.lvScripts->topLevelItem(0));
    // The saved script starts with its description as the first line, followed by the commands;
    // the editor keeps the two apart.
    EXPECT_EQ(form.mmScript->toPlainText(), "Из окна\n#SETREPORT upd\\a.fri");
    EXPECT_TRUE(form.runSelected());
    // Running switches the window to the log tab by itself.
    EXPECT_EQ(form.tabs->currentIndex(), 2);
    EXPECT_EQ(form.mmLog->toPlainText(),
              "Из окна\n=========\nКоманда SETREPORT - добавление или изменение отчета:\n"
              " - поиск отчета \"Скрипт\\Из окна\"...\n - отчет не найден. Создание нового...\n"
              " - успешно!\n\n=========\nВыполнено.");
    // The log alone would not prove the import, so the row is looked up in the database as well.
    EXPECT_EQ(scalarElsewhere("SELECT COUNT(*) FROM REPORTS WHERE NAME=?", {props.name}).toInt(),
              1);
}

} // namespace
