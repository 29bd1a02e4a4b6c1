/*
 * A dialog of three tabs over the script folder: running a script, writing one and reading the
 * log. Selecting a file in lvScripts loads its text into the read-only mmScript, and runSelected()
 * executes that text with its output going to mmLog. The editing tab keeps its own text in mmText,
 * filled by openScript() or generate() and written by saveScript(), so edits reach the run tab
 * only through a saved file. The script list is reread after a save and whenever the window
 * becomes active.
 */
#include "reports/ui/ScriptForm.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "reports/scripts/ScriptFiles.h"
#include "reports/scripts/ScriptRunner.h"
#include "uikit/ListColumns.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Recurses until a folder has no subfolders. The path is kept under Qt::UserRole because the item
// shows only the bare name, and generate() needs the path.
void addFolders(QTreeWidgetItem *parent, const QString &path) {
    for (const QFileInfo &info :
         QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto *item = new QTreeWidgetItem(parent, {info.fileName()});
        item->setData(0, Qt::UserRole, info.filePath());
        addFolders(item, info.filePath());
    }
}

// The stretch between the two groups keeps the right button at the far edge at any window width.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> left, QPushButton *right) {
    auto *row = new QHBoxLayout;
    for (QPushButton *b : left)
        row->addWidget(b);
    row->addStretch();
    row->addWidget(right);
    return row;
}

} // namespace

