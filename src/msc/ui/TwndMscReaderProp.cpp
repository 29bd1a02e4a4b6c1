/*
 * Edits the three texts of a reader and lets the user confirm only when none of them is blank.
 * Each edit runs changed(), which judges the same trimmed values that props() returns, so the OK
 * button and the result can't disagree. Whether the names are already taken is left to the caller,
 * which reopens the dialog after a clash.
 */
#include "msc/ui/TwndMscReaderProp.h"

#include "uikit/DialogButtons.h"
#include "uikit/TextLimits.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TwndMscReaderProp::TwndMscReaderProp(const ReaderProps &props, const QHash<QString, int> &lengths,
                                     QWidget *parent)
    : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Свойства оборудования"));
    edName = new QLineEdit(props.name, this);
    edIdname = new QLineEdit(props.idname, this);
    cbType = new QComboBox(this);
    // Has to come before the length limit below, because a combo box that is not editable has no
    // line edit and lineEdit() returns null.
    cbType->setEditable(true);
    cbType->addItem(QStringLiteral("kestrano"));
    // As the box is editable, a type that is not among its items is still shown and kept.
    cbType->setCurrentText(props.readertype);
    LimitLength(edName, lengths.value(QStringLiteral("NAME")));
    LimitLength(edIdname, lengths.value(QStringLiteral("IDNAME")));
    LimitLength(cbType->lineEdit(), lengths.value(QStringLiteral("READERTYPE")));
    btOk = new QPushButton(QStringLiteral("Ок"), this);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Название оборудования"), edName);
    form->addRow(QStringLiteral("Имя считывателя"), edIdname);
    form->addRow(QStringLiteral("Тип считывателя"), cbType);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonsAtRight({btOk, btCancel}));
    setMinimumWidth(380);
    for (QLineEdit *field : {edName, edIdname})
        connect(field, &QLineEdit::textChanged, this, &TwndMscReaderProp::changed);
    connect(cbType, &QComboBox::currentTextChanged, this, &TwndMscReaderProp::changed);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The fields were filled before the signals were connected, so the button's first state is set
    // by hand.
    changed();
}

ReaderProps TwndMscReaderProp::props() const {
    // Trimming here makes a field of nothing but spaces count as empty in changed().
    return {edName->text().trimmed(), cbType->currentText().trimmed(), edIdname->text().trimmed()};
}

void TwndMscReaderProp::changed() {
    const ReaderProps p = props();
    btOk->setEnabled(!p.name.isEmpty() && !p.readertype.isEmpty() && !p.idname.isEmpty());
}
