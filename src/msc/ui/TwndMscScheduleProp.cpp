/*
 * Edits one set of schedule fields in a dialog, working on a normalized copy so that the caller's
 * object stays untouched. A change in an editor goes through changed(), which reads the editors
 * back into the copy, keeps expire at or above duration and decides whether btOk is enabled. The
 * caller takes the result from fields() after the dialog is accepted; after a cancel the copy
 * still holds the edits, so the dialog's result code has to be checked first.
 */
#include "msc/ui/TwndMscScheduleProp.h"

#include "msc/ui/MscDurationFields.h"
#include "uikit/DialogButtons.h"
#include "uikit/TextLimits.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TwndMscScheduleProp::TwndMscScheduleProp(const QString &caption, const ScheduleFields &fields,
                                         bool isNew, int descrLength, QWidget *parent)
    : QDialog(parent, Qt::Tool), fields_(NormalizeSchedule(fields, isNew)) {
    setWindowTitle(caption);
    edDescr = new QLineEdit(this);
    LimitLength(edDescr, descrLength);
    edDuration = new MscDurationFields(this);
    edExpire = new MscDurationFields(this);
    cbAutotask = new QCheckBox(QStringLiteral("Автоматическое создание по расписанию"), this);
    btOk = new QPushButton(QStringLiteral("Ок"), this);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Описание задачи"), this), 0, 0);
    grid->addWidget(edDescr, 0, 1, 1, 6);
    int column = 1;
    for (const char *caption : {"Дни", "Часы", "Минуты"})
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), 1, column++);
    // One grid row holds the label in column 0, the duration editors from column 1 on, under the
    // three unit headings, and the note across columns 4 to 6.
    auto line = [&](int row, const char *caption, MscDurationFields *fields, const QString &note) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        fields->addTo(grid, row, 1);
        grid->addWidget(new QLabel(note, this), row, 4, 1, 3);
    };
    line(2, "Длительность", edDuration, QStringLiteral("время, требуемое для выполнения задачи"));
    line(3, "Просрочка", edExpire,
         QStringLiteral("время, через которое незавершенной\nзадаче присваивается статус "
                        "просроченной"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(cbAutotask);
    layout->addLayout(ButtonsAtRight({btOk, btCancel}));

    // The editors are filled before the signals are connected. Otherwise setText would run
    // changed() while the duration editors were still unset, and their values would overwrite
    // those in fields_.
    edDescr->setText(fields_.descr);
    cbAutotask->setChecked(fields_.autotask);
    showFields();
    connect(edDescr, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(cbAutotask, &QCheckBox::toggled, this, [this] { changed(); });
    for (MscDurationFields *fields : {edDuration, edExpire})
        connect(fields, &MscDurationFields::changed, this, [this] { changed(); });
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // No signal has run changed() yet, so the first state of btOk is set here.
    btOk->setEnabled(ScheduleAcceptable(fields_));
}

void TwndMscScheduleProp::showFields() {
    edDuration->setValue(fields_.duration);
    edExpire->setValue(fields_.expire);
}

void TwndMscScheduleProp::changed() {
    fields_.descr = edDescr->text();
    fields_.autotask = cbAutotask->isChecked();
    fields_.duration = edDuration->value();
    fields_.expire = edExpire->value();
    // A task cannot expire before its duration has passed. With duration 90 and expire 60, expire
    // becomes 90 and is shown again. Lowering the duration later does not bring expire back down.
    if (fields_.expire < fields_.duration) {
        fields_.expire = fields_.duration;
        showFields();
    }
    btOk->setEnabled(ScheduleAcceptable(fields_));
}
