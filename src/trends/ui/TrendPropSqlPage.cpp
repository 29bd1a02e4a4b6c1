/*
 * Edits the SQL of one trend series at a time and tries it out with the trend's parameters. The
 * selector picks the series whose text the editor shows, and an edit goes straight into the series
 * list shared with the owning editor. On the test page a parameter panel supplies the values with
 * which the text is expanded, either to be shown as text or to be run into a grid. filling_ marks
 * the page's own changes so that they aren't taken for the user's.
 */
#include "trends/ui/TrendPropSqlPage.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "params/ui/ParamStock.h"
#include "trends/TrendAdminQuery.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// The series list is held by reference and the alias field by plain pointer, so both must stay
// alive as long as the page is in use.
TrendPropSqlPage::TrendPropSqlPage(QList<TTrendSeriesRec> &series, QLineEdit *alias,
                                   std::function<QString()> paramList, QWidget *parent)
    : QWidget(parent), cbSeries(new QComboBox), tabs(new QTabWidget), edSql(new QPlainTextEdit),
      pnTest(new QWidget), btGnrSql(new QPushButton(QStringLiteral("Gnr Sql"))),
      btOpen(new QPushButton(QStringLiteral("Откр"))),
      btTables(new QPushButton(QStringLiteral("Таблицы"))), mmTest(new QPlainTextEdit),
      grTest(new QTableView), series_(series), alias_(alias), paramList_(std::move(paramList)) {
    edSql->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmTest->setReadOnly(true);
    mmTest->setLineWrapMode(QPlainTextEdit::NoWrap);
    btOpen->setCheckable(true);
    grTest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grTest->verticalHeader()->setDefaultSectionSize(20);
    grTest->hide();

    auto *test = new QWidget;
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btGnrSql, btOpen, btTables})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *testLayout = new QVBoxLayout(test);
    testLayout->addWidget(pnTest);
    testLayout->addLayout(buttons);
    testLayout->addWidget(mmTest, 1);
    testLayout->addWidget(grTest, 1);
    tabs->addTab(edSql, QStringLiteral("SQL текст"));
    tabs->addTab(test, QStringLiteral("Тест запроса"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cbSeries);
    layout->addWidget(tabs, 1);

    connect(cbSeries, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_)
            showSeries(i);
    });
    connect(edSql, &QPlainTextEdit::textChanged, this, [this] {
        const int i = cbSeries->currentIndex();
        // The text box separates lines with a bare \n, while the record gets \r\n; showSeries
        // makes the opposite change.
        if (!filling_ && i >= 0 && i < series_.size())
            series_[i].sql = edSql->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    });
    connect(tabs, &QTabWidget::currentChanged, this, [this](int page) {
        // Page 1 is the test page. Its panel is built again from the current list on each switch
        // to it, so parameters changed elsewhere in the editor take part in the next test.
        if (page == 1)
            BuildParamPanel(pnTest, 0, paramList_());
    });
    connect(btGnrSql, &QPushButton::clicked, this, &TrendPropSqlPage::generateSql);
    connect(btOpen, &QPushButton::toggled, this, &TrendPropSqlPage::setOpen);
    connect(btTables, &QPushButton::clicked, this, &TrendPropSqlPage::showTables);
}

// The grid is a child widget, destroyed by the base class after testRows_, so the model is
// detached from it first.
TrendPropSqlPage::~TrendPropSqlPage() { setOpen(false); }

void TrendPropSqlPage::refill(int listRow) {
    // Read before clear(), which loses the position.
    const int previous = cbSeries->currentIndex();
    {
        filling_ = true;
        const QSignalBlocker block(cbSeries);
        cbSeries->clear();
        for (const TTrendSeriesRec &s : series_)
            cbSeries->addItem(s.name);
        int index = listRow >= 0 ? listRow : previous;
        index = std::clamp(index, 0, int(series_.size()) - 1);
        cbSeries->setCurrentIndex(index);
        filling_ = false;
    }
    // Called by hand because the selector's signals were blocked, and needed even at an unchanged
    // position, where the series behind it may be another one.
    showSeries(cbSeries->currentIndex());
}

void TrendPropSqlPage::showSeries(int index) {
    const bool exists = index >= 0 && index < series_.size();
    edSql->setVisible(exists);
    // setPlainText emits textChanged at once; without the flag its handler would write the text
    // just shown back into the current series.
    filling_ = true;
    edSql->setPlainText(exists ? QString(series_[index].sql).replace(QStringLiteral("\r\n"), "\n")
                               : QString());
    filling_ = false;
}

QString TrendPropSqlPage::expandedSql() const {
    return ExpandSqlText(pnTest, edSql->toPlainText());
}

void TrendPropSqlPage::generateSql() {
    try {
        mmTest->setPlainText(expandedSql());
    } catch (...) {
        mmTest->setPlainText(QStringLiteral("Ошибка!"));
    }
}

void TrendPropSqlPage::showGrid(bool grid) {
    grTest->setVisible(grid);
    mmTest->setVisible(!grid);
}

void TrendPropSqlPage::setOpen(bool open) {
    // The view lets go of the model before reset() destroys it.
    grTest->setModel(nullptr);
    testRows_.reset(); // closes the query and ends its transaction
    if (!open) {
        showGrid(false);
        return;
    }
    try {
        const QString sql = expandedSql();
        // The trimmed alias is put back into the owner's field, so the editor keeps what was
        // tested.
        alias_->setText(alias_->text().trimmed());
        testRows_ = std::make_unique<TrendTestRowsModel>(sql, alias_->text());
        grTest->setModel(testRows_.get());
        mmTest->setPlainText(sql);
        showGrid(true);
    } catch (const Error &e) {
        {
            // Releasing the button would emit toggled and enter setOpen again from inside this
            // handler.
            const QSignalBlocker block(btOpen);
            btOpen->setChecked(false);
        }
        showGrid(false);
        Dialogs::error(QStringLiteral("Неправильный запрос!\r\r") + e.text());
    }
}

void TrendPropSqlPage::showTables() {
    try {
        mmTest->setPlainText(ReadTrendTableNames(alias_->text()).join(u'\n'));
    } catch (const Error &e) {
        LogError(e.text());
        mmTest->setPlainText(QStringLiteral("Ошибка!"));
    }
    // The memo is hidden while the grid is open. Releasing the button runs setOpen(false), which
    // brings it back with the names just written.
    if (btOpen->isChecked())
        btOpen->setChecked(false);
}
