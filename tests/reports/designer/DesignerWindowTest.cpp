// The designer's window under the offscreen platform: objects drawn, moved and resized with the
// mouse and keyboard on the canvas, selections, align, the inspector, the dialogs, preview, and
// saving through the handler or to the file.
#include "reports/designer/DesignerWindow.h"
#include "reports/designer/DataSourcesDialog.h"
#include "reports/designer/DesignCanvas.h"
#include "reports/designer/ObjectInspector.h"
#include "reports/designer/PageSetupDialog.h"
#include "reports/designer/TextEditorDialog.h"
#include "reports/designer/VariablesDialog.h"
#include "reports/designer/document/ObjectClipboard.h"
#include "tests/reports/designer/DemoPlant.h"
#include "tests/support/WidgetTests.h"

#include "base/ScriptedDialogs.h"
#include "base/WholeFile.h"
#include "reports/engine/ReportFile.h"
#include "reports/engine/ui/ReportPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace report;
using namespace report::design;

namespace {

// Sends one synthetic left-button event straight to the widget. sendEvent returns only after the
// handlers have run, so a test can check the result on its next line. A release reports no button
// as still held, as Qt does for a real mouse.
void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
    QApplication::sendEvent(w, &e);
}

// A press, a move in a few steps and a release, as a hand drags.
void drag(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    mouse(w, QEvent::MouseButtonPress, from, mods);
    // The steps end exactly on the target: a 100 px drag sends moves at 25, 50, 75 and 100 px, and
    // the release follows at the same point as the last move.
    for (int i = 1; i <= 4; ++i)
        mouse(w, QEvent::MouseMove, from + (to - from) * i / 4, mods);
    mouse(w, QEvent::MouseButtonRelease, to, mods);
}

// No move event comes between the press and the release, so the widget sees a click and not a
// drag.
void click(QWidget *w, QPoint at, Qt::KeyboardModifiers mods = {}) {
    mouse(w, QEvent::MouseButtonPress, at, mods);
    mouse(w, QEvent::MouseButtonRelease, at, mods);
}

// Each test gets its own scripted dialogs, attached demo database and report on it. Answers must
// be queued in the dialogs before the action that asks for them, and afterwards the texts shown
// can be read back.
class DesignerWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto scripted = std::make_unique<ScriptedDialogs>();
        // The raw pointer is taken before the move, since the unique_ptr is empty once install has
        // the object. The fixture doesn't own it.
        dialogs = scripted.get();
        Dialogs::install(std::move(scripted));
        db.attach(designtest::DemoPlantParams());
        report = designtest::ReportOn(db);
    }
    void TearDown() override { Dialogs::install(nullptr); }

    // Returning true tells the designer that the save succeeded. The handler captures the fixture
    // and compares with its report, so a window opened on another report must not save through it.
    DesignerOptions recordingOptions() {
        return {"Тест", "/nonexistent/test.frf", [this](const ReportDefinition &d, bool saveAs) {
                    saves.push_back({d, saveAs});
                    EXPECT_EQ(report.definition(), d); // the report holds it while it is saved
                    return true;
                }};
    }

    // The band's area on the canvas, in pixels.
    QRect bandArea(DesignerWindow &w, int bandId) {
        // The lookup result is used unchecked: the band must be on the page the canvas currently
        // shows.
        const BandPlace *place = w.canvas()->layout().find(bandId);
        return QRect(w.canvas()->toPixels(place->area.topLeft()),
                     w.canvas()->toPixels(place->area.bottomRight()));
    }
    // Turns an offset in millimetres from the band's top left corner into canvas pixels. The band
    // is looked up on each call, so the point stays right after bands have moved or changed
    // height.
    QPoint at(DesignerWindow &w, int bandId, QPointF mm) {
        const BandPlace *place = w.canvas()->layout().find(bandId);
        return w.canvas()->toPixels(place->area.topLeft() + mm);
    }

    // Declared before the report, so it is destroyed after the report that was made on it.
    fb::Database db;
    Report report;
    ScriptedDialogs *dialogs = nullptr;
    // One entry per handler call, in order: a copy of the definition and whether it was a "save
    // as".
    std::vector<std::pair<ReportDefinition, bool>> saves;
};

