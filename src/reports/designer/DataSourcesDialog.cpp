/*
 * Edits a private copy of a report's data sources, one at a time. Picking a row copies its source
 * into the widgets, and edits are copied straight back, so the vector stays current and nothing
 * has to be gathered on closing. The showing_ flag separates the two directions: while it is set,
 * signals caused by filling the widgets are ignored. Row numbers of the list are also indexes of
 * the vector, so both must change together.
 */
#include "reports/designer/DataSourcesDialog.h"

#include "reports/designer/document/QueryTest.h"
#include "uikit/DialogButtons.h"

#include "base/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace report::design {

// context is kept by reference and must outlive the dialog, while sources is taken by value, so
// cancelling leaves the caller's data as it was.
DataSourcesDialog::DataSourcesDialog(const Report &context, std::vector<DataSource> sources,
                                     QWidget *parent)
    : QDialog(parent), context_(context), sources_(std::move(sources)) {
    setWindowTitle(QStringLiteral("Источники данных"));
    resize(860, 560);
    list = new QListWidget;
    add = new QPushButton(QStringLiteral("Добавить"));
    remove = new QPushButton(QStringLiteral("Удалить"));
    name = new QLineEdit;
    connection = new QComboBox;
    connection->setEditable(true);
    connection->setToolTip(
        QStringLiteral("pFIBDb - основная база данных, ds<алиас> - дополнительная"));
    master = new QComboBox;
    sql = new QPlainTextEdit;
    sql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    sql->setLineWrapMode(QPlainTextEdit::NoWrap);
    test = new QPushButton(QStringLiteral("Проверить запрос"));
    result = new QLabel;
    result->setWordWrap(true);
    fields = new QListWidget;

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(list);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    leftLayout->addLayout(listButtons);

    auto *right = new QWidget;
    auto *form = new QFormLayout(right);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Имя"), name);
    form->addRow(QStringLiteral("Подключение"), connection);
    form->addRow(QStringLiteral("Главный источник"), master);
    form->addRow(QStringLiteral("SQL"), sql);
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(test);
    testRow->addWidget(result, 1);
    form->addRow(testRow);
    form->addRow(QStringLiteral("Поля"), fields);
    fields->setMaximumHeight(120);

    auto *split = new QSplitter;
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(OkCancelButtons(this));

    // Offers the main connection plus those the sources already use; others can be typed, as the
    // box is editable.
    QStringList connections{QStringLiteral("pFIBDb")};
    for (const DataSource &s : sources_)
        if (!connections.contains(s.connection))
            connections << s.connection;
    connection->addItems(connections);

    connect(list, &QListWidget::currentRowChanged, this, &DataSourcesDialog::showCurrent);
    // textEdited fires for typing only, but the signals of the combo boxes and the SQL editor also
    // fire when showCurrent() sets them, which is why storeCurrent() checks showing_.
    connect(name, &QLineEdit::textEdited, this, &DataSourcesDialog::storeCurrent);
    connect(connection, &QComboBox::currentTextChanged, this, &DataSourcesDialog::storeCurrent);
    connect(master, &QComboBox::currentTextChanged, this, &DataSourcesDialog::storeCurrent);
    connect(sql, &QPlainTextEdit::textChanged, this, &DataSourcesDialog::storeCurrent);
    connect(test, &QPushButton::clicked, this, &DataSourcesDialog::testQuery);
    connect(add, &QPushButton::clicked, this, [this] {
        QString unique;
        for (int n = 1;; ++n) {
            unique = QStringLiteral("Query%1").arg(n);
            // Compared without case, as accept() does: with Query1 and QUERY2 present, the new
            // source is Query3.
            if (std::none_of(sources_.begin(), sources_.end(), [&](const DataSource &s) {
                    return s.name.compare(unique, Qt::CaseInsensitive) == 0;
                }))
                break;
        }
        DataSource s;
        s.name = unique;
        sources_.push_back(s);
        fill(int(sources_.size()) - 1);
        name->setFocus();
        name->selectAll();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = list->currentRow();
        if (row < 0)
            return;
        sources_.erase(sources_.begin() + row);
        // Selects the source that moved into the gap, or else the last one: removing row 2 of
        // three selects row 1, and removing the only source gives -1, which empties the form.
        fill(std::min(row, int(sources_.size()) - 1));
    });
    fill(sources_.empty() ? -1 : 0);
}

