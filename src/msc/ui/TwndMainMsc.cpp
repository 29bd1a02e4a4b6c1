/*
 * Hosts the maintenance pages behind a column of buttons and ties their life to login and logout.
 * OnLogin connects the data module, starts the Hub client only if that worked, sets the buttons'
 * visibility and opens a page; ShowPage then creates pages on demand and falls back to an error
 * panel without a connection. MscModeView wraps this widget in a scroll area, creates it at the
 * first login with the maintenance right and forwards the main window's calls to it. Connected and
 * CurrentPage are the state that most of these calls depend on.
 */
#include "msc/ui/TwndMainMsc.h"

#include "base/ProgramFolder.h"
#include "dataclient/hubTcpClient.h"
#include "db/DataMod.h"
#include "db/schema/Rights.h"
#include "msc/ui/MscPage.h"
#include "msc/ui/MscReport.h"
#include "msc/ui/TwndMscInput.h"
#include "msc/ui/TwndMscPersonal.h"
#include "msc/ui/TwndMscReader.h"
#include "msc/ui/TwndMscSchedule.h"
#include "msc/ui/TwndMscSettings.h"
#include "msc/ui/TwndMscTask.h"
#include "session/Session.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Indexed by TwndMainMsc::Page, so the order must follow that enum: index 4 is Journal and reads
// "Журнал".
const char *const kCaptions[] = {"Задачи",     "Расписание", "Считыватели",
                                 "Сотрудники", "Журнал",     "Настройка"};
} // namespace

TwndMainMsc::TwndMainMsc(const QString &iniPath, QWidget *parent)
    : QWidget(parent), iniPath_(iniPath), dmMsc_(std::make_unique<TdmMsc>(dm())),
      hubClient_(std::make_unique<ThubTcpClient>()) {
    hubClient_->LoadSettings(iniPath_, QLatin1String(kMscHubSection));
    // The view's tag-list cache stays apart from the live views' client and the working folder.
    hubClient_->Module().CacheFolder = ProgramPath(QStringLiteral("TempFiles/msc"));
    settings.Read(iniPath_);

    auto *left = new QFrame(this);
    left->setFrameShape(QFrame::StyledPanel);
    left->setFixedWidth(130);
    auto *buttons = new QVBoxLayout(left);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < PageCount; ++i) {
        bt[i] = new QPushButton(QString::fromUtf8(kCaptions[i]), left);
        bt[i]->setCheckable(true);
        bt[i]->setMinimumHeight(34);
        group->addButton(bt[i]);
        buttons->addWidget(bt[i]);
        connect(bt[i], &QPushButton::clicked, this, [this, i] { ShowPage(Page(i)); });
    }
    buttons->addStretch();

    pnlContainer = new QStackedWidget(this);
    pnlConnectionError = new QWidget(pnlContainer);
    pnlConnectionError->setWindowTitle(QStringLiteral("No conn!"));
    lbConnectionError = new QLabel(pnlConnectionError);
    lbConnectionError->setAlignment(Qt::AlignCenter);
    lbConnectionError->setWordWrap(true);
    (new QVBoxLayout(pnlConnectionError))->addWidget(lbConnectionError);
    // As the first widget added, the error panel is what the stack shows until ShowPage picks
    // something else.
    pnlContainer->addWidget(pnlConnectionError);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(left);
    layout->addWidget(pnlContainer, 1);
}

// Left to Qt, the pages would be deleted as children in the base class destructor, after the
// unique_ptr members are already destroyed. Deleting them here keeps the data module and the Hub
// client alive while the pages go.
TwndMainMsc::~TwndMainMsc() {
    hubClient_->Stop();
    // The pages' lists go before the data module they read from.
    for (MscPage *&p : pages_) {
        delete p;
        p = nullptr;
    }
}

void TwndMainMsc::OnLogin() {
    Connected = dmMsc_->Connect(settings.Alias, settings.Schema);
    if (Connected)
        hubClient_->StartInBackground();
    // In the order of Page. The settings page depends on a user right, the four before it on mode
    // switches in the settings file, and the tasks page is shown to everybody.
    const bool visible[PageCount] = {true,
                                     settings.ModeAdmin,
                                     settings.ModeAdmin,
                                     settings.ModeAdmin,
                                     settings.ModeInput,
                                     HasRight(Right::Administration)};
    for (int i = 0; i < PageCount; ++i)
        bt[i]->setVisible(visible[i]);
    // isVisibleTo asks whether the button would show if this view did; isVisible would be false as
    // long as the view itself is hidden. With a failed connection the settings page opens if its
    // button is allowed, otherwise Tasks is asked for and ShowPage puts up the error text.
    ShowPage(Connected || !bt[Settings]->isVisibleTo(this) ? Tasks : Settings);
}