TEST_F(DesignerWindowTest, ObjectsAreDrawnMovedResizedAlignedAndDeletedWithMouseAndKeyboard) {
    DesignerWindow w(report, recordingOptions());
    w.show();
    DesignCanvas *canvas = w.canvas();
    DesignDocument &doc = w.document();

    w.acInsertBand.value(BandKind::MasterData)->trigger();
    ASSERT_EQ(doc.definition().pages[0].bands.size(), 1u);
    const int band = doc.definition().pages[0].bands[0].id;
    EXPECT_EQ(canvas->selectedBand(), band);
    // 20 mm leaves room for everything drawn below, the lowest point used being the rubber band's
    // end at 18 mm.
    doc.setBandHeight(band, 20);

    // A text drawn from (2.2, 1.1) to (32.4, 7.2) mm snaps to the 1 mm grid; the text editor
    // opens on it and the field is typed there.
    w.acText->trigger();
    // Must be registered before the drag: the editor opens modally while the mouse events are
    // being handled, and drag returns only once the dialog is closed.
    OnNextModal([](QDialog *d) {
        auto *editor = qobject_cast<TextEditorDialog *>(d);
        ASSERT_TRUE(editor);
        editor->editor->setPlainText("[NAME]");
        editor->accept();
    });
    drag(canvas, at(w, band, {2.2, 1.1}), at(w, band, {32.4, 7.2}));
    ASSERT_EQ(canvas->selection().size(), 1);
    const int text = canvas->selection().first();
    EXPECT_EQ(doc.object(text)->text, "[NAME]");
    // On the grid the edges 2.2 and 32.4 become 2 and 32, a width of 30; 1.1 and 7.2 become 1 and
    // 7, a height of 6.
    EXPECT_EQ(doc.object(text)->rect, QRectF(2, 1, 30, 6));
    // The tool falls back to the pointer after one object. The next drag relies on this to move
    // the text and not draw another.
    EXPECT_TRUE(w.acPointer->isChecked());

    // Dragged by about 10 mm right and 3 mm down: its corner lands on the grid.
    drag(canvas, at(w, band, {10, 3}), at(w, band, {20.3, 6.2}));
    // The drag is 10.3 by 3.2 mm, so the corner would come to (12.3, 4.2) and snaps to (12, 4).
    // The size is untouched.
    EXPECT_EQ(doc.object(text)->rect, QRectF(12, 4, 30, 6));
    // The bottom-right grip makes it 40 x 8.
    drag(canvas, at(w, band, {42, 10}), at(w, band, {52.1, 12}));
    // The grip sits at (12 + 30, 4 + 6) = (42, 10), where the drag starts. Its end snaps to (52,
    // 12), which leaves 40 by 8 from the fixed top left corner.
    EXPECT_EQ(doc.object(text)->rect, QRectF(12, 4, 40, 8));

    // Arrows move by a grid step, shift-arrows resize, control-arrows move a tenth.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ControlModifier);
    // Right takes the left edge from 12 to 13, then the control-arrow takes it back by 0.1 to
    // 12.9. The shift-arrow only changed the height, from 8 to 9.
    EXPECT_DOUBLE_EQ(doc.object(text)->rect.left(), 12.9);
    EXPECT_EQ(doc.object(text)->rect.top(), 4);
    EXPECT_EQ(doc.object(text)->rect.height(), 9);

    // A line by a click: its default length, flat.
    w.acLine->trigger();
    click(canvas, at(w, band, {5, 15}));
    const int line = canvas->selection().first();
    EXPECT_EQ(doc.object(line)->kind, ObjectKind::Line);
    EXPECT_EQ(doc.object(line)->rect, QRectF(5, 15, 30, 0));

    // Rubber band over both, then shift-click takes the line out and back in.
    drag(canvas, at(w, band, {0.5, 0.5}), at(w, band, {60, 18}));
    // The drag starts on empty canvas, so it selects and doesn't move anything. Its rectangle
    // encloses the text, which now ends at (52.9, 13), and the line, which ends at (35, 15).
    EXPECT_EQ(canvas->selection(), (QList<int>{text, line}));
    // This point is on the line, which runs from 5 to 35 mm at height 15, and below the text's
    // bottom edge at 13, so only the line can be hit.
    click(canvas, at(w, band, {20, 15}), Qt::ShiftModifier);
    EXPECT_EQ(canvas->selection(), QList<int>{text});
    click(canvas, at(w, band, {20, 15}), Qt::ShiftModifier);
    EXPECT_EQ(canvas->selection(), (QList<int>{text, line}));
    w.acAlignLeft->trigger();
    // The first object in the selection is the model for both commands. The line therefore takes
    // the text's left edge, although its own at 5 mm was further left, and then its width of 40.
    EXPECT_DOUBLE_EQ(doc.object(line)->rect.left(), 12.9);
    w.acSameWidth->trigger();
    EXPECT_EQ(doc.object(line)->rect.width(), 40);

    // The inspector edits the whole selection.
    w.inspector()->bold->setChecked(true);
    EXPECT_TRUE(doc.object(text)->style.bold && doc.object(line)->style.bold);

    // The band's lower edge dragged up to 16 mm.
    const QRect area = bandArea(w, band);
    // Cleared so that the drag concerns the band alone and not the two objects.
    canvas->selectObjects({});
    drag(canvas, QPoint(area.center().x() + 200, area.bottom()), at(w, band, {150, 16.2}));
    // 16.2 snaps to 16. Only the vertical part of the drag counts, though it also moves sideways.
    EXPECT_EQ(doc.band(band)->height, 16);

    // Delete, then undo brings both back; redo removes them again.
    canvas->selectAll();
    // A copy of the whole definition, so the comparison after the undo covers both objects with
    // all their properties and shows that the deletion was a single step.
    const ReportDefinition before = doc.definition();
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_TRUE(doc.band(band)->objects.empty());
    w.acUndo->trigger();
    EXPECT_EQ(doc.definition(), before);
    w.acRedo->trigger();
    EXPECT_TRUE(doc.band(band)->objects.empty());

    // Save through the handler puts the definition into the report; "save as" only exports.
    const ReportDefinition unsaved = report.definition();
    w.acSaveAs->trigger();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].second);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(report.definition(), unsaved);
    w.acSave->trigger();
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_FALSE(saves[1].second);
    EXPECT_EQ(saves[1].first, doc.definition());
    EXPECT_EQ(report.definition(), doc.definition());
    EXPECT_FALSE(doc.isModified());
    w.reject();
    // No answer was queued and none was needed: after the save the document is unmodified, so
    // closing asks nothing.
    EXPECT_TRUE(dialogs->messageTexts().isEmpty())
        << dialogs->messageTexts().join('|').toStdString();
}

