/*
 * Edits one task's reader, description and times, for new and existing tasks alike. values_ is the
 * dialog's state: each input leads to changed(), which rebuilds values_ from the fields, corrects
 * the times and has showValues write the result back. End and expiry are entered as durations from
 * the start and shown as dates in read-only fields. The dialog stores nothing itself; the caller
 * takes values() after acceptance.
 */
#include "msc/ui/TwndMscTaskNewProp.h"

#include "msc/ui/MscDurationFields.h"
#include "msc/ui/TwndMscChooseGr.h"
#include "uikit/DialogButtons.h"
#include "uikit/TextLimits.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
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

QString shown(const QDateTime &t) { return t.toString(QStringLiteral("dd.MM.yyyy  hh:mm")); }

// Rounds to the nearest minute: 629 seconds give 10, 630 give 11. The result is negative when b
// lies before a.
int minutesBetween(const QDateTime &a, const QDateTime &b) {
    return int(qRound(double(a.secsTo(b)) / 60.0));
}

} // namespace

TwndMscTaskNewProp::TwndMscTaskNewProp(TdmMsc &msc, int limit, const Values &values,
                                       QWidget *parent, const QString &caption)
    : QDialog(parent, Qt::Tool), msc_(msc), limit_(limit), values_(values) {
    setWindowTitle(caption);
    edDescr = new QLineEdit(this);
    // The longest description is taken from the length of the DESCR column in the database, so the
    // field follows the table.
    LimitLength(edDescr, msc_.TextLengths(QStringLiteral("task")).value(QStringLiteral("DESCR")));
    edReader = new QLineEdit(this);
    edReader->setReadOnly(true);
    edReader->setCursor(Qt::PointingHandCursor);
    edReader->installEventFilter(this);
    dtBegin = new QDateEdit(this);
    dtBegin->setCalendarPopup(true);
    edHour = spin(23, this);
    edMinute = spin(59, this);
    edDuration = new MscDurationFields(this);
    edExpireIn = new MscDurationFields(this);
    edEnd = new QLineEdit(this);
    edEnd->setReadOnly(true);
    edExpire = new QLineEdit(this);
    edExpire->setReadOnly(true);
    btOk = new QPushButton(QStringLiteral("Ок"), this);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);

    auto *grid = new QGridLayout;
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };
    grid->addWidget(label("Описание задачи"), 0, 0);
    grid->addWidget(edDescr, 0, 1, 1, 3);
    grid->addWidget(label("Считыватель"), 1, 0);
    grid->addWidget(edReader, 1, 1, 1, 3);
    grid->addWidget(label("Дни"), 2, 1);
    grid->addWidget(label("Часы"), 2, 2);
    grid->addWidget(label("Минуты"), 2, 3);
    grid->addWidget(label("Дата начала"), 3, 0);
    grid->addWidget(dtBegin, 3, 1);
    grid->addWidget(edHour, 3, 2);
    grid->addWidget(edMinute, 3, 3);
    grid->addWidget(label("Длительность"), 4, 0);
    edDuration->addTo(grid, 4, 1);
    grid->addWidget(label("Просрочка"), 5, 0);
    edExpireIn->addTo(grid, 5, 1);
    grid->addWidget(label("Дата окончания"), 6, 0);
    grid->addWidget(edEnd, 6, 1, 1, 3);
    grid->addWidget(label("Дата просрочки"), 7, 0);
    grid->addWidget(edExpire, 7, 1, 1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonsAtRight({btOk, btCancel}));

    edDescr->setText(values_.descr);
    edReader->setText(values_.readerName);
    // The fields are filled before the signals are connected. The closing changed() then brings
    // values_ to whole minutes and sets the state of the OK button.
    showValues();
    connect(edDescr, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(dtBegin, &QDateEdit::dateChanged, this, [this] { changed(); });
    for (QSpinBox *box : {edHour, edMinute})
        connect(box, &QSpinBox::valueChanged, this, [this] { changed(); });
    for (MscDurationFields *fields : {edDuration, edExpireIn})
        connect(fields, &MscDurationFields::changed, this, [this] { changed(); });
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    changed();
}

// Setting a field fires its change signal. filling_ keeps changed() from reading back fields that
// are half old and half new, and from calling this method again without end.
void TwndMscTaskNewProp::showValues() {
    filling_ = true;
    dtBegin->setDate(values_.start.date());
    edHour->setValue(values_.start.time().hour());
    edMinute->setValue(values_.start.time().minute());
    // Duration and expiry both count from the start, so moving the start shifts both dates and
    // leaves the durations as they were.
    edDuration->setValue(minutesBetween(values_.start, values_.end));
    edExpireIn->setValue(minutesBetween(values_.start, values_.expire));
    edEnd->setText(shown(values_.end));
    edExpire->setText(shown(values_.expire));
    filling_ = false;
}

void TwndMscTaskNewProp::changed() {
    if (!filling_) {
        values_.descr = edDescr->text();
        // The time is built from hour and minute alone, so seconds are dropped: a start of
        // 14:03:27 becomes 14:03:00.
        values_.start = QDateTime(dtBegin->date(), QTime(edHour->value(), edMinute->value()));
        values_.end = values_.start.addSecs(60LL * edDuration->value());
        values_.expire = values_.start.addSecs(60LL * edExpireIn->value());
        // Keeps start <= end <= expiry, and the end must be settled first because the expiry is
        // measured against it. With a start at 12:00, a duration of 30 minutes and an expiry of
        // 10, the expiry moves from 12:10 to 12:30 and showValues then shows 30 in its field.
        values_.end = qMax(values_.end, values_.start);
        values_.expire = qMax(values_.expire, values_.end);
        showValues();
    }
    // A task needs a description that is not blank and a chosen reader. This stands outside the
    // filling_ test, so it is checked on every call.
    btOk->setEnabled(!values_.descr.trimmed().isEmpty() && values_.readerId > 0);
}

bool TwndMscTaskNewProp::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edReader && event->type() == QEvent::MouseButtonRelease) {
        // The choice starts from the present reader, so the list can open on it.
        MscFilter chosen{values_.readerId, false};
        QString name;
        // A cancelled choice, or one without a positive id, leaves the former reader in place.
        if (ChooseMscEntity(msc_, limit_, QStringLiteral("Считыватели"), QStringLiteral("reader"),
                            false, chosen, name, this) &&
            chosen.id > 0) {
            values_.readerId = chosen.id;
            values_.readerName = name;
            edReader->setText(name);
            // No signal of edReader is connected, so the OK button has to be updated by this
            // direct call.
            changed();
        }
    }
    return QDialog::eventFilter(watched, event);
}
