/*
 * Shows the settings held by the main window, takes the user's changes back into them and purges
 * old tasks and journal records up to a chosen date. Activate copies the settings into the
 * widgets, and btSaveClick copies them back and writes them, with the hub connection, to the ini
 * file. The hub's host, port and filter have no copy on the page: they are changed in the main
 * window's hub client itself and merely shown as text. Edits that need a new connection set
 * reconnect_, which turns into a visible reminder at the next successful save.
 */
#include "msc/ui/TwndMscSettings.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/OkCancelQuestion.h"
#include "dataclient/hubTcpClient.h"
#include "dataclient/ui/hubTcpClientProp.h"
#include "msc/MscPurge.h"
#include "msc/ui/TwndMainMsc.h"
#include "uikit/WarningText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The placeholder colour role keeps the note fainter than the captions and follows the palette
// when the style changes.
QLabel *help(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

TwndMscSettings::TwndMscSettings(TwndMainMsc &main, QWidget *parent) : MscPage(main, parent) {
    edCompany = new QLineEdit(this);
    edAlias = new QLineEdit(this);
    edSchema = new QLineEdit(this);
    edLimit = new QLineEdit(this);
    edDataServer = new QLineEdit(this);
    edDataServer->setReadOnly(true);
    edDataServer->setCursor(Qt::PointingHandCursor);
    // A line edit has no clicked signal, so the filter catches the mouse release on this read-only
    // field and opens the connection form from there.
    edDataServer->installEventFilter(this);
    cbReportDesign = new QCheckBox(QStringLiteral("Включен"), this);
    cbModeAdmin = new QCheckBox(QStringLiteral("Включен"), this);
    cbModeInput = new QCheckBox(QStringLiteral("Включен"), this);
    btSave = new QPushButton(QStringLiteral("Сохранить"), this);
    btReset = new QPushButton(QStringLiteral("Сбросить"), this);
    btDel = new QPushButton(QStringLiteral("Удалить"), this);
    dtDel = new QDateTimeEdit(this);
    dtDel->setCalendarPopup(true);
    dtDel->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    lbReconnect = new QLabel(QStringLiteral("Выполните переподключение!"), this);
    QFont bold = lbReconnect->font();
    bold.setBold(true);
    lbReconnect->setFont(bold);
    lbReconnect->hide();

    auto *grid = new QGridLayout;
    int row = 0;
    // Captures row by reference, so each call fills the next grid row and the order of the calls
    // is the order on the page. An empty note leaves the third column of that row free.
    auto add = [&](const char *caption, QWidget *field, const QString &note) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(field, row, 1);
        if (!note.isEmpty())
            grid->addWidget(help(note, this), row, 2);
        ++row;
    };
    add("Предприятие", edCompany,
        QStringLiteral("Название предприятия, которое будет отображаться в отчетах"));
    add("Алиас", edAlias,
        QStringLiteral("Алиас дополнительной базы данных. Если пусто, то используется основная "
                       "\nбаза данных"));
    add("Схема", edSchema,
        QStringLiteral("Схема, или префикс метаобъектов в базе данных Firebird. Схема должна "
                       "\nсовпадать со схемой, указанной в программе архивации."));
    add("Лимит записей", edLimit, QStringLiteral("Ограничение количества строк в таблицах"));
    add("Сервер данных", edDataServer,
        QStringLiteral("Сервер данных, поддерживающий протокол hubsvrtcp и выполняющий первичный "
                       "\nопрос считывателей. Необходим для отображения состояния считывателей."));
    add("Редактор отчетов", cbReportDesign, {});
    add("Режим админа", cbModeAdmin, {});
    add("Журнал", cbModeInput, {});
    // Column 3 holds nothing and takes up the spare width, which keeps captions, fields and notes
    // together at the left.
    grid->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btSave);
    buttons->addWidget(btReset);
    buttons->addWidget(lbReconnect);
    buttons->addStretch();
    auto *purge = new QHBoxLayout;
    purge->addWidget(new QLabel(QStringLiteral("Очистка списка"), this));
    purge->addWidget(dtDel);
    purge->addWidget(new QLabel(QStringLiteral("задач и журнала "), this));
    purge->addWidget(btDel);
    purge->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addSpacing(16);
    layout->addLayout(purge);
    layout->addStretch();

    // textEdited fires for typing but not for setText, so filling the fields in Activate or
    // btResetClick does not count as a change. The record limit is left out: saving it raises no
    // reminder.
    for (QLineEdit *e : {edAlias, edSchema, edCompany})
        connect(e, &QLineEdit::textEdited, this, [this] { setReconnect(); });
    // clicked, unlike toggled, stays silent on setChecked, so Activate can set the boxes without
    // marking a change.
    for (QCheckBox *c : {cbModeAdmin, cbModeInput})
        connect(c, &QCheckBox::clicked, this, [this] { setReconnect(); });
    connect(btSave, &QPushButton::clicked, this, &TwndMscSettings::btSaveClick);
    connect(btReset, &QPushButton::clicked, this, &TwndMscSettings::btResetClick);
    connect(btDel, &QPushButton::clicked, this, &TwndMscSettings::btDelClick);
}