// Ctrl+S while the inspector's text field still has the focus saves what was typed there.
TEST_F(DesignerWindowTest, SavingTakesTheInspectorFieldBeingTypedIn) {
    report.setDefinition(designtest::SampleDefinition("ShiftReport.frf"));
    DesignerWindow w(report, recordingOptions());
    w.show();
    // A widget only becomes the application's focus widget while its window is active, so the
    // window has to be active before the field is focused.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.canvas()->selectObjects({10});
    QLineEdit *text = w.inspector()->text;
    text->setFocus();
    // Selecting the old text first makes the typing replace it.
    text->selectAll();
    QTest::keyClicks(text, "[NAME] / [DESCR]");
    // Guards the point of the test: the field hasn't lost the focus, so no focus change can have
    // committed the text before the save.
    ASSERT_EQ(QApplication::focusWidget(), text);
    // The keys go to the window, not to the field, and the save itself has to bring the pending
    // text into the document.
    QTest::keySequence(&w, QKeySequence::Save);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(w.document().object(10)->text, "[NAME] / [DESCR]");
    EXPECT_EQ(saves[0].first, w.document().definition());
    EXPECT_FALSE(w.document().isModified());
    w.reject();
}

TEST_F(DesignerWindowTest, ClosingAsksAboutUnsavedChangesAndFailedSavesKeepTheWindow) {
    DesignerOptions options = recordingOptions();
    // Replaces the accepting handler with one that records the call and reports failure.
    options.save = [this](const ReportDefinition &d, bool saveAs) {
        saves.push_back({d, saveAs});
        return false; // the handler refused
    };
    DesignerWindow w(report, options);
    w.show();
    w.acInsertBand.value(BandKind::ReportTitle)->trigger();
    // Answers are queued before each reject because the question is asked inside it. Cancel keeps
    // the window, Yes tries to save, and No drops the changes.
    dialogs->messageAnswers << Dialogs::ResultCancel;
    w.reject();
    EXPECT_TRUE(w.isVisible());
    dialogs->messageAnswers << Dialogs::ResultYes;
    w.reject();
    EXPECT_TRUE(w.isVisible()); // the save failed
    // Only the Yes answer reached the handler; Cancel did not.
    EXPECT_EQ(saves.size(), 1u);
    dialogs->messageAnswers << Dialogs::ResultNo;
    w.reject();
    EXPECT_FALSE(w.isVisible());
    // The same question three times and nothing else: the window adds no message of its own when
    // the handler refuses.
    EXPECT_EQ(dialogs->messageTexts(), QStringList(3, "Отчет изменен. Сохранить изменения?"));
    // The report holds the new definition while the handler runs, so a refusal has to put the old
    // one back.
    EXPECT_TRUE(report.definition().pages.empty()); // nothing saved into the report
}

