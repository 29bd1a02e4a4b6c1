/*
 * Puts the period of a trend under the user's control: a parameter logic that holds the navigator
 * state, and a bar of buttons and two inline editors that change it. The bar writes into the
 * navigator and then calls reload(), which undoes a zoom and starts a refresh; GetValue() gives
 * the resulting period and writes the chart's footer. Zoom buttons act on the chart directly,
 * without a refresh. The bar and the chart meet only through the pointer set by SetNavigatedChart.
 */
#include "trends/ui/TrdNavigator.h"

#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/StatusText.h"
#include "db/DataMod.h"
#include "params/ParamKinds.h"
#include "params/ui/SectionTyping.h"
#include "trends/ui/TrendChart.h"
#include "uikit/Refresh.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>

namespace {

// Not owned, and null until SetNavigatedChart is called, so the users below test it each time.
TrendChart *navigatedChart = nullptr;

} // namespace

// Value and footer come from the same navigator one after the other, so the footer on the chart
// belongs to the period just handed out.
QString TrendNavigatorParam::GetValue() const {
    const QString value = navigator_.value(QDateTime::currentDateTime());
    WriteTrendFooter(navigator_.footer());
    return value;
}

void TrendNavigatorParam::SetupKind(const IniFile &state) {
    // The saved state is read first; a FORMAT given with the parameter then replaces the format
    // the navigator holds.
    navigator_.readState(state, name(), QDateTime::currentDateTime());
    if (const auto t = take(QStringLiteral("FORMAT")))
        navigator_.format = t->text;
}

void TrendNavigatorParam::WriteState(IniFile &state) const { navigator_.writeState(state, name()); }

std::unique_ptr<ParamLogic> CreateTrendParamLogic(const QString &keyword) {
    // The keyword is compared without outer blanks or case; any other is passed on unchanged to
    // the general factory.
    if (keyword.trimmed().toUpper() == QLatin1String("TREND_NAVIGATOR"))
        return std::make_unique<TrendNavigatorParam>();
    return CreateParamLogic(keyword);
}

void SetNavigatedChart(TrendChart *chart) { navigatedChart = chart; }
TrendChart *NavigatedChart() { return navigatedChart; }

TTrdNavigatorWesPrm::TTrdNavigatorWesPrm(QWidget *panel)
    : TBaseWesPrm(std::make_unique<TrendNavigatorParam>(), panel) {}

void TTrdNavigatorWesPrm::buildControls() {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    // In the order of enum Button: entry i becomes buttons_[i], so a new button needs its place in
    // both.
    const struct {
        QStyle::StandardPixmap icon;
        const char *text;
        const char *hint;
    } specs[Count] = {
        {QStyle::SP_BrowserReload, "",
         "Включение/выключение режима автоматического обновления графика"},
        {QStyle::SP_ArrowUp, "+", "Увеличить масштаб"},
        {QStyle::SP_ArrowDown, "-", "Уменьшить масштаб"},
        {QStyle::SP_FileDialogDetailedView, "", "Установить период отображения"},
        {QStyle::SP_MediaSeekBackward, "", "Показать предыдущую страницу"},
        {QStyle::SP_MediaSeekForward, "", "Показать следующую страницу"},
        {QStyle::SP_FileDialogContentsView, "", "Перейти к моменту времени"},
        {QStyle::SP_MediaSkipForward, "", "Показать последние архивированые данные"},
    };
    for (int i = 0; i < Count; ++i) {
        auto *b = new QToolButton;
        // A text wins over the icon, so the zoom buttons show + and - and their icons are not
        // used.
        if (*specs[i].text)
            b->setText(QString::fromUtf8(specs[i].text));
        else
            b->setIcon(style()->standardIcon(specs[i].icon));
        b->setToolTip(QString::fromUtf8(specs[i].hint));
        b->setAutoRaise(true);
        b->setFixedSize(26, 26);
        row->addWidget(b);
        buttons_[i] = b;
    }
    buttons_[Online]->setCheckable(true);
    connect(buttons_[Online], &QToolButton::toggled, this, [this](bool on) {
        setOnline(on);
        reload();
    });
    // The chart is looked up at the click, since it can be set or changed after the bar is built.
    // One click in takes a range of 60 minutes to 50, one click out then takes 50 to 62.5.
    connect(buttons_[ZoomIn], &QToolButton::clicked, this, [] {
        if (TrendChart *c = NavigatedChart())
            c->zoomBy(1.2);
    });
    connect(buttons_[ZoomOut], &QToolButton::clicked, this, [] {
        if (TrendChart *c = NavigatedChart())
            c->zoomBy(0.8);
    });
    connect(buttons_[Period], &QToolButton::clicked, this, [this] { openPeriodEditor(); });
    connect(buttons_[Previous], &QToolButton::clicked, this, [this] { page(false); });
    connect(buttons_[Next], &QToolButton::clicked, this, [this] { page(true); });
    connect(buttons_[GoTo], &QToolButton::clicked, this, [this] { openGoToEditor(); });
    connect(buttons_[LastArchive], &QToolButton::clicked, this, [this] { lastArchive(); });

    // Builds one inline editor: the fields, then the two buttons, in a frame that starts hidden
    // and sits in the same row as the bar. Both editors share confirmEditor(), which finds out by
    // itself which one is open.
    auto editor = [this, row](QWidget *&frame, std::initializer_list<QWidget *> fields) {
        frame = new QWidget;
        auto *layout = new QHBoxLayout(frame);
        layout->setContentsMargins(4, 0, 0, 0);
        layout->setSpacing(2);
        for (QWidget *f : fields)
            layout->addWidget(f);
        auto *ok = new QPushButton(QStringLiteral("Ок"));
        auto *cancel = new QPushButton(QStringLiteral("Отмена"));
        connect(ok, &QPushButton::clicked, this, [this] { confirmEditor(); });
        connect(cancel, &QPushButton::clicked, this, [this] { cancelEditor(); });
        layout->addWidget(ok);
        layout->addWidget(cancel);
        frame->hide();
        row->addWidget(frame);
    };
    days_ = new QSpinBox;
    days_->setRange(0, 365);
    days_->setSuffix(QStringLiteral(" дн."));
    periodTime_ = new QTimeEdit;
    periodTime_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    editor(periodEditor_, {days_, periodTime_});
    goDate_ = new QDateEdit;
    goDate_->setCalendarPopup(true);
    goDate_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    goTime_ = new QTimeEdit;
    goTime_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    editor(goToEditor_, {goDate_, goTime_});
    for (QDateTimeEdit *field :
         {static_cast<QDateTimeEdit *>(periodTime_), static_cast<QDateTimeEdit *>(goDate_),
          static_cast<QDateTimeEdit *>(goTime_)})
        TypeOverClickedSection(field);
    row->addStretch();
    // Takes the state already held by the navigator; setOnline sends no toggled signal, so
    // building the bar starts no refresh.
    setOnline(nav().online);
    fitWidth();
}