TScriptForm::TScriptForm(QWidget *parent)
    : QDialog(parent), tabs(new QTabWidget), lvScripts(new QTreeWidget),
      mmScript(new QPlainTextEdit), btRun(new QPushButton("Выполнить")),
      edDescription(new QLineEdit), edFileName(new QLineEdit), btOpen(new QPushButton("...")),
      mmText(new QPlainTextEdit), tvFolders(new QTreeWidget),
      btGenerate(new QPushButton("Сгенерировать")), btSave(new QPushButton("Сохранить")),
      mmLog(new QPlainTextEdit) {
    setWindowTitle(QStringLiteral("Скрипты обновления базы данных"));
    setSizeGripEnabled(true);
    resize(760, 540);
    // The folder must exist before the lists at the end of the constructor are read from it;
    // mkpath does nothing when it is already there.
    QDir().mkpath(ScriptFolder());

    lvScripts->setHeaderLabels({QStringLiteral("Имя файла"), QStringLiteral("Описание")});
    lvScripts->setRootIsDecorated(false);
    ListColumns::attach(lvScripts, windowTitle());
    mmScript->setReadOnly(true);
    auto *runPage = new QWidget;
    auto *runLayout = new QVBoxLayout(runPage);
    runLayout->addWidget(lvScripts, 1);
    runLayout->addWidget(mmScript, 2);
    runLayout->addLayout(buttonRow({btRun}, closeButton()));

    btOpen->setFixedWidth(30);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(edFileName, 1);
    fileRow->addWidget(btOpen);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Описание"), edDescription);
    fields->addRow(QStringLiteral("Имя файла"), fileRow);
    tvFolders->setHeaderHidden(true);
    ListColumns::attach(tvFolders);
    auto *folderLabel = new QLabel(QStringLiteral("Папка файлов обновления (экспортированных "
                                                  "репортов и трендов)"));
    folderLabel->setWordWrap(true);
    auto *folderSide = new QVBoxLayout;
    folderSide->addWidget(folderLabel);
    folderSide->addWidget(tvFolders, 1);
    folderSide->addWidget(btGenerate);
    auto *textSide = new QVBoxLayout;
    textSide->addWidget(new QLabel(QStringLiteral("Текст скрипта")));
    textSide->addWidget(mmText, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(textSide, 3);
    middle->addLayout(folderSide, 2);
    auto *editPage = new QWidget;
    auto *editLayout = new QVBoxLayout(editPage);
    editLayout->addLayout(fields);
    editLayout->addLayout(middle, 1);
    editLayout->addLayout(buttonRow({btSave}, closeButton()));

    mmLog->setReadOnly(true);
    auto *logPage = new QWidget;
    auto *logLayout = new QVBoxLayout(logPage);
    logLayout->addWidget(mmLog, 1);
    logLayout->addLayout(buttonRow({}, closeButton()));

    tabs->addTab(runPage, QStringLiteral("Выполнение скрипта"));
    tabs->addTab(editPage, QStringLiteral("Редактирование скрипта"));
    tabs->addTab(logPage, QStringLiteral("Отчет о выполнении"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);

    // Connected before the first readScripts(), so that from the start a change of the current row
    // also refreshes the script text.
    connect(lvScripts, &QTreeWidget::currentItemChanged, this, &TScriptForm::showSelected);
    connect(btRun, &QPushButton::clicked, this, &TScriptForm::runSelected);
    connect(btOpen, &QPushButton::clicked, this, &TScriptForm::openScript);
    connect(btGenerate, &QPushButton::clicked, this, &TScriptForm::generate);
    connect(btSave, &QPushButton::clicked, this, &TScriptForm::saveScript);
    readScripts();
    readFolders();
}

// Makes a new button on each call, since a widget can sit in only one layout and each tab needs
// its own.
QPushButton *TScriptForm::closeButton() {
    auto *button = new QPushButton(QStringLiteral("Закрыть"));
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    return button;
}

void TScriptForm::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    // Qt sends ActivationChange both on gaining and on losing activation; isActiveWindow() keeps
    // only the gain. Scripts added or removed in another program thus show up on return to this
    // window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        readScripts();
}

void TScriptForm::readScripts() {
    // The name is copied before clear(), which deletes the items and would leave the pointer
    // dangling.
    QTreeWidgetItem *current = lvScripts->currentItem();
    const QString selected = current ? current->text(0) : QString();
    lvScripts->clear();
    for (const ScriptEntry &script : ListScripts(ScriptFolder())) {
        auto *item = new QTreeWidgetItem(lvScripts, {script.fileName, script.description});
        // Making the item current fires showSelected(), so the script's text is read from disk
        // again too. If the file is gone, nothing is selected.
        if (script.fileName == selected)
            lvScripts->setCurrentItem(item);
    }
}

void TScriptForm::showSelected() {
    QTreeWidgetItem *item = lvScripts->currentItem();
    QString text;
    if (item) {
        // A failed read is logged and leaves the text empty, so the previous script's text cannot
        // stay under the new selection and be run.
        try {
            text = ReadScriptText(QDir(ScriptFolder()).filePath(item->text(0)));
        } catch (const Error &e) {
            LogError(e.text());
        }
    }
    mmScript->setPlainText(text);
}

// Runs the text shown in mmScript, not the file and not the editor's mmText. The log tab is opened
// and cleared first, so it holds one run at a time.
bool TScriptForm::runSelected() {
    tabs->setCurrentIndex(2);
    mmLog->clear();
    auto log = [this](const QString &line) { mmLog->appendPlainText(line); };
    const QString text = mmScript->toPlainText();
    // With nothing selected, the log gets only the first line of the text and the separator, and
    // the runner is not started.
    if (!lvScripts->currentItem()) {
        log(text.section(u'\n', 0, 0));
        log(QStringLiteral("========="));
        return false;
    }
    // The last callback handles waiting events, so the log can repaint during a run. Those events
    // may also refresh the list and mmScript; the run is unaffected because text was copied
    // beforehand.
    ScriptRunner runner(ScriptFolder(), log, [] { QCoreApplication::processEvents(); });
    return runner.run(text);
}

void TScriptForm::openScript() {
    const QString path = Dialogs::instance().openFileName(QStringLiteral("Открыть"), ScriptFolder(),
                                                          QStringLiteral("Скрипты (*.scr)"));
    if (path.isEmpty())
        return;
    QString text;
    try {
        text = ReadScriptText(path);
    } catch (const Error &e) {
        LogError(e.text());
        return;
    }
    // The pair \r\n comes first in the pattern so that it counts as one break. "Title\r\nA\r\nB"
    // gives the description "Title" and the text "A\nB". Splitting an empty file still yields one
    // empty string, so takeFirst() below has an element to take.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // The name is kept relative to the script folder, and saveScript() resolves it against the
    // same folder, so saving without changing it writes back to the opened file.
    edFileName->setText(QDir(ScriptFolder()).relativeFilePath(path));
    edDescription->setText(lines.takeFirst());
    mmText->setPlainText(lines.join(u'\n'));
}

void TScriptForm::readFolders() {
    tvFolders->clear();
    auto *root = new QTreeWidgetItem(tvFolders, {QStringLiteral("Script")});
    root->setData(0, Qt::UserRole, ScriptFolder());
    addFolders(root, ScriptFolder());
    root->setExpanded(true);
    // The root is made current so that generate() has a folder to work on before the user picks
    // one.
    tvFolders->setCurrentItem(root);
}

void TScriptForm::generate() {
    QTreeWidgetItem *item = tvFolders->currentItem();
    if (!item)
        return;
    // The lines are added after whatever the editor holds; generating twice for one folder adds
    // them twice.
    for (const QString &line :
         GenerateScriptLines(ScriptFolder(), item->data(0, Qt::UserRole).toString()))
        mmText->appendPlainText(line);
}

// The trimmed values are put back into the fields, so what is saved is what the user sees. A name
// or description of blanks counts as empty: the field gets the focus and nothing is written.
bool TScriptForm::saveScript() {
    edFileName->setText(edFileName->text().trimmed());
    edDescription->setText(edDescription->text().trimmed());
    if (edFileName->text().isEmpty()) {
        edFileName->setFocus();
        return false;
    }
    if (edDescription->text().isEmpty()) {
        edDescription->setFocus();
        return false;
    }
    try {
        SaveScriptFile(QDir(ScriptFolder()).filePath(edFileName->text()), edDescription->text(),
                       mmText->toPlainText());
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка сохранения скрипта!"));
        return false;
    }
    Dialogs::info(QStringLiteral("Скрипт сохранен!"));
    // Shows a new file or a changed description at once, and rereads the text on the run tab if
    // the saved script is the selected one.
    readScripts();
    return true;
}

void ShowScriptForm(QWidget *parent) {
    TScriptForm form(parent);
    form.exec();
}