TEST_F(DesignerWindowTest, WithoutAHandlerTheDesignerWritesTheFileItself) {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.frf"), other = dir.filePath("other.frf");
    report.setDefinition(designtest::SampleDefinition("ShiftReport.frf"));
    // With an empty handler, the path given here is the target of a plain save.
    DesignerWindow w(report, {"Сменный", path, {}});
    w.document().setTitle("Изменен");
    w.acSave->trigger();
    EXPECT_EQ(LoadDefinitionFile(path).title, "Изменен");
    dialogs->fileAnswers << other;
    w.document().setTitle("Копия");
    w.acSaveAs->trigger();
    EXPECT_EQ(LoadDefinitionFile(other).title, "Копия");
    // "Save as" wrote only the newly chosen file; the first one still has the title from the save
    // before.
    EXPECT_EQ(LoadDefinitionFile(path).title, "Изменен");
    EXPECT_EQ(dialogs->records.last().caption, "Сохранить отчет");
    EXPECT_EQ(dialogs->records.last().filter, "FastReport отчеты (*.frf)");
    // The designer now edits the chosen file.
    w.document().setTitle("Еще");
    w.acSave->trigger();
    EXPECT_EQ(LoadDefinitionFile(other).title, "Еще");
    EXPECT_FALSE(w.document().isModified());

    // "Открыть..." loads a file as one undoable step; a file that is no report is refused.
    QFile monthly(dir.filePath("monthly.frf"));
    ASSERT_TRUE(monthly.open(QIODevice::WriteOnly));
    monthly.write(SaveDefinition(designtest::SampleDefinition("MonthlyProduction.frf")));
    // Closing flushes the data to disk before the designer reads the file.
    monthly.close();
    // The two answers are used in order, one by each of the two open commands below.
    dialogs->fileAnswers << monthly.fileName() << dir.filePath("missing.frf");
    w.acOpen->trigger();
    EXPECT_EQ(w.document().definition(), designtest::SampleDefinition("MonthlyProduction.frf"));
    w.acOpen->trigger();
    // The single message belongs to the second open. The first one asked nothing, since the
    // document had just been saved.
    ASSERT_EQ(dialogs->messageTexts().size(), 1);
    EXPECT_TRUE(dialogs->messageTexts()[0].startsWith("Ошибка загрузки отчета!\n"));
    w.acUndo->trigger();
    // One undo is enough to get back behind the successful load, so the failed open left no undo
    // step.
    EXPECT_EQ(w.document().definition().title, "Еще");
}

