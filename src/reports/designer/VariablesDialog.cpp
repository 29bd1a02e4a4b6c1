/*
 * Edits a copy of the report's variables held in variables_, a flat list in which categories and
 * variables are both entries. Row i of the list widget stands for variables_[i], and fill()
 * rebuilds the rows after an entry is added, removed or moved. showCurrent() copies the selected
 * entry into the fields and storeCurrent() writes the fields back on every edit, so there is no
 * separate apply step. showing_ stops the two from triggering each other while widgets are changed
 * by code.
 */
#include "reports/designer/VariablesDialog.h"

#include "uikit/DialogButtons.h"

#include "base/Dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace report::design {

VariablesDialog::VariablesDialog(std::vector<Variable> variables, QWidget *parent)
    : QDialog(parent), variables_(std::move(variables)) {
    setWindowTitle(QStringLiteral("Переменные отчета"));
    resize(620, 420);
    list = new QListWidget;
    name = new QLineEdit;
    value = new QLineEdit;
    category = new QCheckBox(QStringLiteral("Категория"));
    addVariable = new QPushButton(QStringLiteral("Добавить переменную"));
    addCategory = new QPushButton(QStringLiteral("Добавить категорию"));
    remove = new QPushButton(QStringLiteral("Удалить"));
    up = new QPushButton(QStringLiteral("Вверх"));
    down = new QPushButton(QStringLiteral("Вниз"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Имя"), name);
    form->addRow(QStringLiteral("Значение"), value);
    form->addRow(QString(), category);
    auto *note = new QLabel(
        QStringLiteral("Строковые значения необходимо указывать в 'одинарных кавычках'"));
    note->setWordWrap(true);
    form->addRow(note);
    auto *side = new QVBoxLayout;
    side->addLayout(form);
    for (QPushButton *b : {addVariable, addCategory, remove, up, down})
        side->addWidget(b);
    side->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(list, 1);
    body->addLayout(side, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(OkCancelButtons(this));

    connect(list, &QListWidget::currentRowChanged, this, &VariablesDialog::showCurrent);
    for (QLineEdit *edit : {name, value})
        connect(edit, &QLineEdit::textEdited, this, &VariablesDialog::storeCurrent);
    // Unlike textEdited, toggled is also emitted when code changes the box, which is why
    // storeCurrent() has to check showing_.
    connect(category, &QCheckBox::toggled, this, &VariablesDialog::storeCurrent);
    connect(addVariable, &QPushButton::clicked, this, [this] { add(false); });
    connect(addCategory, &QPushButton::clicked, this, [this] { add(true); });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = list->currentRow();
        if (row < 0)
            return;
        variables_.erase(variables_.begin() + row);
        // Selects the entry that moved up into the gap, or the new last one: removing row 2 of 3
        // gives min(2, 1) = 1. Removing the sole entry gives -1, no selection.
        fill(std::min(row, int(variables_.size()) - 1));
    });
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(1); });
    fill(variables_.empty() ? -1 : 0);
}

void VariablesDialog::fill(int current) {
    showing_ = true;
    list->clear();
    for (const Variable &v : variables_) {
        // The indent and bold type are for display only; storeCurrent() formats an edited row the
        // same way, so the two must be changed together.
        auto *item = new QListWidgetItem(v.isCategory() ? v.name.trimmed()
                                                        : QStringLiteral("    ") + v.name);
        if (v.isCategory()) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        list->addItem(item);
    }
    showing_ = false;
    list->setCurrentRow(current);
    // Needed besides the signal: with current at -1 the row does not change after clear(), nothing
    // is emitted, and the fields would go on showing a removed entry.
    showCurrent();
}

void VariablesDialog::showCurrent() {
    if (showing_)
        return;
    showing_ = true;
    const int row = list->currentRow();
    const bool any = row >= 0 && size_t(row) < variables_.size();
    for (QWidget *w : std::initializer_list<QWidget *>{name, value, category, remove, up, down})
        w->setEnabled(any);
    if (any) {
        const Variable &v = variables_[size_t(row)];
        name->setText(v.isCategory() ? v.name.trimmed() : v.name);
        value->setText(v.value);
        category->setChecked(v.isCategory());
        // Has to follow the loop above, which enables the field for every entry; a category has no
        // value to edit.
        value->setEnabled(!v.isCategory());
    } else {
        name->clear();
        value->clear();
        category->setChecked(false);
    }
    showing_ = false;
}

void VariablesDialog::storeCurrent() {
    const int row = list->currentRow();
    if (showing_ || row < 0 || size_t(row) >= variables_.size())
        return;
    Variable &v = variables_[size_t(row)];
    const QString typed = name->text().trimmed();
    // The leading space is what marks a category. Trimming the typed name first keeps a variable
    // entered as " Total" from turning into one.
    v.name = category->isChecked() ? QLatin1Char(' ') + typed : typed;
    // The value field keeps its text while disabled, so unticking the box before leaving the row
    // brings the value back.
    v.value = category->isChecked() ? QString() : value->text();
    value->setEnabled(!category->isChecked());
    QListWidgetItem *item = list->item(row);
    item->setText(v.isCategory() ? typed : QStringLiteral("    ") + typed);
    QFont f = item->font();
    f.setBold(v.isCategory());
    item->setFont(f);
}

void VariablesDialog::add(bool isCategory) {
    // Goes right after the selected row, or to the end when none is selected.
    const int row = list->currentRow() < 0 ? int(variables_.size()) : list->currentRow() + 1;
    const QString base = isCategory ? QStringLiteral(" Категория") : QStringLiteral("Переменная");
    QString unique = base;
    // Takes the first free number, ignoring case: if the names ending in 1 and 2 are taken, the
    // new one ends in 3.
    for (int n = 1;; ++n) {
        unique = base + QString::number(n);
        if (std::none_of(variables_.begin(), variables_.end(), [&](const Variable &v) {
                return v.name.compare(unique, Qt::CaseInsensitive) == 0;
            }))
            break;
    }
    variables_.insert(variables_.begin() + row, {unique, QString()});
    fill(row);
    name->setFocus();
    name->selectAll();
}

void VariablesDialog::move(int by) {
    const int row = list->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= int(variables_.size()))
        return;
    // Moves one entry by one row. A category does not take its variables along, so passing a
    // variable changes which category that variable follows.
    std::swap(variables_[size_t(row)], variables_[size_t(to)]);
    fill(to);
}

void VariablesDialog::accept() {
    QStringList seen;
    for (const Variable &v : variables_) {
        if (v.name.trimmed().isEmpty()) {
            Dialogs::error(QStringLiteral("Имя переменной не может быть пустым"));
            return;
        }
        // Names differing only in case count as duplicates: Total and TOTAL give the same key.
        // Categories may repeat, and a category's leading space stays in its key, so it does not
        // clash with a variable of the same name.
        const QString key = v.name.toUpper();
        if (!v.isCategory() && seen.contains(key)) {
            Dialogs::error(QStringLiteral("Переменная %1 уже есть").arg(v.name));
            return;
        }
        seen << key;
    }
    QDialog::accept();
}

} // namespace report::design
