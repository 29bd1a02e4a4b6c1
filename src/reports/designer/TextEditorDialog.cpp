/*
 * Edits a text that mixes plain characters with bracketed expressions. The constructor fills three
 * trees with fields, variables and functions; a double click or the insert button sends the chosen
 * item to insertItem(), which writes it into the editor. Each cursor move makes cursorMoved()
 * parse the text again and show the format of the expression found there, and formatChosen()
 * writes a changed format back into the text. No parsed expressions are kept between calls, so the
 * editor's text is the single source for text() and the format controls.
 */
#include "reports/designer/TextEditorDialog.h"

#include "reports/designer/FormatChoices.h"
#include "reports/designer/document/QueryTest.h"
#include "reports/designer/document/TextExpressions.h"
#include "uikit/DialogButtons.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report::design {

namespace {

// Set only by leaf(). Category, source and error rows lack it, which is how insertItem() knows to
// ignore them.
constexpr int InsertRole = Qt::UserRole + 1; // what the item inserts, without brackets

QTreeWidget *itemTree(const QStringList &headers) {
    auto *tree = new QTreeWidget;
    tree->setHeaderLabels(headers);
    tree->setRootIsDecorated(true);
    tree->header()->setStretchLastSection(true);
    return tree;
}

// The parent item takes ownership. The inserted string is kept apart from the visible texts
// because the two can differ: a function shows its name but inserts its call.
QTreeWidgetItem *leaf(QTreeWidgetItem *parent, const QStringList &texts, const QString &insert) {
    auto *item = new QTreeWidgetItem(parent, texts);
    item->setData(0, InsertRole, insert);
    return item;
}

} // namespace

TextEditorDialog::TextEditorDialog(const Report &context, const QString &text, QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Редактор текста"));
    resize(920, 540);
    editor = new QPlainTextEdit;
    editor->setPlainText(text);
    tabs = new QTabWidget;
    fields = itemTree({QStringLiteral("Поле")});
    variables = itemTree({QStringLiteral("Переменная"), QStringLiteral("Значение")});
    functions = itemTree({QStringLiteral("Функция"), QStringLiteral("Описание")});
    tabs->addTab(fields, QStringLiteral("Поля"));
    tabs->addTab(variables, QStringLiteral("Переменные"));
    tabs->addTab(functions, QStringLiteral("Функции"));
    insert = new QPushButton(QStringLiteral("Вставить"));
    formatKind = new QComboBox;
    // The order matters: formatChosen() turns index 1 into the mark N, index 2 into D and any
    // other into no mark.
    formatKind->addItems(
        {QStringLiteral("Без формата"), QStringLiteral("Число"), QStringLiteral("Дата и время")});
    format = new QComboBox;
    format->setEditable(true);
    format->setMinimumWidth(150);
    applyFormat = new QPushButton(QStringLiteral("Применить формат"));

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(editor, 1);
    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(QStringLiteral("Формат выражения")));
    formatRow->addWidget(formatKind);
    formatRow->addWidget(format, 1);
    formatRow->addWidget(applyFormat);
    leftLayout->addLayout(formatRow);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(tabs, 1);
    rightLayout->addWidget(insert);
    auto *split = new QSplitter;
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({520, 380}); // the three list tabs in full
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(OkCancelButtons(this));

    fillVariables(context);
    fillFunctions();
    fillFields(context);
    for (QTreeWidget *tree : {fields, variables, functions})
        connect(tree, &QTreeWidget::itemDoubleClicked, this,
                [this](QTreeWidgetItem *item) { insertItem(item); });
    // Each tab page is itself a tree, so the cast finds the visible one. With no row selected
    // currentItem() is null, which insertItem() accepts.
    connect(insert, &QPushButton::clicked, this, [this] {
        if (auto *tree = qobject_cast<QTreeWidget *>(tabs->currentWidget()))
            insertItem(tree->currentItem());
    });
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &TextEditorDialog::cursorMoved);
    // Only a choice by the user emits activated, so cursorMoved() can set the kind without running
    // this. The text stays as it was until the format is applied; moving the cursor within an
    // expression first replaces the choice with that expression's own format.
    connect(formatKind, &QComboBox::activated, this, [this] {
        format->clear();
        format->addItems(SuggestedFormats(FormatMarkOfKind(formatKind->currentIndex())));
    });
    connect(applyFormat, &QPushButton::clicked, this, &TextEditorDialog::formatChosen);
    // The text was set before the signal was connected, so the format controls need this first
    // update.
    cursorMoved();
    editor->setFocus();
}