TEST_F(DesignerWindowTest, PreviewPreparesWithTheReportsConnectionsAndShowsErrors) {
    ReportDefinition def = designtest::SampleDefinition("ShiftReport.frf");
    // Entry 0 is the category heading, so entry 1 is the date. Its value is an expression, hence
    // the inner quotes. A fixed date keeps the result independent of the day the test runs.
    def.variables[1].value = "'20250215'";
    report.setDefinition(def);
    DesignerWindow w(report, recordingOptions());
    w.show();
    int pages = 0;
    QStringList lines;
    // The lambda runs inside the trigger call below, so it can fill the locals by reference. It
    // must close the preview, or the trigger would not return.
    OnNextModal([&](QDialog *d) {
        auto *preview = d->findChild<ReportPreview *>();
        ASSERT_TRUE(preview);
        pages = preview->pageCount();
        lines = preview->report().pageLines(0);
        d->reject();
    });
    w.acPreview->trigger();
    EXPECT_EQ(pages, 1);
    // With the expressions shown in BuildShiftReport, characters 7-8, 5-6 and 1-4 of 20250215 give
    // 15.02.2025, and a SMENA of 0 gives shift 0 + 1 = 1.
    EXPECT_EQ(lines.value(1), "за 15.02.2025, смена 1");

    def.dataSources[0].connection = "dsARCHIVE";
    // Changed in the document only and not saved, so the error below shows that preview works from
    // the edited definition.
    w.document().setDataSources(def.dataSources);
    // No modal callback is registered this time: preparing fails first, and a message appears
    // where the preview would have opened.
    w.acPreview->trigger();
    EXPECT_EQ(
        dialogs->messageTexts(),
        QStringList("Ошибка формирования отчета!\nData source Stat: no connection dsARCHIVE"));
}

TEST_F(DesignerWindowTest, DataSourcesDialogTestsTheQueryOnItsConnection) {
    Report context = designtest::ReportOn(db, designtest::SampleDefinition("ModuleShifts.frf"));
    // The value is stored as an expression, so the plain text has to be turned into a literal
    // first.
    context.setVariable("DT1", TextLiteral("2025.02.10"));
    context.setVariable("DT2", TextLiteral("2025.02.11"));
    DataSourcesDialog dialog(context, context.definition().dataSources);
    ASSERT_EQ(dialog.list->count(), 2);
    dialog.list->setCurrentRow(1); // Shifts, a detail of Modules: runs with its first module
    EXPECT_EQ(dialog.master->currentText(), "Modules");
    dialog.test->click();
    QStringList fields;
    for (int i = 0; i < dialog.fields->count(); ++i)
        fields << dialog.fields->item(i)->text();
    EXPECT_EQ(fields, QStringList({"DTBEG", "DTEND", "SHIFTNO", "WES", "WNUM", "BRIGADE"}));
    EXPECT_TRUE(dialog.result->text().startsWith("Запрос выполнен: полей 6, записей "))
        << dialog.result->text().toStdString();
    // Together with the prefix check above, this requires at least one record without tying the
    // test to the demo data's exact count.
    EXPECT_NE(dialog.result->text(), "Запрос выполнен: полей 6, записей 0");

    // A new source on an unknown connection, then with broken SQL.
    dialog.add->click();
    EXPECT_EQ(dialog.name->text(), "Query1");
    dialog.connection->setCurrentText("dsNOPE");
    dialog.sql->setPlainText("SELECT NOPE FROM MODULES");
    dialog.test->click();
    // The same broken SQL now gets as far as the database. On the unknown connection the test had
    // stopped earlier, with a message about the connection only.
    dialog.connection->setCurrentText("pFIBDb");
    dialog.test->click();
    const QStringList shown = dialogs->messageTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Ошибка выполнения запроса!\nПодключение dsNOPE не найдено");
    EXPECT_TRUE(shown[1].startsWith("Ошибка выполнения запроса!\n")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains("NOPE")) << shown[1].toStdString();

    // A name already taken is refused.
    dialog.name->setText("modules");
    // setText doesn't emit textEdited, which Qt sends only for typing by the user, so the test
    // emits it itself to get the dialog's reaction.
    emit dialog.name->textEdited("modules");
    dialog.accept();
    // "modules" clashes with the existing "Modules": names are compared without regard to case.
    EXPECT_EQ(dialogs->messageTexts().last(), "Источник данных modules уже есть");
    // The new source follows the two existing ones at index 2. What was entered for it is kept
    // although accept was refused.
    EXPECT_EQ(dialog.sources()[2].sql, "SELECT NOPE FROM MODULES");
    EXPECT_EQ(dialog.sources()[2].connection, "pFIBDb");
}