void TTrdNavigatorWesPrm::fitWidth() {
    // Without a configured width: 26 pixels and a gap of 1 for each button, and 6 for the margins,
    // so 8 * 27 + 6 = 222.
    const int bar = logic().general().width.value_or(Count * 27 + 6);
    int extra = 0;
    // isHidden() tells whether the editor itself was hidden, so the width is also right while the
    // bar is not on screen yet.
    for (QWidget *e : {periodEditor_, goToEditor_})
        if (!e->isHidden())
            extra += e->sizeHint().width();
    setFixedWidth(bar + extra);
}

// Keeps the navigator, the button and the paging buttons in step. It does not reload; the toggled
// handler does that after it.
void TTrdNavigatorWesPrm::setOnline(bool online) {
    nav().online = online;
    {
        // Without the blocker a call from code would run the toggled handler, which calls back
        // here and starts a refresh.
        const QSignalBlocker quiet(buttons_[Online]);
        buttons_[Online]->setChecked(online);
    }
    // On-line the period ends now, so there is no end to page or jump from.
    for (Button b : {Previous, Next, GoTo})
        buttons_[b]->setEnabled(!online);
}

bool TTrdNavigatorWesPrm::editorOpen() const {
    return !periodEditor_->isHidden() || !goToEditor_->isHidden();
}

void TTrdNavigatorWesPrm::openPeriodEditor() {
    // An editor still open is confirmed first, with a reload, so its input is kept and at most one
    // editor is shown. This also covers a second click on the same button.
    confirmEditor();
    days_->setValue(nav().periodDays());
    periodTime_->setTime(nav().periodTime());
    periodEditor_->show();
    fitWidth();
}

void TTrdNavigatorWesPrm::openGoToEditor() {
    confirmEditor();
    goDate_->setDate(nav().end.date());
    goTime_->setTime(nav().end.time());
    goToEditor_->show();
    fitWidth();
}

// Stores the fields of the open editor in the navigator, closes it and only then reloads, so the
// refresh works with the new period.
void TTrdNavigatorWesPrm::confirmEditor() {
    if (!periodEditor_->isHidden())
        nav().setPeriod(days_->value(), periodTime_->time());
    else if (!goToEditor_->isHidden())
        nav().end = QDateTime(goDate_->date(), goTime_->time());
    else
        return;
    closeEditors();
    reload();
}

void TTrdNavigatorWesPrm::cancelEditor() { closeEditors(); }

void TTrdNavigatorWesPrm::closeEditors() {
    periodEditor_->hide();
    goToEditor_->hide();
    fitWidth();
}

void TTrdNavigatorWesPrm::page(bool forward) {
    // Paging in a zoomed chart counts from the right edge the user sees; otherwise it stays empty
    // and the navigator gets no such moment. It must be read before reload(), which resets the
    // zoom.
    std::optional<QDateTime> from;
    if (TrendChart *c = NavigatedChart(); c && c->isZoomed())
        from = QDateTime::fromMSecsSinceEpoch(qint64(c->visibleTimeRange().second));
    if (forward)
        nav().nextPage(from);
    else
        nav().previousPage(from);
    reload();
}

void TTrdNavigatorWesPrm::lastArchive() {
    try {
        // With no archived moment the period stays as it is and nothing is reloaded. An Error ends
        // in the status line and does not leave the slot.
        if (const auto last = LastArchivedMoment(dm().Query)) {
            nav().end = *last;
            reload();
        }
    } catch (const Error &e) {
        SetStatusText(e.text());
    }
}

void TTrdNavigatorWesPrm::reload() {
    // Back to the home time range first, so the refreshed data is not seen through the old zoom.
    if (TrendChart *c = NavigatedChart(); c && c->isZoomed())
        c->resetZoomKeepValues();
    StartRefresh();
}

void RegisterTrendNavigatorKind() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // The standard kinds are registered before the list is searched, because the description is
    // taken over from the entry with the same keyword; it stays empty if there is none.
    RegisterStandardParamKinds();
    const QString keyword = QStringLiteral("TREND_NAVIGATOR");
    QString description;
    for (const ParamKindInfo &info : ParamKindList())
        if (info.keyword == keyword)
            description = info.description;
    RegisterParamKind(keyword, description,
                      [keyword](QWidget *panel, const QString &asked) -> TBaseWesPrm * {
                          // Null for any other keyword.
                          return asked == keyword ? new TTrdNavigatorWesPrm(panel) : nullptr;
                      });
}
