/*
 * Edits one parameter row in a dialog. setRow spreads the row over the fields, btOkClick lets the
 * dialog close once kind and name are given, and row() puts a new row together from whatever the
 * fields hold at that moment. The position in the type list is also the position in the registered
 * keywords and descriptions, which ties the three together.
 */
#include "params/ui/ParamProp.h"

#include "params/ParamListText.h"
#include "params/ui/ParamStock.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TParamPropForm::TParamPropForm(QWidget *parent)
    : QDialog(parent), tabs(new QTabWidget), cbType(new QComboBox), edName(new QLineEdit),
      mmData(new QPlainTextEdit), mmDescription(new QPlainTextEdit) {
    // Must come before the keywords are read, since the dialog can be opened before any panel has
    // been built.
    RegisterStandardParamKinds();
    setWindowTitle(QStringLiteral("Параметр"));
    resize(520, 420);
    cbType->addItems(RegisteredParamKeywords());
    // Starts without a kind, so the first entry is not taken by accident.
    cbType->setCurrentIndex(-1);
    mmDescription->setReadOnly(true);
    mmData->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *props = new QWidget;
    auto *form = new QFormLayout(props);
    form->addRow(QStringLiteral("Тип параметра"), cbType);
    form->addRow(QStringLiteral("Название"), edName);
    form->addRow(QStringLiteral("Данные"), mmData);
    tabs->addTab(props, QStringLiteral("Свойства"));
    tabs->addTab(mmDescription, QStringLiteral("Описание"));

    auto *ok = new QPushButton(QStringLiteral("Ок"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TParamPropForm::btOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // With no kind selected the index is -1, for which value() gives an empty description.
    connect(cbType, &QComboBox::currentIndexChanged, this, [this](int index) {
        mmDescription->setPlainText(RegisteredParamDescriptions().value(index));
    });
}

void TParamPropForm::setRow(const ParamLine &row) {
    // Cleared first, so a row with an unregistered keyword shows no kind instead of the previous
    // row's, and OK then asks for one.
    cbType->setCurrentIndex(-1);
    const QStringList &keywords = RegisteredParamKeywords();
    for (int i = 0; i < keywords.size(); ++i)
        if (keywords[i].compare(row.keyword.trimmed(), Qt::CaseInsensitive) == 0)
            cbType->setCurrentIndex(i);
    edName->setText(row.name);
    mmData->setPlainText(TokenGroups(row.tokens).join(u'\n'));
}

// The keyword comes back in its registered spelling, so a row read with "edit" returns "EDIT";
// without a selected kind it is empty.
ParamLine TParamPropForm::row() const {
    return {cbType->currentText(), edName->text(),
            TokensFromLines(mmData->toPlainText().split(u'\n'))};
}

void TParamPropForm::btOkClick() {
    if (cbType->currentIndex() < 0) {
        // Both fields are on the first tab, which has to be in front before one of them can take
        // the focus.
        tabs->setCurrentIndex(0);
        cbType->setFocus();
        return;
    }
    if (edName->text().isEmpty()) {
        tabs->setCurrentIndex(0);
        edName->setFocus();
        return;
    }
    accept();
}