TEST_F(DesignerWindowTest, TextEditorInsertsFieldsVariablesAndFunctionsAndSetsFormats) {
    Report context = designtest::ReportOn(db, designtest::SampleDefinition("ShiftReport.frf"));
    // Gives the variables tree its third heading, after the report's own two categories.
    context.addGlobal("SHOP", "'Цех 1'");
    TextEditorDialog editor(context, "Вес ");
    QTreeWidgetItem *stat = editor.fields->topLevelItem(0);
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->text(0), "Stat");
    ASSERT_EQ(stat->childCount(), 4);
    // textCursor returns a copy, so moving it has no effect on the editor until it is set back.
    QTextCursor end = editor.editor->textCursor();
    end.movePosition(QTextCursor::End);
    editor.editor->setTextCursor(end);
    editor.insertItem(stat->child(2));
    EXPECT_EQ(editor.text(), "Вес [WES]");

    // Categories head their variables; the globals come last.
    ASSERT_EQ(editor.variables->topLevelItemCount(), 3);
    EXPECT_EQ(editor.variables->topLevelItem(0)->text(0), "Параметры");
    EXPECT_EQ(editor.variables->topLevelItem(1)->child(3)->text(0), "DTTEXT");
    EXPECT_EQ(editor.variables->topLevelItem(2)->child(0)->text(0), "SHOP");
    editor.insertItem(editor.variables->topLevelItem(2)->child(0));
    const auto functions = editor.functions->findItems("SUM", Qt::MatchExactly);
    ASSERT_EQ(functions.size(), 1);
    editor.insertItem(functions.first());
    // Each insertion goes in at the cursor and leaves it behind the new text, so the pieces line
    // up. The function comes with an empty pair of brackets for its argument.
    EXPECT_EQ(editor.text(), "Вес [WES][SHOP][SUM([])]");

    // The format of the expression under the cursor.
    QTextCursor inWes = editor.editor->textCursor();
    // The text before the bracket takes positions 0 to 3 and the bracket position 4, so position 6
    // lies between W and E, inside the first expression.
    inWes.setPosition(6);
    editor.editor->setTextCursor(inWes);
    editor.formatKind->setCurrentIndex(1);
    editor.format->setCurrentText("#,##0.00");
    editor.applyFormat->click();
    // The format goes inside the brackets, after the expression, with N marking a number. The two
    // other expressions stay as they were.
    EXPECT_EQ(editor.text(), "Вес [WES #N#,##0.00][SHOP][SUM([])]");
    EXPECT_EQ(editor.formatKind->currentIndex(), 1);
}

TEST_F(DesignerWindowTest, VariablesPageSetupAndBandPropertiesGoThroughTheirDialogs) {
    DesignerWindow w(report, recordingOptions());
    w.show();
    OnNextModal([](QDialog *d) {
        auto *v = qobject_cast<VariablesDialog *>(d);
        ASSERT_TRUE(v);
        v->addCategory->click();
        v->name->setText("Параметры");
        emit v->name->textEdited("Параметры");
        v->addVariable->click();
        v->name->setText("DT");
        emit v->name->textEdited("DT");
        v->value->setText("'20250215'");
        emit v->value->textEdited("'20250215'");
        v->accept();
    });
    w.acVariables->trigger();
    // The category was typed without a leading space. The stored name has one, which is what tells
    // a heading from a variable.
    EXPECT_EQ(w.document().definition().variables,
              (std::vector<Variable>{{" Параметры", ""}, {"DT", "'20250215'"}}));

    OnNextModal([](QDialog *d) {
        auto *p = qobject_cast<PageSetupDialog *>(d);
        ASSERT_TRUE(p);
        p->landscape->setChecked(true);
        p->left->setValue(150);
        p->right->setValue(150);
        // Landscape A4 is 297 mm wide, and margins of 150 + 150 = 300 exceed that.
        p->accept(); // no room left: refused, the dialog stays
        EXPECT_TRUE(p->isVisible());
        p->right->setValue(10);
        p->left->setValue(20);
        p->accept();
    });
    w.acPageSetup->trigger();
    const ReportPage &page = w.document().definition().pages[0];
    EXPECT_TRUE(page.landscape);
    EXPECT_EQ(page.marginLeft, 20);
    EXPECT_EQ(dialogs->messageTexts(), QStringList("Поля не оставляют места для печати"));

    w.acInsertBand.value(BandKind::GroupHeader)->trigger();
    const int band = w.canvas()->selectedBand();
    ObjectInspector *in = w.inspector();
    EXPECT_TRUE(in->bandCondition->isEnabled());
    in->bandCondition->setText("[PRODUCT]");
    // As with typing, setText alone doesn't emit editingFinished, the signal on which the
    // condition is taken over.
    emit in->bandCondition->editingFinished();
    in->bandNewPage->setChecked(true);
    in->bandHeight->setValue(12);
    EXPECT_EQ(w.document().band(band)->condition, "[PRODUCT]");
    EXPECT_TRUE(w.document().band(band)->startNewPage);
    EXPECT_EQ(w.document().band(band)->height, 12);
    w.acBandUp->trigger(); // already first: nothing to undo for it
    EXPECT_TRUE(w.acInsertBand.value(BandKind::ReportTitle)->isEnabled());
    w.acInsertBand.value(BandKind::ReportTitle)->trigger();
    EXPECT_FALSE(w.acInsertBand.value(BandKind::ReportTitle)->isEnabled()); // one per page
    EXPECT_TRUE(w.acInsertBand.value(BandKind::GroupHeader)->isEnabled());
    // The title goes to the top although it was inserted after the group header.
    EXPECT_EQ(w.document().definition().pages[0].bands[0].kind, BandKind::ReportTitle);
    w.canvas()->selectBand(band);
    w.acBandUp->trigger();
    // Compared by id, since the band's index has changed from 1 to 0.
    EXPECT_EQ(w.document().definition().pages[0].bands[0].id, band);
}

