#include "msc/ui/TwndMscTask.h"

#include "msc/ui/MscFilterField.h"
#include "msc/ui/TwndMainMsc.h"
#include "msc/ui/TwndMscScheduleTaskCreator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TwndMscTask::TwndMscTask(TwndMainMsc &main, QWidget *parent) : MscPage(main, parent) {
    edReader = new MscFilterField(QStringLiteral("Считыватели"), QStringLiteral("reader"), this);
    edPerson = new MscFilterField(QStringLiteral("Сотрудники"), QStringLiteral("person"), this);
    btCreateTasks = new QPushButton(QStringLiteral("Создание задач"), this);
    btCreateTasks->setToolTip(QStringLiteral("Создание задач на период времени"));
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(btCreateTasks);
    toolbar->addSpacing(16);
    toolbar->addWidget(new QLabel(QStringLiteral("Считыватель"), this));
    toolbar->addWidget(edReader);
    toolbar->addWidget(new QLabel(QStringLiteral("Сотрудник"), this));
    toolbar->addWidget(edPerson);
    toolbar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addStretch();
    connect(btCreateTasks, &QPushButton::clicked, this, &TwndMscTask::btCreateTasksClick);
}

void TwndMscTask::Activate() {
    for (MscFilterField *field : {edReader, edPerson}) {
        field->msc = &main_.dmMsc();
        field->limit = main_.settings.LimitListSize;
    }
}

void TwndMscTask::btCreateTasksClick() {
    TwndMscScheduleTaskCreator creator(main_, *edReader, *edPerson, window());
    creator.exec();
    Activate();
}
