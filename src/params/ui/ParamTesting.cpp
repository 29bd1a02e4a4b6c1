/*
 * Shows the controls of a parameter list in a dialog and, on request, lists the values they give.
 * The constructor lays out the widgets and then has BuildParamPanel fill pnlParams, which
 * btResultClick and done read back. Ending the dialog saves the states of the controls.
 */
#include "params/ui/ParamTesting.h"

#include "params/ui/ParamStock.h"
#include "uikit/ListColumns.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TParamTestingForm::TParamTestingForm(const QString &paramList, QWidget *parent)
    : QDialog(parent, Qt::Tool), pnlParams(new QWidget), lvResult(new QTreeWidget) {
    setWindowTitle(QStringLiteral("Тестовый просмотр"));
    setSizeGripEnabled(true);
    resize(640, 360);
    pnlParams->setFixedHeight(41);
    lvResult->setHeaderLabels({QStringLiteral("Имя параметра"), QStringLiteral("Значение")});
    lvResult->setRootIsDecorated(false);
    ListColumns::attach(lvResult, QStringLiteral("Проверка параметров"));
    auto *result = new QPushButton(QStringLiteral("Получить результат"));
    auto *close = new QPushButton(QStringLiteral("Закрыть"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(result);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlParams);
    layout->addWidget(lvResult, 1);
    layout->addLayout(buttons);
    connect(result, &QPushButton::clicked, this, &TParamTestingForm::btResultClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    BuildParamPanel(pnlParams, 0, paramList);
}

void TParamTestingForm::btResultClick() {
    // The rows of an earlier click go first, or each click would add the whole list again.
    lvResult->clear();
    for (const auto &[name, value] : CollectParamValues(pnlParams))
        new QTreeWidgetItem(lvResult, {name, value});
}

// The close button's accept and a dismissal through reject both end here, so the states are saved
// either way, while the controls still exist.
void TParamTestingForm::done(int result) {
    SaveParamStates(pnlParams);
    QDialog::done(result);
}