void DataSourcesDialog::fill(int current) {
    // Filling the list can move its current row; the flag keeps showCurrent() from acting on a
    // half-built list.
    showing_ = true;
    list->clear();
    for (const DataSource &s : sources_)
        list->addItem(s.name);
    showing_ = false;
    list->setCurrentRow(current);
    // Called directly because setCurrentRow() emits nothing when the row stays the same, as with
    // -1 in an empty list; a second run does no harm.
    showCurrent();
}

void DataSourcesDialog::showCurrent() {
    if (showing_)
        return;
    // Without the flag, clearing the master box could trigger storeCurrent() and write the
    // previous source's name and SQL into the newly selected one.
    showing_ = true;
    const int row = list->currentRow();
    const bool any = row >= 0 && size_t(row) < sources_.size();
    for (QWidget *w : std::initializer_list<QWidget *>{name, connection, master, sql, test, remove})
        w->setEnabled(any);
    result->clear();
    fields->clear();
    master->clear();
    if (any) {
        const DataSource &s = sources_[size_t(row)];
        name->setText(s.name);
        connection->setCurrentText(s.connection);
        // The blank first entry lets a source have no master; the loop below leaves out the source
        // itself.
        master->addItem(QString());
        for (const DataSource &other : sources_)
            if (&other != &s)
                master->addItem(other.name);
        master->setCurrentText(s.master);
        sql->setPlainText(s.sql);
    } else {
        name->clear();
        sql->clear();
    }
    showing_ = false;
}

void DataSourcesDialog::storeCurrent() {
    const int row = list->currentRow();
    if (showing_ || row < 0 || size_t(row) >= sources_.size())
        return;
    DataSource &s = sources_[size_t(row)];
    s.name = name->text().trimmed();
    s.connection = connection->currentText().trimmed();
    s.master = master->currentText();
    s.sql = sql->toPlainText();
    list->item(row)->setText(s.name);
}

void DataSourcesDialog::testQuery() {
    const int row = list->currentRow();
    if (row < 0 || size_t(row) >= sources_.size())
        return;
    fields->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Passes the sources as edited here, so changes not yet accepted are what gets tested.
        const QueryResult r = TestQuery(context_, sources_, sources_[size_t(row)]);
        QApplication::restoreOverrideCursor();
        fields->addItems(r.fields);
        result->setText(QStringLiteral("Запрос выполнен: полей %1, записей %2")
                            .arg(r.fields.size())
                            .arg(r.rows));
    } catch (const Error &e) {
        // The wait cursor is lifted before the message box opens. Qt stacks override cursors, so
        // each path must restore exactly once.
        QApplication::restoreOverrideCursor();
        result->setText(QStringLiteral("Ошибка выполнения запроса"));
        Dialogs::error(QStringLiteral("Ошибка выполнения запроса!\n") + e.text());
    }
}

void DataSourcesDialog::accept() {
    QStringList seen;
    for (const DataSource &s : sources_) {
        if (s.name.isEmpty()) {
            Dialogs::error(QStringLiteral("Имя источника данных не может быть пустым"));
            return;
        }
        // Names are compared in upper case, so Query1 and query1 collide.
        if (seen.contains(s.name.toUpper())) {
            Dialogs::error(QStringLiteral("Источник данных %1 уже есть").arg(s.name));
            return;
        }
        seen << s.name.toUpper();
    }
    // Reached only when every name passed; otherwise the dialog stays open for correction.
    QDialog::accept();
}

} // namespace report::design