// The pages already created are kept, and the next OnLogin works with them again.
void TwndMainMsc::OnLogout() {
    hubClient_->Stop();
    Connected = false;
    dmMsc_->Disconnect();
}

MscPage *TwndMainMsc::createPage(Page page) {
    switch (page) {
    case Tasks:
        return new TwndMscTask(*this, pnlContainer);
    case Schedules:
        return new TwndMscSchedule(*this, pnlContainer);
    case Readers:
        return new TwndMscReader(*this, pnlContainer);
    case Persons:
        return new TwndMscPersonal(*this, pnlContainer);
    case Journal:
        return new TwndMscInput(*this, pnlContainer);
    case Settings:
        return new TwndMscSettings(*this, pnlContainer);
    default:
        return nullptr;
    }
}

void TwndMainMsc::ShowPage(Page page) {
    CurrentPage = page;
    bt[page]->setChecked(true);
    // The settings page is exempt, so it can be opened while there is no connection. For the
    // others CurrentPage and the checked button still change, though the error panel is shown.
    if (!Connected && page != Settings) {
        lbConnectionError->setText(dmMsc_->LastError);
        pnlContainer->setCurrentWidget(pnlConnectionError);
        return;
    }
    if (!pages_[page]) {
        pages_[page] = createPage(page);
        if (!pages_[page])
            return;
        pnlContainer->addWidget(pages_[page]);
    }
    pnlContainer->setCurrentWidget(pages_[page]);
    // Activate comes last, when CurrentPage and the stack already name this page;
    // ReadersPageCurrent tests both.
    pages_[page]->Activate();
}

// The leading :: selects the free function; the bare name would find this member instead.
void TwndMainMsc::PrintMscReport(const QString &name, const QString &info, const MscQuery &query) {
    ::PrintMscReport({*dmMsc_, settings.Company, settings.ReportDesign, window()}, name, info,
                     query);
}

// CurrentPage alone is not enough: without a connection it can be Readers while the stack shows
// the error panel.
bool TwndMainMsc::ReadersPageCurrent() const {
    return isVisible() && CurrentPage == Readers && pages_[Readers] &&
           pnlContainer->currentWidget() == pages_[Readers];
}

// Shows the current page again, which reloads it through Activate. It does not try to reconnect.
void TwndMainMsc::RefreshData() { ShowPage(CurrentPage); }

void TwndMainMsc::PrintCurrent() {
    if (Connected && pages_[CurrentPage])
        pages_[CurrentPage]->Print();
}

MscModeView::MscModeView(std::function<QString()> iniPath, QWidget *parent)
    : panel_(new QWidget(parent)), iniPath_(std::move(iniPath)), scroll_(new QScrollArea) {
    auto *layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    // Pages that want more room than the window the user has scroll in it rather than grow it.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll_);
    panel_->hide();
}

// Deleting the panel takes the scroll area and the view along as its children. If the panel's
// parent was destroyed first, the QPointer is null and the delete does nothing.
MscModeView::~MscModeView() { delete panel_; }

bool MscModeView::OnLogin() {
    // A login without the right also removes the view left from an earlier user, so its pages and
    // settings do not carry over.
    if (!HasRight(Right::Maintenance)) {
        delete view_;
        view_ = nullptr;
        return false;
    }
    if (!view_) {
        // The path is asked for only here, so a different settings file takes effect only once a
        // new view is created.
        view_ = new TwndMainMsc(iniPath_(), scroll_);
        scroll_->setWidget(view_);
    }
    view_->OnLogin();
    return true;
}

void MscModeView::OnLogout() {
    if (view_)
        view_->OnLogout();
}

void MscModeView::RefreshData() {
    if (view_)
        view_->RefreshData();
}

void MscModeView::PrintCurrent() {
    if (view_)
        view_->PrintCurrent();
}

std::unique_ptr<ModeView> CreateMscModeView(std::function<QString()> iniPath, QWidget *parent) {
    return std::make_unique<MscModeView>(std::move(iniPath), parent);
}