TEST_F(DesignerWindowTest, ObjectsMoveBetweenBandsAndAreCopiedPagesAddedAndPicturesLoaded) {
    report.setDefinition(designtest::SampleDefinition("ShiftReport.frf"));
    DesignerWindow w(report, recordingOptions());
    w.show();
    DesignCanvas *canvas = w.canvas();
    DesignDocument &doc = w.document();

    // The footer's page number dragged up into the title band keeps its size there.
    canvas->selectObjects({21});
    drag(canvas, at(w, 18, {150, 3}), at(w, 1, {150, 12}));
    EXPECT_EQ(doc.bandOfObject(21)->id, 1);
    // The text was grabbed 2 mm below its top and dropped at 12 mm, so its top is at 10 in the new
    // band. The horizontal position didn't change.
    EXPECT_EQ(doc.object(21)->rect, QRectF(140, 10, 50, 5));
    w.acUndo->trigger();
    EXPECT_EQ(doc.bandOfObject(21)->id, 18);

    // The page footer's caption dragged onto the title's takes the first place.
    const BandPlace *footerPlace = canvas->layout().find(18);
    const BandPlace *titlePlace = canvas->layout().find(1);
    drag(canvas, canvas->toPixels(footerPlace->caption.center()),
         canvas->toPixels(titlePlace->caption.center()));
    EXPECT_EQ(doc.definition().pages[0].bands[0].id, 18);
    EXPECT_EQ(canvas->selectedBand(), 18);
    w.acUndo->trigger();
    EXPECT_EQ(doc.definition().pages[0].bands[0].id, 1);

    // Copy and paste: fresh ids one grid step away, in the band of the selection.
    canvas->selectObjects({10, 11});
    w.acCopy->trigger();
    w.acPaste->trigger();
    EXPECT_EQ(canvas->selection(), (QList<int>{22, 23}));
    // The original at (0, 0) with the same size, shifted by 1 mm both ways.
    EXPECT_EQ(doc.object(22)->rect, QRectF(1, 1, 35, 6));
    EXPECT_EQ(doc.object(23)->text, "[DESCR]");
    EXPECT_EQ(doc.bandOfObject(22)->id, 9);
    w.acCut->trigger();
    EXPECT_EQ(doc.object(22), nullptr);

    // The clipboard is the system's: another designer, on another report, pastes what was cut,
    // and other programs get the texts.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "[NAME]\n[DESCR]");
    {
        // Declared before the window that refers to it, so it outlives that window at the end of
        // the block.
        Report other;
        other.setDefinition(designtest::SampleDefinition("MonthlyProduction.frf"));
        DesignerWindow second(other, recordingOptions());
        ASSERT_TRUE(second.acPaste->isEnabled());
        const size_t before = second.document().definition().pages[0].bands[0].objects.size();
        second.acPaste->trigger();
        const QList<int> pasted = second.canvas()->selection();
        ASSERT_EQ(pasted.size(), 2);
        EXPECT_EQ(second.document().object(pasted[1])->text, "[DESCR]");
        // Nothing was selected in this window, and the paste went to the page's first band.
        EXPECT_EQ(second.document().definition().pages[0].bands[0].objects.size(), before + 2);

        // Plain text, or data under our name that is no report, pastes nothing.
        QGuiApplication::clipboard()->setText("[NAME]");
        EXPECT_FALSE(second.acPaste->isEnabled());
        auto foreign = std::make_unique<QMimeData>();
        foreign->setData(ObjectsMimeType, "<not-a-report/>");
        // The clipboard takes ownership of the data, hence the release.
        QGuiApplication::clipboard()->setMimeData(foreign.release());
        const auto definition = second.document().definition();
        second.acPaste->trigger();
        EXPECT_EQ(second.document().definition(), definition);
    }

    // A second page gets its tab; the canvas shows it.
    EXPECT_FALSE(w.pageTabs->isVisible());
    w.acAddPage->trigger();
    EXPECT_TRUE(w.pageTabs->isVisible());
    EXPECT_EQ(w.pageTabs->count(), 2);
    EXPECT_EQ(canvas->page(), 1);
    EXPECT_TRUE(canvas->layout().bands.empty());
    // Needed for the drawing below as well: the coordinate helper finds the title band only while
    // its page is shown.
    w.pageTabs->setCurrentIndex(0);
    EXPECT_EQ(canvas->page(), 0);

    // A picture drawn on the title, then loaded from a file; a file that is no picture is refused.
    QTemporaryDir dir;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath("logo.png")));
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    // The first file answers the box that opens after drawing, the second the one opened by
    // editObject.
    dialogs->fileAnswers << dir.filePath("logo.png") << dir.filePath("junk.png");
    w.acPicture->trigger();
    drag(canvas, at(w, 1, {0, 0}), at(w, 1, {15, 15})); // opens the file box at once
    const int picture = canvas->selection().first();
    EXPECT_EQ(doc.object(picture)->kind, ObjectKind::Picture);
    // The picture is stored as the file's own bytes, not encoded again.
    EXPECT_EQ(doc.object(picture)->picture, ReadWholeFile(dir.filePath("logo.png")));
    w.editObject(picture);
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList("Не удалось загрузить рисунок " + dir.filePath("junk.png")));
    // A refused file leaves the earlier picture in place.
    EXPECT_EQ(doc.object(picture)->picture, ReadWholeFile(dir.filePath("logo.png")));
}

