/*
 * Puts widgets on top of the parameter logic and registers a factory for each keyword. Setup in
 * the base class first sets up the logic and then calls buildControls, so the controls here start
 * from values already restored. From then on signals write the user's changes straight into the
 * logic, which is what later gets collected or saved; the widgets hold no value of their own that
 * must be read back. Some changes also start a refresh, and the logic is updated before that.
 */
#include "params/ui/ParamControls.h"

#include "base/Dialogs.h"
#include "params/ui/SectionTyping.h"
#include "uikit/Refresh.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

// Installs the layout on this widget, which can have just one, so a control calls this once. The
// stretch at the end keeps caption and control together at the top when the panel is higher than
// they need.
void LabelledWesPrm::addLabelled(const QString &label, QWidget *control) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(0);
    auto *caption = new QLabel(label);
    column->addWidget(caption);
    column->addWidget(control);
    column->addStretch();
}

TUnknownWesPrm::TUnknownWesPrm(QWidget *panel)
    : TBaseWesPrm(std::make_unique<UnknownParam>(), panel) {}

void TUnknownWesPrm::buildControls() {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("???"));
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    // Without a width among the general tokens the placeholder is 50 pixels wide.
    setFixedWidth(logic().general().width.value_or(50));
}

TInvisibleWesPrm::TInvisibleWesPrm(std::unique_ptr<ParamLogic> logic, QWidget *panel)
    : TBaseWesPrm(std::move(logic), panel) {
    setObjectName(QStringLiteral("cmds"));
}

void TChoiceWesPrm::buildControls() {
    const auto &choice = kind<ChoiceParam>();
    combo_ = new QComboBox;
    combo_->setMaxVisibleItems(32);
    combo_->addItems(choice.items());
    combo_->setCurrentIndex(choice.index());
    combo_->setMinimumContentsLength(12);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    addLabelled(choice.labelTokens().label, combo_);
    // activated comes from the user's choice and not from setCurrentIndex, so filling the list
    // above starts no refresh. It also fires when the current entry is picked again, which then
    // refreshes too if AUTOUPDATE is set.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        auto &choice = kind<ChoiceParam>();
        choice.setIndex(index);
        if (choice.labelTokens().autoUpdate)
            StartRefresh();
    });
}

TGetModuleWesPrm::TGetModuleWesPrm(QWidget *panel)
    : TChoiceWesPrm(std::make_unique<ModuleParam>(), panel) {}
TComboboxWesPrm::TComboboxWesPrm(QWidget *panel)
    : TChoiceWesPrm(std::make_unique<ComboboxParam>(), panel) {}
TSqlComboboxWesPrm::TSqlComboboxWesPrm(QWidget *panel)
    : TChoiceWesPrm(std::make_unique<SqlComboboxParam>(), panel) {}

TEditWesPrm::TEditWesPrm(QWidget *panel) : LabelledWesPrm(std::make_unique<EditParam>(), panel) {}

void TEditWesPrm::buildControls() {
    const auto &edit = kind<EditParam>();
    edit_ = new QLineEdit(edit.text());
    addLabelled(edit.labelTokens().label, edit_);
    // Stored with each keystroke, so the logic is already up to date when Enter starts the
    // refresh.
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString &text) { kind<EditParam>().setText(text); });
    // Enter refreshes, with or without a token.
    connect(edit_, &QLineEdit::returnPressed, this, [] { StartRefresh(); });
}

TDateTimeWesPrm::TDateTimeWesPrm(QWidget *panel)
    : LabelledWesPrm(std::make_unique<DateTimeParam>(), panel) {}

void TDateTimeWesPrm::buildControls() {
    const auto &dt = kind<DateTimeParam>();
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(2);
    date_ = new QDateEdit(dt.date());
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    time_ = new QTimeEdit(dt.time());
    time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // A hidden time field still keeps the restored time in the logic, and WriteState saves it
    // along with the date.
    time_->setVisible(dt.showTime());
    TypeOverClickedSection(date_);
    TypeOverClickedSection(time_);
    rowLayout->addWidget(date_);
    rowLayout->addWidget(time_);
    addLabelled(dt.labelTokens().label, row);
    // Connected after the initial date is set, so building the control starts no refresh. A change
    // of date can refresh by itself; a change of time is just stored and counts from the next
    // refresh.
    connect(date_, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        auto &dt = kind<DateTimeParam>();
        dt.setDate(date);
        if (dt.labelTokens().autoUpdate)
            StartRefresh();
    });
    connect(time_, &QTimeEdit::timeChanged, this,
            [this](const QTime &time) { kind<DateTimeParam>().setTime(time); });
}

TTestWesPrm::TTestWesPrm(QWidget *panel) : TBaseWesPrm(std::make_unique<TestParam>(), panel) {}

void TTestWesPrm::buildControls() {
    const auto &test = kind<TestParam>();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QPushButton(test.caption());
    button->setToolTip(test.hint());
    layout->addWidget(button);
    // The click shows the same text as the tooltip, the tokens kept at setup.
    connect(button, &QPushButton::clicked, this,
            [this] { Dialogs::show(kind<TestParam>().hint()); });
    if (test.xy())
        setGeometry(50, 50, button->sizeHint().width(), button->sizeHint().height());
}

// The background must be filled automatically, or the palette colour that serves as the indicator
// would not be drawn. The timer is connected once here, so applyInterval can start and stop it as
// often as needed without doubling the ticks.
TUpdateWesPrm::TUpdateWesPrm(QWidget *panel) : TBaseWesPrm(std::make_unique<UpdateParam>(), panel) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    connect(&timer_, &QTimer::timeout, this, &TUpdateWesPrm::tick);
}