// Reloads the widgets from the settings in memory at each activation, so edits that were not saved
// are dropped.
void TwndMscSettings::Activate() {
    const MscSettings &s = main_.settings;
    edCompany->setText(s.Company);
    edAlias->setText(s.Alias);
    edSchema->setText(s.Schema);
    edLimit->setText(QString::number(s.LimitListSize));
    cbReportDesign->setChecked(s.ReportDesign);
    cbModeAdmin->setChecked(s.ModeAdmin);
    cbModeInput->setChecked(s.ModeInput);
    showDataServer();
    // Each activation starts with no pending change, and a reminder left from an earlier save
    // disappears.
    reconnect_ = false;
    lbReconnect->hide();
    // Proposes the creation time of the oldest task as the purge date. min() over no rows yields a
    // null, so both a missing and a null value fall back to 365 days before now.
    const auto oldest = main_.dmMsc().SelectValue(
        QStringLiteral("task"), QStringLiteral("min(dt_create)"), QStringLiteral("id > 0"));
    dtDel->setDateTime(oldest && !oldest->isNull() ? oldest->toDateTime()
                                                   : QDateTime::currentDateTime().addDays(-365));
}

void TwndMscSettings::showDataServer() {
    const ThubTcpClient &hub = main_.HubClient();
    edDataServer->setText(hub.Holder().Host + u':' + QString::number(hub.Holder().Port) + u'/' +
                          hub.Module().TagFilterStr);
}

// Just records the change; the label stays as it is until btSaveClick reads the flag.
void TwndMscSettings::setReconnect() { reconnect_ = true; }

// Opens the form on release of the mouse button and still passes the event on, so the field
// finishes its own mouse handling.
bool TwndMscSettings::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edDataServer && event->type() == QEvent::MouseButtonRelease)
        edDataServerClick();
    return MscPage::eventFilter(watched, event);
}

// The form works on the main window's hub client. If it is not accepted, neither the shown text
// nor the reconnect flag is touched.
void TwndMscSettings::edDataServerClick() {
    ThubTcpClientPropForm form(main_.HubClient(), window());
    if (form.exec() != QDialog::Accepted)
        return;
    showDataServer();
    setReconnect();
}

void TwndMscSettings::btSaveClick() {
    // A reference to the main window's settings: the assignments below take effect in memory at
    // once, before the file is written.
    MscSettings &s = main_.settings;
    s.Company = edCompany->text();
    s.Alias = edAlias->text();
    s.Schema = edSchema->text();
    bool ok = false;
    const int limit = edLimit->text().trimmed().toInt(&ok);
    // Text that is not a whole number leaves the former limit in place: " 500 " gives 500, while
    // "abc" or an empty field changes nothing.
    if (ok)
        s.LimitListSize = limit;
    s.ReportDesign = cbReportDesign->isChecked();
    s.ModeAdmin = cbModeAdmin->isChecked();
    s.ModeInput = cbModeInput->isChecked();
    // Both writes share one handler, so if the settings fail to write, the hub section is not
    // attempted. On an Error the reminder is left as it was, since the save did not complete.
    try {
        s.Write(main_.iniPath());
        main_.HubClient().SaveSettings(main_.iniPath(), QLatin1String(kMscHubSection));
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка записи файла настроек: ") + e.text());
        return;
    }
    ShowAsWarning(lbReconnect, true); // in a red that reads in the style of the moment
    // The flag is not cleared by saving, so the reminder is shown again at further saves until the
    // page is next activated.
    lbReconnect->setVisible(reconnect_);
}

void TwndMscSettings::btResetClick() {
    // A freshly constructed MscSettings supplies the defaults. They go into the text fields and
    // reach the real settings when the user saves.
    const MscSettings defaults;
    edCompany->setText(defaults.Company);
    edAlias->setText(defaults.Alias);
    edSchema->setText(defaults.Schema);
    edLimit->setText(QString::number(defaults.LimitListSize));
    // The hub has no editable fields on this page, so its defaults are set in the client itself
    // and the shown text is rebuilt from it.
    ThubTcpClient &hub = main_.HubClient();
    hub.Holder().Host = QStringLiteral("localhost");
    hub.Holder().Port = 3040;
    hub.Module().TagFilterStr = QStringLiteral("*");
    showDataServer();
}

// Counts first, asks with those counts and then deletes, so nothing is removed before the user
// confirms. Both steps take the day alone: an oldest task created on 03.02.2023 at 14:25 is passed
// on as 03.02.2023.
void TwndMscSettings::btDelClick() {
    TdmMsc &msc = main_.dmMsc();
    const auto counts = CountPurge(msc, dtDel->date());
    // Without counts there is nothing to ask about, so the purge ends here.
    if (!counts)
        return;
    if (counts->tasks + counts->journal == 0) {
        Dialogs::info(QStringLiteral("Нет записей для удаления."));
        return;
    }
    if (!AskOkCancel(PurgeQuestion(*counts)))
        return;
    // processEvents below lets the user act while the purge runs. Disabling the button keeps a
    // second purge from starting inside the first, and disabling the date keeps it equal to the
    // one that was counted and confirmed.
    btDel->setEnabled(false);
    dtDel->setEnabled(false);
    QApplication::processEvents();
    // The purge reports its progress through this callback, which uses the button as a display.
    // The event loop is not running meanwhile, so processEvents is needed for the new caption to
    // be painted.
    RunPurge(msc, dtDel->date(), *counts, [this](const QString &progress) {
        btDel->setText(progress);
        QApplication::processEvents();
    });
    btDel->setEnabled(true);
    dtDel->setEnabled(true);
    // The caption was overwritten by the progress texts and has to be put back.
    btDel->setText(QStringLiteral("Удалить"));
}
