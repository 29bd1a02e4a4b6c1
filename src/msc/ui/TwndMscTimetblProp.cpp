/*
 * Builds the dialog for one timetable entry and checks it when OK is pressed. The checked tab
 * button is the central state: its id picks the visible page, the kind letter and the line edit
 * that days() reads. The constructor loads the caller's kind, days and times into the widgets, and
 * the getters read them back from there, so nothing is copied on accept. OK closes the dialog
 * after the days, the dates and the times have passed their checks in that order.
 */
#include "msc/ui/TwndMscTimetblProp.h"

#include "base/Dialogs.h"
#include "base/OkCancelQuestion.h"
#include "msc/TimetableChecks.h"
#include "uikit/DialogButtons.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A letter's position is its tab id and page index: e is 0, w is 1, m is 2, d is 3. Reordering the
// letters, the tab buttons, the pages or the cases in daysField() means changing all four
// together.
const QString kKinds = QStringLiteral("ewmd");

// Builds a page with a caption, the field and a wrapped note, pushed to the top by the stretch.
// Adding the field to the layout makes the page its parent, although the constructor created it
// under the dialog. The caption must be UTF-8.
QWidget *dayPage(const char *caption, QLineEdit *field, const QString &note, QWidget *parent) {
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QString::fromUtf8(caption), page));
    layout->addWidget(field);
    auto *label = new QLabel(note, page);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch();
    return page;
}

} // namespace

TwndMscTimetblProp::TwndMscTimetblProp(const QString &caption, QChar kind, const QString &days,
                                       const QString &times, QWidget *parent)
    : QDialog(parent, Qt::Tool) {
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Время наступления задачи") : caption);
    tabs = new QButtonGroup(this);
    auto *tabRow = new QHBoxLayout;
    int index = 0;
    // Ids are given explicitly from 0 upwards, because kind() uses them as an index into kKinds.
    for (const char *name : {"Ежедневно", "Еженедельно", "Ежемесячно", "По датам"}) {
        auto *button = new QPushButton(QString::fromUtf8(name), this);
        button->setCheckable(true);
        tabs->addButton(button, index++);
        tabRow->addWidget(button);
    }
    edWeekDays = new QLineEdit(this);
    edMonthDays = new QLineEdit(this);
    edDates = new QLineEdit(this);
    pages = new QStackedWidget(this);
    // The daily kind has no days to enter, but its blank page keeps the other page indexes equal
    // to their tab ids.
    pages->addWidget(new QWidget(pages));
    pages->addWidget(dayPage("Дни недели", edWeekDays,
                             QStringLiteral("Номера дней недели от 1 (понедельник) до 7. "
                                            "Перечисление через пробел, например: \"1 2 3 4 5\"."),
                             pages));
    pages->addWidget(dayPage("Дни месяца", edMonthDays,
                             QStringLiteral("Числа месяца от 1 до 31. Перечисление через "
                                            "пробел, например: \"1 15\"."),
                             pages));
    pages->addWidget(dayPage("Даты", edDates,
                             QStringLiteral("Даты в формате ГГГГММДД. Перечисление через "
                                            "пробел, например: \"20160711 2016081\"."),
                             pages));
    mmTimes = new QPlainTextEdit(this);
    mmTimes->setFixedHeight(60);
    btNext = new QPushButton(QStringLiteral("+"), this);
    btOk = new QPushButton(QStringLiteral("Ок"), this);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);

    auto *timesRow = new QHBoxLayout;
    timesRow->addWidget(mmTimes, 1);
    timesRow->addWidget(btNext, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tabRow);
    layout->addWidget(pages);
    layout->addWidget(new QLabel(QStringLiteral("Время суток"), this));
    layout->addLayout(timesRow);
    layout->addWidget(new QLabel(QStringLiteral("Часы и минуты слитно. Перечисление через "
                                                "пробел, например: \n\"730 1200 2200\"."),
                                 this));
    layout->addLayout(ButtonsAtRight({btOk, btCancel}));

    // An unknown letter gives -1 from indexOf and so opens the daily tab; 'm' gives 2, the month
    // page.
    const int tab = qMax(0, int(kKinds.indexOf(kind)));
    tabs->button(tab)->setChecked(true);
    // Checking a button from code does not emit idClicked, so the first page has to be selected by
    // hand.
    pages->setCurrentIndex(tab);
    // daysField() depends on the checked button, so this has to come after setChecked. For the
    // daily kind the given days are dropped.
    if (QLineEdit *field = daysField())
        field->setText(days);
    mmTimes->setPlainText(times);
    connect(tabs, &QButtonGroup::idClicked, pages, &QStackedWidget::setCurrentIndex);
    connect(btNext, &QPushButton::clicked, this, &TwndMscTimetblProp::btNextClick);
    connect(btOk, &QPushButton::clicked, this, &TwndMscTimetblProp::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Maps the checked tab to its line edit, or null for the daily tab, so callers must test the
// result.
QLineEdit *TwndMscTimetblProp::daysField() const {
    switch (tabs->checkedId()) {
    case 1:
        return edWeekDays;
    case 2:
        return edMonthDays;
    case 3:
        return edDates;
    default:
        return nullptr;
    }
}

// checkedId() is -1 when no button is checked; qMax turns that into the daily kind instead of an
// index outside the string.
QChar TwndMscTimetblProp::kind() const { return kKinds[qMax(0, tabs->checkedId())]; }

// Text typed on the other tabs stays in their fields but is not returned; the daily kind gives an
// empty string.
QString TwndMscTimetblProp::days() const {
    const QLineEdit *field = daysField();
    return field ? field->text().trimmed() : QString();
}

QString TwndMscTimetblProp::times() const { return mmTimes->toPlainText().trimmed(); }

// Each early return leaves the dialog open with the input untouched, so the user can correct it.
void TwndMscTimetblProp::btOkClick() {
    if (kind() != u'e') {
        if (const auto refusal = CheckTimetableDays(kind(), days())) {
            Dialogs::error(*refusal);
            return;
        }
    }
    if (kind() == u'd') {
        // An impossible date refuses the entry outright, while any other issue is put to the user
        // as a question. With two such issues the user is asked twice, and one cancel is enough to
        // stay in the dialog.
        for (const TimetableDateIssue &issue :
             TimetableDateIssues(days(), QDateTime::currentDateTime())) {
            if (issue.kind == TimetableDateIssue::Kind::Impossible) {
                Dialogs::error(issue.message());
                return;
            }
            if (!AskOkCancel(issue.message(), Dialogs::Kind::Warning))
                return;
        }
    }
    if (const auto refusal = CheckTimetableTimes(times())) {
        Dialogs::error(*refusal);
        return;
    }
    accept();
}

// Replaces the whole text with the extended list; when no next value is returned, the text stays
// as it was.
void TwndMscTimetblProp::btNextClick() {
    if (const auto next = NextTimetableTimes(mmTimes->toPlainText()))
        mmTimes->setPlainText(*next);
}