// Runs after the logic has read its state, so a saved interval starts the timer as soon as the
// panel is built.
void TUpdateWesPrm::buildControls() { applyInterval(); }

void TUpdateWesPrm::paintIndicator(const QColor &colour) {
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

// Brings timer, colour and tooltip in line with the logic's interval; call it after each change of
// that interval. Starting a running timer restarts it with the new period.
void TUpdateWesPrm::applyInterval() {
    const auto &update = kind<UpdateParam>();
    if (update.interval() > 0) {
        timer_.start(update.interval());
        paintIndicator(QColor(0, 255, 0));
    } else {
        timer_.stop();
        // Taken from a default palette, because this widget's own one may still carry the green or
        // red of the indicator in its Window role.
        paintIndicator(QPalette().color(QPalette::Button));
    }
    setToolTip(update.hint());
}

// The dialog works in seconds and the logic in milliseconds: an interval of 30000 is offered as
// 30, and an answer of 45 is stored as 45000. Cancelling or entering something that is not a whole
// number keeps the old interval and leaves the timer running; 0 stops it.
void TUpdateWesPrm::askInterval() {
    const auto answer = Dialogs::instance().input(
        QStringLiteral("Изменение интервала обновления"), QStringLiteral("Время, сек (0 - откл)"),
        QString::number(kind<UpdateParam>().interval() / 1000));
    if (!answer)
        return;
    bool ok = false;
    const int seconds = answer->trimmed().toInt(&ok);
    if (!ok)
        return;
    kind<UpdateParam>().setInterval(seconds * 1000);
    applyInterval();
}

void TUpdateWesPrm::mouseReleaseEvent(QMouseEvent *event) {
    TBaseWesPrm::mouseReleaseEvent(event);
    // The button is not looked at, so a release of any mouse button opens the question.
    askInterval();
}

void TUpdateWesPrm::tick() {
    paintIndicator(Qt::red);
    // Draws the red at once. A palette change alone would wait for the event loop, and by then the
    // last line has already set green again.
    repaint();
    // Only while the view holding the panel is shown.
    if (parentWidget() && parentWidget()->isVisible())
        StartRefresh();
    paintIndicator(QColor(0, 255, 0));
}

TSqlProcButtonWesPrm::TSqlProcButtonWesPrm(QWidget *panel)
    : TBaseWesPrm(std::make_unique<SqlProcButtonParam>(), panel) {}

void TSqlProcButtonWesPrm::buildControls() {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    button_ = new QPushButton(QStringLiteral("bt"));
    button_->setMinimumHeight(32);
    layout->addWidget(button_);
    // Values are collected at the click, so edits made since the panel was built reach the
    // procedure call.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (parentWidget())
            kind<SqlProcButtonParam>().Press(CollectParamValues(parentWidget()));
    });
}

// Both the panel builder and the property dialog call this, so the flag keeps a second call from
// adding the keywords to the type list again.
void RegisterStandardParamKinds() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // An empty keyword marks the fallback: its factory is asked last and it does not appear among
    // the keywords on offer.
    RegisterParamKind({}, QStringLiteral("Неизвестный параметр"),
                      [](QWidget *panel, const QString &) { return new TUnknownWesPrm(panel); });
    using Make = TBaseWesPrm *(*)(QWidget *);
    // The lambdas capture nothing, so they convert to the plain pointer type Make. Their return
    // type must be spelled out, since a lambda returning a derived pointer would not convert.
    const std::pair<const char *, Make> kinds[] = {
        {"CMB_MODULE", [](QWidget *p) -> TBaseWesPrm * { return new TGetModuleWesPrm(p); }},
        {"COMBOBOX", [](QWidget *p) -> TBaseWesPrm * { return new TComboboxWesPrm(p); }},
        {"COMMANDS",
         [](QWidget *p) -> TBaseWesPrm * {
             return new TInvisibleWesPrm(std::make_unique<CommandsParam>(), p);
         }},
        {"EDIT", [](QWidget *p) -> TBaseWesPrm * { return new TEditWesPrm(p); }},
        {"DATETIME", [](QWidget *p) -> TBaseWesPrm * { return new TDateTimeWesPrm(p); }},
        {"TEST", [](QWidget *p) -> TBaseWesPrm * { return new TTestWesPrm(p); }},
        {"VIEWMODULESLIST",
         [](QWidget *p) -> TBaseWesPrm * {
             return new TInvisibleWesPrm(std::make_unique<ViewModulesListParam>(), p);
         }},
        {"UPDATE", [](QWidget *p) -> TBaseWesPrm * { return new TUpdateWesPrm(p); }},
        {"SQL_COMBOBOX", [](QWidget *p) -> TBaseWesPrm * { return new TSqlComboboxWesPrm(p); }},
        {"SQL_PROC_BUTTON",
         [](QWidget *p) -> TBaseWesPrm * { return new TSqlProcButtonWesPrm(p); }},
    };
    for (const auto &[keyword, make] : kinds) {
        const QString word = QString::fromLatin1(keyword);
        // The description comes from the kind list; a keyword missing there is registered with an
        // empty one.
        QString description;
        for (const ParamKindInfo &info : ParamKindList())
            if (info.keyword == word)
                description = info.description;
        RegisterParamKind(word, description,
                          [word, make](QWidget *panel, const QString &asked) -> TBaseWesPrm * {
                              // A null result lets the panel go on to the next factory. The
                              // comparison is exact, which relies on the caller passing the
                              // keyword trimmed and in upper case.
                              return asked == word ? make(panel) : nullptr;
                          });
    }
}
