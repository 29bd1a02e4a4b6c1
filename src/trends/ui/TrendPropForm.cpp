/*
 * Edits one trend definition: captions, axes, parameters, series and their SQL. The state lives in
 * draft_: showDraft() copies it into the widgets and collect() copies the widgets back, while the
 * series buttons change draft_.trend.series directly and rebuild the list from it. Saving,
 * importing and exporting therefore begin with collect(), or edits still in the widgets would be
 * missed. The opener learns of a stored trend through the saved callback.
 */
#include "trends/ui/TrendPropForm.h"

#include "base/Dialogs.h"
#include "db/DataMod.h"
#include "params/ui/Params.h"
#include "trends/TrendColour.h"
#include "trends/ui/TrdNavigator.h"
#include "trends/ui/TrendLineDialog.h"
#include "trends/ui/TrendPropAxisPage.h"
#include "trends/ui/TrendPropSqlPage.h"
#include "trends/ui/TrendSwatch.h"
#include "uikit/FolderSetting.h"
#include "uikit/ListColumns.h"
#include "uikit/TextLimits.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kTrendFilter = QStringLiteral("Файлы трендов (*.trd)");

QPushButton *button(const QString &text) { return new QPushButton(text); }

} // namespace

TTrendPropForm::TTrendPropForm(qint32 id, QString iniPath, std::function<void(qint32)> saved,
                               QWidget *parent)
    : QDialog(parent), edName(new QLineEdit), edExtraDb(new QLineEdit), tabs(new QTabWidget),
      edTitle(new QLineEdit), edFooter(new QLineEdit), btColour(new QPushButton),
      cbLegend(new QCheckBox(QStringLiteral("Легенда включена"))), axisX(new TrendPropAxisPage),
      axisY(new TrendPropAxisPage), frParams(new TParamsFrame), lvSeries(new QTreeWidget),
      btDown(button(QStringLiteral("▼"))), btUp(button(QStringLiteral("▲"))),
      btNewSeries(button(QStringLiteral("новый"))),
      btDeleteSeries(button(QStringLiteral("удалить"))), btImport(button("Импорт")),
      btExport(button("Экспорт")), btOk(button("Ок")), btCancel(button("Отмена")),
      draft_(NewTrendDraft()), iniPath_(std::move(iniPath)), saved_(std::move(saved)) {
    // The test panel shows the trend's own parameter kinds, the navigator among them.
    RegisterTrendNavigatorKind();
    setWindowTitle(QStringLiteral("Свойства тренда"));
    setSizeGripEnabled(true);
    resize(640, 520);
    LimitToColumns(dm().pFIBDb, QStringLiteral("TRENDS"),
                   {{edName, "NAME"}, {edExtraDb, "EXTRADB"}});
    btColour->setFixedSize(60, 22);
    // The parameters are fetched through a callback when they are needed, so the SQL page gets
    // what the parameter tab holds then, not a copy from construction.
    sqlPage = new TrendPropSqlPage(draft_.trend.series, edExtraDb,
                                   [this] { return frParams->paramList(); });

    auto *head = new QFormLayout;
    head->addRow(QStringLiteral("Название"), edName);
    head->addRow(QStringLiteral("Доп.база данных"), edExtraDb);
    head->addRow(QString(),
                 new QLabel(QStringLiteral("Допускается указание только одного алиаса доп.базы "
                                           "данных")));

    auto *general = new QWidget;
    auto *generalForm = new QFormLayout(general);
    generalForm->addRow(QStringLiteral("Надпись"), edTitle);
    generalForm->addRow(QStringLiteral("Подпись"), edFooter);
    generalForm->addRow(QStringLiteral("Цвет фона"), btColour);
    generalForm->addRow(QString(), cbLegend);
    auto *chart = new QTabWidget;
    chart->addTab(general, QStringLiteral("Общие"));
    chart->addTab(axisX, QStringLiteral("Ось X"));
    chart->addTab(axisY, QStringLiteral("Ось Y"));

    lvSeries->setHeaderLabels({QStringLiteral("Название серии"), QStringLiteral("Цвет"),
                               QStringLiteral("Толщина"), QStringLiteral("SQL")});
    lvSeries->setRootIsDecorated(false);
    ListColumns::attach(lvSeries, QStringLiteral("Серии графика"));
    auto *lines = new QWidget;
    auto *lineButtons = new QHBoxLayout;
    for (QPushButton *b : {btDown, btUp, btNewSeries, btDeleteSeries})
        lineButtons->addWidget(b);
    lineButtons->addStretch();
    auto *linesLayout = new QVBoxLayout(lines);
    linesLayout->addLayout(lineButtons);
    linesLayout->addWidget(lvSeries, 1);

    tabs->addTab(chart, QStringLiteral("Диаграмма"));
    tabs->addTab(frParams, QStringLiteral("Параметры"));
    tabs->addTab(lines, QStringLiteral("Линии"));
    tabs->addTab(sqlPage, QStringLiteral("SQL запросы"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btImport);
    bottom->addWidget(btExport);
    bottom->addStretch();
    bottom->addWidget(btOk);
    bottom->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(tabs, 1);
    layout->addLayout(bottom);

    connect(btColour, &QPushButton::clicked, this, [this] {
        background_ = ChooseTrendColour(this, background_);
        PaintSwatch(btColour, background_);
    });
    // Runs on a change of the outer tabs, whichever is entered, and passes the selected series, or
    // -1 for none. Connected after the tabs are added, so the signal emitted by the first addTab()
    // does not reach it.
    connect(tabs, &QTabWidget::currentChanged, this, [this] { sqlPage->refill(selectedSeries()); });
    connect(lvSeries, &QTreeWidget::itemDoubleClicked, this, &TTrendPropForm::editSeries);
    connect(btNewSeries, &QPushButton::clicked, this, &TTrendPropForm::newSeries);
    connect(btDeleteSeries, &QPushButton::clicked, this, &TTrendPropForm::deleteSeries);
    connect(btDown, &QPushButton::clicked, this, [this] { moveSeries(1); });
    connect(btUp, &QPushButton::clicked, this, [this] { moveSeries(-1); });
    connect(btOk, &QPushButton::clicked, this, [this] { save(true); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btImport, &QPushButton::clicked, this, &TTrendPropForm::importClicked);
    connect(btExport, &QPushButton::clicked, this, &TTrendPropForm::exportClicked);

    // A negative id keeps the draft made by NewTrendDraft(). If loading fails, the draft becomes
    // blank but retains the requested id, so it still refers to that trend.
    if (id >= 0 && !LoadTrendDraft(id, draft_))
        draft_ = {id, {}, {}, TTrendRec{}, {}};
    showDraft();
}

// Must cover the same fields as collect(): one left out here would leave an old value in its
// widget, which collect() would then write over the draft's.
void TTrendPropForm::showDraft() {
    edName->setText(draft_.name);
    edExtraDb->setText(draft_.extraDb);
    const TTrendRec &t = draft_.trend;
    edTitle->setText(t.title);
    edFooter->setText(t.footer);
    background_ = t.color;
    PaintSwatch(btColour, background_);
    cbLegend->setChecked(t.legend);
    axisX->setAxis(t.axisX);
    axisY->setAxis(t.axisY);
    frParams->setParamList(t.params);
    showSeriesList(t.series.isEmpty() ? -1 : 0);
}

// Rebuilds the list with one row per series in the draft's order, so a row number is also an index
// into draft_.trend.series; the editing methods depend on this. A select outside the rows, such as
// -1, sets no current item.
void TTrendPropForm::showSeriesList(int select) {
    lvSeries->clear();
    for (const TTrendSeriesRec &s : draft_.trend.series) {
        // simplified() puts a multi-line query on one line for display; the draft keeps the text
        // as written.
        auto *item = new QTreeWidgetItem(lvSeries, {s.name, FormatTrendColour(s.color),
                                                    QString::number(s.size), s.sql.simplified()});
        const QColor colour = TrendQColor(s.color);
        for (int c = 0; c < 4; ++c) {
            item->setBackground(c, colour);
            // The text contrasts with the series colour: navy (0, 0, 128) has lightness 64 and
            // gets white, light grey (200, 200, 200) has 200 and gets black.
            item->setForeground(c, colour.lightness() < 128 ? Qt::white : Qt::black);
        }
    }
    if (select >= 0 && select < lvSeries->topLevelItemCount())
        lvSeries->setCurrentItem(lvSeries->topLevelItem(select));
}

int TTrendPropForm::selectedSeries() const {
    QTreeWidgetItem *item = lvSeries->currentItem();
    return item ? lvSeries->indexOfTopLevelItem(item) : -1;
}

// Updates draft_ itself and returns a copy of it. The series are not read here, as draft_ already
// holds them.
TrendDraft TTrendPropForm::collect() {
    draft_.name = edName->text();
    draft_.extraDb = edExtraDb->text();
    TTrendRec &t = draft_.trend;
    t.title = edTitle->text();
    t.footer = edFooter->text();
    t.color = background_;
    t.legend = cbLegend->isChecked();
    t.axisX = axisX->axis();
    t.axisY = axisY->axis();
    t.params = frParams->paramList();
    return draft_;
}

bool TTrendPropForm::save(bool byButton) {
    collect();
    const bool saved = SaveTrendDraft(draft_);
    // Shown again even when saving failed, so both fields match what the draft holds after
    // SaveTrendDraft().
    edName->setText(draft_.name);
    edExtraDb->setText(draft_.extraDb);
    if (!saved) {
        if (draft_.name.isEmpty())
            edName->setFocus();
        return false;
    }
    // Calling an empty std::function throws, hence the test. The callback runs before accept(),
    // while the dialog is still open.
    if (saved_)
        saved_(draft_.id);
    if (byButton)
        accept();
    return true;
}

bool TTrendPropForm::importFrom(const QString &path) {
    // Brings typed edits into the draft before the import, since showDraft() then refills the
    // widgets from it, whether or not the import succeeded.
    collect();
    const bool ok = ImportTrendDraft(path, draft_);
    showDraft();
    if (draft_.id >= 0 && saved_)
        saved_(draft_.id);
    return ok;
}

bool TTrendPropForm::exportTo(const QString &path) { return ExportTrendDraft(collect(), path); }

void TTrendPropForm::importClicked() {
    const QString path =
        FolderSetting(iniPath_, QStringLiteral("Trends"), QStringLiteral("ImportDir"))
            .askOpenFile(QStringLiteral("Импорт"), kTrendFilter);
    if (!path.isEmpty())
        importFrom(path);
}

void TTrendPropForm::exportClicked() {
    const QString path =
        FolderSetting(iniPath_, QStringLiteral("Trends"), QStringLiteral("ExportDir"))
            .askSaveFile(QStringLiteral("Экспорт тренда"), {}, kTrendFilter);
    if (!path.isEmpty())
        exportTo(path);
}

void TTrendPropForm::newSeries() {
    TTrendLineForm dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Starts from NewTrendSeries() so that fields the dialog does not offer, the SQL among them,
    // get their initial values there.
    TTrendSeriesRec s = NewTrendSeries();
    s.name = dialog.name();
    s.color = dialog.colour();
    s.size = dialog.size();
    draft_.trend.series.append(s);
    showSeriesList(int(draft_.trend.series.size()) - 1);
}

void TTrendPropForm::editSeries() {
    const int row = selectedSeries();
    if (row < 0)
        return;
    // A reference into the draft, held while the modal dialog runs: the series list must not
    // change until the values are written back. The SQL stays as it was.
    TTrendSeriesRec &s = draft_.trend.series[row];
    TTrendLineForm dialog(this);
    dialog.setSeries(s.name, s.color, s.size);
    if (dialog.exec() != QDialog::Accepted)
        return;
    s.name = dialog.name();
    s.color = dialog.colour();
    s.size = dialog.size();
    showSeriesList(row);
}

void TTrendPropForm::deleteSeries() {
    const int row = selectedSeries();
    if (row < 0)
        return;
    draft_.trend.series.removeAt(row);
    // Selects the row that took the removed one's place, or the new last one. Counting from 0,
    // removing row 2 of three gives min(2, 1) = 1; removing the only row gives -1, no selection.
    showSeriesList(std::min(row, int(draft_.trend.series.size()) - 1));
}

// delta is 1 for the down button and -1 for up, as row numbers grow downwards. The list is rebuilt
// only when the move took place, and the selection follows the series: row 1 moved down is
// selected as row 2.
void TTrendPropForm::moveSeries(int delta) {
    const int row = selectedSeries();
    if (MoveTrendSeries(draft_.trend, row, delta))
        showSeriesList(row + delta);
}