QString TextEditorDialog::text() const { return editor->toPlainText(); }

void TextEditorDialog::fillFields(const Report &context) {
    // The data sources' queries run here, while the dialog is still being constructed, so the wait
    // cursor is the user's only sign of progress. Qt stacks override cursors, so each set needs
    // its restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto list = ListFields(context, context.definition().dataSources);
    QApplication::restoreOverrideCursor();
    for (const SourceFields &s : list) {
        auto *source = new QTreeWidgetItem(fields, {s.source});
        // A source that failed still gets its row, with the error beneath it; that child is not a
        // leaf() and so inserts nothing.
        if (!s.error.isEmpty())
            new QTreeWidgetItem(source, {QStringLiteral("Ошибка: ") + s.error});
        for (const QString &f : s.fields)
            leaf(source, {f}, f);
        source->setExpanded(true);
    }
}

void TextEditorDialog::fillVariables(const Report &context) {
    // The list is flat: a category owns the variables that follow it up to the next category. For
    // category A, x, category B, y, the tree shows x under A and y under B; variables before the
    // first category go to the top level.
    QTreeWidgetItem *category = nullptr;
    auto addAll = [&](const std::vector<Variable> &list) {
        for (const Variable &v : list) {
            if (v.isCategory()) {
                category = new QTreeWidgetItem(variables, {v.name.trimmed()});
                category->setExpanded(true);
            } else if (category) {
                leaf(category, {v.name, v.value}, v.name);
            } else {
                leaf(variables->invisibleRootItem(), {v.name, v.value}, v.name);
            }
        }
    };
    addAll(context.definition().variables);
    if (!context.globals().empty()) {
        category = nullptr;
        auto *globals = new QTreeWidgetItem(variables, {QStringLiteral("Глобальные переменные")});
        // Globals are gathered under one heading, so their own categories are left out.
        for (const Variable &v : context.globals())
            if (!v.isCategory())
                leaf(globals, {v.name, v.value}, v.name);
        globals->setExpanded(true);
    }
    variables->resizeColumnToContents(0);
}

void TextEditorDialog::fillFunctions() {
    for (const FunctionInfo &f : ReportFunctions())
        leaf(functions->invisibleRootItem(), {f.name, f.description}, f.call);
    functions->resizeColumnToContents(0);
}

void TextEditorDialog::insertItem(QTreeWidgetItem *item) {
    if (!item)
        return;
    const QString what = item->data(0, InsertRole).toString();
    if (what.isEmpty())
        return;
    // Replaces the selection, if there is one, and leaves the cursor behind the closing bracket.
    // The focus then returns from the list to the editor so that typing can go on.
    editor->insertPlainText('[' + what + ']');
    editor->setFocus();
}

void TextEditorDialog::cursorMoved() {
    const auto spans = ExpressionSpans(editor->toPlainText());
    // span points to an entry of spans, so the list has to stay alive while span is used.
    const ExpressionSpan *span = SpanAt(spans, editor->textCursor().position());
    for (QWidget *w : std::initializer_list<QWidget *>{formatKind, format, applyFormat})
        w->setEnabled(span != nullptr);
    if (!span)
        return;
    formatKind->setCurrentIndex(FormatKindOfMark(span->formatKind));
    format->clear();
    format->addItems(SuggestedFormats(span->formatKind));
    // Must come after addItems(): filling an empty editable combo box puts its first suggestion
    // into the edit field, and this replaces it with the format the expression really has.
    format->setCurrentText(span->format);
}

void TextEditorDialog::formatChosen() {
    const QString text = editor->toPlainText();
    const auto spans = ExpressionSpans(text);
    const ExpressionSpan *span = SpanAt(spans, editor->textCursor().position());
    if (!span)
        return;
    const int kind = formatKind->currentIndex();
    const QChar mark = kind == 1 ? QChar('N') : kind == 2 ? QChar('D') : QChar();
    // setPlainText() below moves the cursor to the start of the text, and the resulting
    // cursorMoved() may refill the format controls. The mark and format are therefore read before
    // the text is replaced, and the start is kept to find the expression again.
    const qsizetype at = span->start;
    editor->setPlainText(WithFormat(text, *span, mark, format->currentText()));
    QTextCursor cursor = editor->textCursor();
    // One character into the expression, so a start of 5 gives position 6 and the format controls
    // show the same expression again.
    cursor.setPosition(int(at) + 1);
    editor->setTextCursor(cursor);
}

} // namespace report::design
