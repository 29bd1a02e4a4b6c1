#pragma once

#include "msc/DataModMsc.h"
#include "msc/MscList.h"
#include "msc/MscSettings.h"
#include "uikit/ModeView.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class MscPage;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class ThubTcpClient;

// The maintenance view: six page buttons on the left, the pages on the right, its own data
// module on the maintenance schema and its own Hub client.
class TwndMainMsc : public QWidget {
    Q_OBJECT
  public:
    enum Page { Tasks, Schedules, Readers, Persons, Journal, Settings, PageCount };

    TwndMainMsc(const QString &iniPath, QWidget *parent);
    ~TwndMainMsc() override;

    // The start sequence after a login: connect, start the Hub client, the buttons the
    // settings and rights allow, the first page.
    void OnLogin();
    void OnLogout();
    void ShowPage(Page page);
    void RefreshData();
    void PrintCurrent();

    // The page's report with the company and the designer switch of the settings.
    void PrintMscReport(const QString &name, const QString &info, const MscQuery &query);
    // Whether the readers page is the one shown (its live cells refresh only then).
    bool ReadersPageCurrent() const;

    TdmMsc &dmMsc() { return *dmMsc_; }
    ThubTcpClient &HubClient() { return *hubClient_; }
    const QString &iniPath() const { return iniPath_; }
    MscSettings settings;
    bool Connected = false;
    Page CurrentPage = Tasks;

    std::array<QPushButton *, PageCount> bt{};
    QStackedWidget *pnlContainer;
    QWidget *pnlConnectionError;
    QLabel *lbConnectionError;
    // The page of a button, once shown; null before (and for pages this build has not got).
    MscPage *page(Page page) const { return pages_[page]; }

  private:
    MscPage *createPage(Page page);

    QString iniPath_;
    std::unique_ptr<TdmMsc> dmMsc_;
    std::unique_ptr<ThubTcpClient> hubClient_;
    std::array<MscPage *, PageCount> pages_{};
};

// The maintenance mode as the main window sees it: the view exists while a user with the
// maintenance right is logged in.
class MscModeView : public ModeView {
  public:
    // iniPath gives the settings file at the login that creates the view.
    MscModeView(std::function<QString()> iniPath, QWidget *parent);
    ~MscModeView() override;

    QWidget *panel() override { return panel_; }
    bool OnLogin() override;
    void OnLogout() override;
    void RefreshData() override;
    void PrintCurrent() override;
    int treeWidth() const override { return treeWidth_; }
    void setTreeWidth(int width) override { treeWidth_ = width; }

    TwndMainMsc *view() const { return view_; }

  private:
    // The view owns its panel (and the panel the view) unless the panel's parent went first.
    QPointer<QWidget> panel_;
    std::function<QString()> iniPath_;
    QScrollArea *scroll_;
    TwndMainMsc *view_ = nullptr;
    int treeWidth_ = 200;
};

std::unique_ptr<ModeView> CreateMscModeView(std::function<QString()> iniPath, QWidget *parent);