TEST_F(DesignerWindowTest, RunReportDesignerEditsTheReportModallyAndSavesThroughTheHandler) {
    report.setDefinition(designtest::SampleDefinition("ShiftReport.frf"));
    QString caption;
    // Registered first because RunReportDesigner blocks until the window closes. The caption is
    // copied out while the window still exists.
    OnNextModal([&](QDialog *d) {
        auto *w = qobject_cast<DesignerWindow *>(d);
        ASSERT_TRUE(w);
        caption = w->windowTitle();
        w->document().setTitle("Новое название");
        w->acSave->trigger();
        w->reject();
    });
    RunReportDesigner(nullptr, report, recordingOptions());
    // The [*] is Qt's placeholder for the modified mark, and windowTitle returns it unreplaced.
    EXPECT_EQ(caption, "Дизайнер отчетов - Тест[*]");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(saves[0].second);
    EXPECT_EQ(saves[0].first.title, "Новое название");
    EXPECT_EQ(report.definition().title, "Новое название");
}

// Writes the documentation's picture when GRAVOLT_SCREENSHOT names the file (run under xvfb-run
// with QT_QPA_PLATFORM=xcb for real fonts and window decorations).
TEST_F(DesignerWindowTest, ScreenshotOfTheMonthlyReport) {
    const QString shot = qEnvironmentVariable("GRAVOLT_SCREENSHOT");
    if (shot.isEmpty())
        GTEST_SKIP() << "GRAVOLT_SCREENSHOT not set";
    report.setDefinition(designtest::SampleDefinition("MonthlyProduction.frf"));
    DesignerWindow w(report, {"Демо\\Месячный отчет по продуктам", "", {}});
    w.resize(1280, 860);
    w.show();
    w.canvas()->selectObjects({15, 16, 17});
    // Lets the event loop run so that the window is laid out and painted before it is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(w.grab().save(shot));
}

} // namespace
