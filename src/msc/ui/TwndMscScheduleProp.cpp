#include "msc/ui/TwndMscScheduleProp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox *spin(int max, QWidget *parent) {
    auto *box = new QSpinBox(parent);
    box->setRange(0, max);
    return box;
}

} // namespace

TwndMscScheduleProp::TwndMscScheduleProp(const QString &caption, const ScheduleFields &fields,
                                         bool isNew, QWidget *parent)
    : QDialog(parent, Qt::Tool), fields_(NormalizeSchedule(fields, isNew)) {
    setWindowTitle(caption);
    edDescr = new QLineEdit(this);
    edDurDays = spin(365, this);
    edDurHours = spin(23, this);
    edDurMinutes = spin(59, this);
    edExpDays = spin(365, this);
    edExpHours = spin(23, this);
    edExpMinutes = spin(59, this);
    cbAutotask = new QCheckBox(QStringLiteral("Автоматическое создание по расписанию"), this);
    btOk = new QPushButton(QStringLiteral("Ок"), this);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Описание задачи"), this), 0, 0);
    grid->addWidget(edDescr, 0, 1, 1, 6);
    int column = 1;
    for (const char *caption : {"Дни", "Часы", "Минуты"})
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), 1, column++);
    auto line = [&](int row, const char *caption, QSpinBox *d, QSpinBox *h, QSpinBox *m,
                    const QString &note) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(d, row, 1);
        grid->addWidget(h, row, 2);
        grid->addWidget(m, row, 3);
        grid->addWidget(new QLabel(note, this), row, 4, 1, 3);
    };
    line(2, "Длительность", edDurDays, edDurHours, edDurMinutes,
         QStringLiteral("время, требуемое для выполнения задачи"));
    line(3, "Просрочка", edExpDays, edExpHours, edExpMinutes,
         QStringLiteral("время, через которое незавершенной\nзадаче присваивается статус "
                        "просроченной"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(cbAutotask);
    layout->addLayout(buttons);

    edDescr->setText(fields_.descr);
    cbAutotask->setChecked(fields_.autotask);
    showFields();
    connect(edDescr, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(cbAutotask, &QCheckBox::toggled, this, [this] { changed(); });
    for (QSpinBox *box : {edDurDays, edDurHours, edDurMinutes, edExpDays, edExpHours, edExpMinutes})
        connect(box, &QSpinBox::valueChanged, this, [this] { changed(); });
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    btOk->setEnabled(ScheduleAcceptable(fields_));
}

void TwndMscScheduleProp::showFields() {
    filling_ = true;
    const DayHourMinute d = SplitMinutes(fields_.duration), e = SplitMinutes(fields_.expire);
    edDurDays->setValue(d.days);
    edDurHours->setValue(d.hours);
    edDurMinutes->setValue(d.minutes);
    edExpDays->setValue(e.days);
    edExpHours->setValue(e.hours);
    edExpMinutes->setValue(e.minutes);
    filling_ = false;
}

void TwndMscScheduleProp::changed() {
    if (filling_)
        return;
    fields_.descr = edDescr->text();
    fields_.autotask = cbAutotask->isChecked();
    fields_.duration = MinutesOf(edDurDays->value(), edDurHours->value(), edDurMinutes->value());
    fields_.expire = MinutesOf(edExpDays->value(), edExpHours->value(), edExpMinutes->value());
    if (fields_.expire < fields_.duration) {
        fields_.expire = fields_.duration;
        showFields();
    }
    btOk->setEnabled(ScheduleAcceptable(fields_));
}
