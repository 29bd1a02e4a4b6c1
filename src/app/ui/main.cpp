/*
 * Builds the program's main window and ties its commands to the database session, the six mode
 * views and the watch on the database link. The constructor creates actions first, then the menus,
 * toolbars and views that use them, and only then reads the settings and falls into the
 * disconnected state. A connect or disconnect command goes to the lazily created Connecting
 * object, which holds this window as its SessionFrontEnd and can call back to ask for a user, log
 * the views in or out and switch the visible commands. Mode buttons swap panels inside one central
 * widget, and the refresh, print and export commands act on the panel that is shown. Settings pass
 * through globals() and the settings file, read at construction and written back in the
 * destructor.
 */
#include "app/ui/main.h"

#include "app/Settings.h"
#include "app/globals.h"
#include "app/ui/AboutBox.h"
#include "app/ui/SetupCnnct.h"
#include "app/ui/Styles.h"
#include "app/ui/UserLogin.h"
#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/IniFile.h"
#include "base/PlantDefaults.h"
#include "base/ProgramFolder.h"
#include "base/StatusText.h"
#include "dataclient/DataClientGlobal.h"
#include "dataclient/hubTcpClient.h"
#include "dataclient/ui/DataClientConnectionProp.h"
#include "dataclient/ui/DataClientProps.h"
#include "db/DataMod.h"
#include "session/DbLinkWatch.h"
#include "session/Session.h"
#include "uikit/KeyReleaseRouter.h"
#include "uikit/ListColumns.h"
#include "uikit/MainWindow.h"
#include "uikit/Refresh.h"
#include "uikit/ToolBarCaptions.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Non-owning pointer behind MainForm(). The constructor sets it on entry, before the window is
// fully built, and the destructor clears it.
TForm1 *mainForm = nullptr;

// Modes in the order their views log in and out.
constexpr Mode LoginOrder[] = {Mode::Reports,     Mode::Trends,  Mode::ManualInput,
                               Mode::CtrlModules, Mode::DynGraf, Mode::Maintenance};

// Builds a resource path from the bare name, so "print" becomes ":/icons/print.svg".
QIcon icon(const char *name) {
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

// The hint shows as the tooltip and, while the pointer is over the item, in the status bar.
void setHint(QAction *action, const QString &hint) {
    action->setToolTip(hint);
    action->setStatusTip(hint);
}

// The action belongs to parent, so callers keep plain pointers and delete nothing. Without an icon
// name the action stays text only.
QAction *makeAction(QObject *parent, const QString &text, const QString &hint,
                    const char *iconName = nullptr) {
    auto *action = new QAction(text, parent);
    setHint(action, hint);
    if (iconName)
        action->setIcon(icon(iconName));
    return action;
}

// A toolbar button for action with a drop-down menu of further actions. The menu belongs to the
// button, not to the action, so the same action stays a plain item of the main menu.
QToolButton *addDropDownButton(QToolBar *bar, QAction *action,
                               const QList<QAction *> &menuActions) {
    // The toolbar owns the menu, because QToolButton::setMenu does not take ownership. That lets
    // ShowConnected detach the print menu from its button and attach it again later.
    auto *menu = new QMenu(bar);
    menu->addActions(menuActions);
    auto *button = new QToolButton(bar);
    button->setDefaultAction(action);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // A toolbar does not apply its button style to a QToolButton added as a widget. The style is
    // therefore copied here and followed through the signal below; otherwise this button would
    // keep its first look when the captions of the others change. The icon size is copied once
    // only.
    button->setToolButtonStyle(bar->toolButtonStyle());
    button->setIconSize(bar->iconSize());
    QObject::connect(bar, &QToolBar::toolButtonStyleChanged, button,
                     &QToolButton::setToolButtonStyle);
    bar->addWidget(button);
    return button;
}

} // namespace

TForm1 *MainForm() { return mainForm; }

// The order of the steps matters. ReadSettings sets tree widths on the views, and ShowDisconnected
// touches the menus, the toolbars, the status bar and linkWatch_, so all of these must exist
// first. The hooks default is given the global ::SetStatusText, qualified because the member of
// the same name would hide it.
TForm1::TForm1(const QStringList &arguments, const ModeViewFactory &createView,
               std::optional<SessionHooks> hooks)
    : hooks_(hooks ? std::move(*hooks) : DefaultSessionHooks(::SetStatusText)) {
    mainForm = this;
    RegisterMainWindow(this);
    // Registers a function rather than a path, so the path can be looked up after the command line
    // has been applied further down.
    RegisterListSettingsFile([] { return IniFilePath(); });
    setWindowIcon(icon("gravolt"));
    // A folder that cannot be created is reported, but construction goes on.
    const QString tempFiles = ProgramFolder() + QStringLiteral("TempFiles");
    if (!QDir().mkpath(tempFiles))
        Dialogs::error(QStringLiteral("Ошибка создания каталога: ") + tempFiles);

    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    createCentralArea();
    createModeViews(createView);
    watchDatabaseLink();

    // Must come before the calls below that use IniFilePath(); otherwise they would run before the
    // command line had its say about the settings file.
    TakeIniFileNameFromArguments(arguments);
    // A new user of the workstation starts from the settings and key its administrator set up.
    SeedFromPlantDefaults(IniFilePath());
    SeedFromPlantDefaults(ProgramPath(QStringLiteral("gravolt.key")));
    ReadSettings();

    tbMain->hide();
    tbAdmin->hide();
    ShowDisconnected();
    applyStyle();
    previousStatusSink_ =
        InstallStatusSink([this](const QString &text) { TForm1::SetStatusText(text); });
    SetRefreshAction(acDataUpdate);
    // Key releases go to all six views, whether or not their panels are shown, so each view has to
    // decide for itself whether a key concerns it.
    keyRouter_ = new KeyReleaseRouter(this, [this](QKeyEvent *event) {
        for (const auto &v : views_)
            v->KeyReleased(event);
    });
}

TForm1::~TForm1() {
    delete keyRouter_; // before the views it hands keys to

    // The installed sink captures this window, so the former one goes back while the window is
    // still whole. Status text sent from here on no longer reaches stText.
    InstallStatusSink(std::move(previousStatusSink_));
    // Needs the views alive for their tree widths. That holds here, because views_ is destroyed
    // only after the destructor body has ended.
    WriteSettings();
    if (mainForm == this)
        mainForm = nullptr;
}

// The connecting steps come last because connect() needs the action pointers that the three
// creating steps fill in.
void TForm1::createActions() {
    createSessionActions();
    createModeActions();
    createWindowActions();
    connectCommands();
    connectFeatureWindows();
}

void TForm1::createSessionActions() {
    const QString connectHint = QStringLiteral("Подключение к базе данных");
    const QString disconnectHint = QStringLiteral("Отключение от базы данных");
    acConnect = makeAction(this, QStringLiteral("Войти"), connectHint);
    acConnectAs = makeAction(this, QStringLiteral("Войти как..."), connectHint);
    acDisconnect = makeAction(this, QStringLiteral("Отключиться"), disconnectHint);
    acSetupConnect =
        makeAction(this, QStringLiteral("База данных"), QStringLiteral("Настройка подключения"));
    acExit = makeAction(this, QStringLiteral("Выход"), QStringLiteral("Выход из программы"));
    btConnect = makeAction(this, connectHint, connectHint, "connect");

    acPrint = makeAction(this, QStringLiteral("Печать"), QStringLiteral("Печать"), "print");
    acPrintSetup =
        makeAction(this, QStringLiteral("Начтройка печати"), QStringLiteral("Настройка печати"));
    acPrintSetup->setEnabled(false);
    acDataUpdate = makeAction(this, QStringLiteral("Обновить"),
                              QStringLiteral("Обновить данные из базы данных"), "refresh");
    miExport = makeAction(this, QStringLiteral("Экспорт отчета в файл"),
                          QStringLiteral("Экспорт отчета в файл"));
}

void TForm1::createModeActions() {
    struct ModeButton {
        Mode mode;
        const char *caption, *hint, *icon;
    };
    // The order of this table has no effect on the toolbar or on login. Each action is stored by
    // its mode's index, and createToolBars and LoginOrder set their own orders.
    const ModeButton modeButtons[] = {
        {Mode::Reports, "Отчеты", "Режим просмотра отчетов", "reports"},
        {Mode::Trends, "Графики", "Режим просмотра трендов", "trends"},
        {Mode::ManualInput, "Ручной ввод", "Режим ввода данных вручную", "input"},
        {Mode::Maintenance, "Учет технологического обслуживания", "Учет тех.обслуживания", "msc"},
        {Mode::DynGraf, "Динамический график", "Динамические графики", "dyngraf"},
        {Mode::CtrlModules, "Модули управления", "Модули управления", "ctrlmodules"},
    };
    for (const ModeButton &b : modeButtons) {
        QAction *action =
            makeAction(this, QString::fromUtf8(b.caption), QString::fromUtf8(b.hint), b.icon);
        action->setCheckable(true);
        // The handler hangs on triggered, which setChecked() does not emit, so showModePanel can
        // set the check mark without calling the handler again.
        connect(action, &QAction::triggered, this,
                [this, mode = b.mode] { onToolBarButtonClick(mode); });
        modeActions_[index(b.mode)] = action;
    }
}

void TForm1::createWindowActions() {
    btIdle = makeAction(this, QStringLiteral("Простои"), QStringLiteral("Простои"), "idle");
    btnBrigSmeni = makeAction(this, QStringLiteral("Настройка бригад"),
                              QStringLiteral("Настройка бригад"), "brigades");

    acAdmSmenas = makeAction(this, QStringLiteral("Смены"), QStringLiteral("Настройка смен"));
    acAdmModules = makeAction(this, QStringLiteral("Модули"),
                              QStringLiteral("Настройка конфигурации модулей"), "modules");
    acAdmModGroups =
        makeAction(this, QStringLiteral("Группы модулей"), QStringLiteral("Группы модулей"));
    mnSprPair = makeAction(this, QStringLiteral("Пары модулей"), QStringLiteral("Пары модулей"));
    mnSprProductTag =
        makeAction(this, QStringLiteral("Теги продуктов"), QStringLiteral("Теги продуктов"));
    acAdmReportVars = makeAction(this, QStringLiteral("Переменные отчетов"),
                                 QStringLiteral("Редактирование глобальных переменных отчетов"));
    acAdmReps = makeAction(this, QStringLiteral("Редактор отчетов"),
                           QStringLiteral("Редактирование отчетных форм"), "editreports");
    acAdmTrends = makeAction(this, QStringLiteral("Редактор графиков"),
                             QStringLiteral("Редактирование трендов"), "edittrends");
    acAdmUsers = makeAction(this, QStringLiteral("Пользователи"),
                            QStringLiteral("Настройка пользователей"), "users");
    acAdmScript = makeAction(this, QStringLiteral("Скрипты"), QStringLiteral("Скрипты"));
    miExtraDb =
        makeAction(this, QStringLiteral("Доп.базы данных"), QStringLiteral("Доп.базы данных"));

    mnuSprProduct = makeAction(this, QStringLiteral("Справочник продуктов"),
                               QStringLiteral("Справочник продуктов"));
    mnuSprBrigada =
        makeAction(this, QStringLiteral("Справочник бригад"), QStringLiteral("Справочник бригад"));
    mnuSprModBrigProd = makeAction(this, QStringLiteral("Назначение бригад/продуктов"),
                                   QStringLiteral("Назначение бригад/продуктов"));
    miSetupDataClient =
        makeAction(this, QStringLiteral("Сервер данных"), QStringLiteral("Настройка подключения"));
    miSetupHubSvrTcp = makeAction(this, QStringLiteral("Сервер HubSvrTcp"),
                                  QStringLiteral("Настройка подключения"));
    mnAbout = makeAction(this, QStringLiteral("О программе..."), QStringLiteral("О программе"));
}

// Connect, disconnect and the toolbar button share one handler, which toggles. "Войти как..." has
// its own, differing only in the argument it passes.
void TForm1::connectCommands() {
    connect(acConnect, &QAction::triggered, this, &TForm1::acConnectExecute);
    connect(acDisconnect, &QAction::triggered, this, &TForm1::acConnectExecute);
    connect(btConnect, &QAction::triggered, this, &TForm1::acConnectExecute);
    connect(acConnectAs, &QAction::triggered, this, &TForm1::acConnectAsExecute);
    connect(acSetupConnect, &QAction::triggered, this, &TForm1::acSetupConnectExecute);
    connect(miSetupDataClient, &QAction::triggered, this, &TForm1::miSetupDataClientClick);
    connect(miSetupHubSvrTcp, &QAction::triggered, this, &TForm1::miSetupHubSvrTcpClick);
    connect(acExit, &QAction::triggered, this, &QWidget::close);
    connect(acPrint, &QAction::triggered, this, &TForm1::acPrintExecute);
    connect(acDataUpdate, &QAction::triggered, this, &TForm1::acDataUpdateExecute);
    connect(miExport, &QAction::triggered, this, &TForm1::ExportClick);
    connect(mnAbout, &QAction::triggered, this, &TForm1::mnAboutClick);
}

// The windows each feature's library brings; an item no library brings leaves its action idle.
void TForm1::connectFeatureWindows() {
    const std::pair<QAction *, WindowItem> featureItems[] = {
        {acAdmSmenas, WindowItem::Shifts},
        {acAdmModules, WindowItem::Modules},
        {acAdmModGroups, WindowItem::ModuleGroups},
        {mnSprPair, WindowItem::ModulePairs},
        {mnSprProductTag, WindowItem::ProductTags},
        {acAdmReportVars, WindowItem::ReportVariables},
        {acAdmReps, WindowItem::ReportEditor},
        {acAdmTrends, WindowItem::TrendEditor},
        {acAdmUsers, WindowItem::Users},
        {acAdmScript, WindowItem::Scripts},
        {miExtraDb, WindowItem::ExtraDatabases},
        {mnuSprProduct, WindowItem::Products},
        {mnuSprBrigada, WindowItem::Brigades},
        {mnuSprModBrigProd, WindowItem::ModuleBrigadesProducts},
        {btIdle, WindowItem::IdleTimes},
        {btnBrigSmeni, WindowItem::BrigadeShifts},
    };
    // FeatureWindow may return an empty opener. The action is then left unconnected, though it
    // still appears in its menu or toolbar. A found opener is copied into the lambda, since the
    // local one ends with each pass.
    for (const auto &[action, item] : featureItems)
        if (WindowOpener open = FeatureWindow(item))
            connect(action, &QAction::triggered, this, [this, open] { open(this); });
}

void TForm1::createMenus() {
    mnUser = menuBar()->addMenu(QStringLiteral("Пользователь"));
    mnUser->addActions({acConnect, acConnectAs, acDisconnect});
    mnUser->addSeparator();
    QMenu *setup = mnUser->addMenu(QStringLiteral("Настройка подключения"));
    setup->addActions({acSetupConnect, miSetupDataClient, miSetupHubSvrTcp});
    mnUser->addSeparator();
    QMenu *styles = mnUser->addMenu(QStringLiteral("Стиль"));
    styleGroup_ = new QActionGroup(this);
    styleGroup_->setExclusive(true);
    // Each item carries its style's tag as data, which is how styleAction finds it again when a
    // stored style number has to be shown as a check mark. The lambda copies the tag because the
    // loop variable does not outlive the pass.
    for (const VisualStyle &style : VisualStyles()) {
        QAction *item = styles->addAction(style.caption);
        item->setCheckable(true);
        item->setData(style.tag);
        styleGroup_->addAction(item);
        connect(item, &QAction::triggered, this, [this, tag = style.tag] { TemaClick(tag); });
    }
    mnUser->addSeparator();
    mnUser->addAction(mnAbout);
    mnUser->addSeparator();
    mnUser->addAction(acExit);

    mnActions = menuBar()->addMenu(QStringLiteral("Действия"));
    mnActions->addActions({acPrint, acPrintSetup});
    mnActions->addSeparator();
    mnActions->addAction(acDataUpdate);

    mnSpr = menuBar()->addMenu(QStringLiteral("Справочники"));
    mnSpr->addActions({mnuSprProduct, mnuSprBrigada});
    mnSpr->addSeparator();
    mnSpr->addAction(mnuSprModBrigProd);

    mnAdm = menuBar()->addMenu(QStringLiteral("Администрирование"));
    mnAdm->addAction(acAdmSmenas);
    mnAdm->addSeparator();
    mnAdm->addActions({acAdmModules, acAdmModGroups, mnSprPair, mnSprProductTag});
    mnAdm->addSeparator();
    mnAdm->addActions({acAdmReportVars, acAdmReps, acAdmTrends, acAdmUsers});
    mnAdm->addSeparator();
    mnAdm->addActions({acAdmScript, miExtraDb});
}

void TForm1::createToolBars() {
    auto makeBar = [this](const QString &title, Qt::ToolButtonStyle style) {
        QToolBar *bar = addToolBar(title);
        bar->setObjectName(title);
        bar->setMovable(false);
        bar->setIconSize(QSize(24, 24));
        bar->setToolButtonStyle(style);
        return bar;
    };
    // tbConnect is made before tbMain, and fitToolBars relies on this: it tests only tbMain before
    // using both.
    tbConnect = makeBar(QStringLiteral("Подключение"), Qt::ToolButtonIconOnly);
    tbConnect->addAction(btConnect);

    tbMain = makeBar(QStringLiteral("Главная"), Qt::ToolButtonTextBesideIcon);
    for (Mode mode : {Mode::Reports, Mode::Trends, Mode::DynGraf, Mode::ManualInput,
                      Mode::CtrlModules, Mode::Maintenance})
        tbMain->addAction(modeActions_[index(mode)]);
    tbMain->addActions({btIdle, btnBrigSmeni});
    tbMain->addSeparator();
    btPrint = addDropDownButton(tbMain, acPrint, {miExport});
    // Kept because ShowConnected sets the button's menu to null when export is not offered, after
    // which the button could no longer supply the pointer.
    printMenu_ = btPrint->menu();
    tbMain->addAction(acDataUpdate);

    // With every caption shown the main toolbar needs the window's width; the administration
    // toolbar takes a row of its own rather than pushing "Печать" and "Обновить" out of sight.
    addToolBarBreak();
    tbAdmin = makeBar(QStringLiteral("Администрирование"), Qt::ToolButtonIconOnly);
    addDropDownButton(tbAdmin, acAdmModules, {acAdmModGroups});
    addDropDownButton(tbAdmin, acAdmReps, {acAdmReportVars});
    tbAdmin->addActions({acAdmTrends, acAdmUsers});
}

// The user panel gets its width from setUserPanel; the text panel has stretch 1 and takes the rest
// of the row.
void TForm1::createStatusBar() {
    stUser = new QLabel;
    stText = new QLabel;
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(stUser);
    statusBar()->addWidget(stText, 1);
}

// Stacks the "no link" banner above the start page in one vertical layout. createModeViews later
// adds the mode panels below them, so what the user sees depends purely on which of these widgets
// are hidden.
void TForm1::createCentralArea() {
    pnlDefault = new QWidget;
    pnlDefault->setObjectName(QStringLiteral("pnlDefault"));
    auto *layout = new QVBoxLayout(pnlDefault);
    layout->setContentsMargins(2, 2, 2, 2);

    lbNotCurrent = new QLabel(QStringLiteral("Нет связи с базой данных: показанные данные не "
                                             "обновляются"));
    lbNotCurrent->setObjectName(QStringLiteral("lbNotCurrent"));
    lbNotCurrent->setStyleSheet(
        QStringLiteral("QLabel { background: #fff3cd; color: #5c3c00; padding: 4px; }"));
    lbNotCurrent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    lbNotCurrent->hide();
    layout->addWidget(lbNotCurrent);

    pnlNothing = new QWidget;
    pnlNothing->setObjectName(QStringLiteral("pnlNothing"));
    auto *nothing = new QVBoxLayout(pnlNothing);
    // With stretch 3 above and 4 below, the logo and titles sit a little above the middle: 70
    // spare pixels split into 30 and 40.
    nothing->addStretch(3);
    auto *logo = new QLabel;
    logo->setPixmap(icon("gravolt").pixmap(QSize(112, 112)));
    logo->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(ProductTitle());
    QFont titleFont = title->font();
    // Scales the platform's own font instead of fixing a size: a 10 pt default gives a 22 pt
    // title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto *subtitle = new QLabel(QStringLiteral("Учет и дозирование на весовом производстве"));
    subtitle->setAlignment(Qt::AlignCenter);
    // Quieter than the title, yet legible: disabled text may be too faint to read.
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    nothing->addWidget(logo);
    nothing->addWidget(title);
    nothing->addWidget(subtitle);
    nothing->addStretch(4);
    layout->addWidget(pnlNothing);
    setCentralWidget(pnlDefault);
}

// Creates each view, stores it by mode index and puts its panel in the central layout. Needs
// createModeActions, createToolBars and createCentralArea to have run, because the callback uses
// the action and the toolbars, and the panel goes into pnlDefault.
void TForm1::createModeViews(const ModeViewFactory &createView) {
    for (Mode mode : {Mode::Reports, Mode::Trends, Mode::ManualInput, Mode::Maintenance,
                      Mode::DynGraf, Mode::CtrlModules}) {
        views_[index(mode)] = createView(mode, pnlDefault);
        // Lets a view show or hide its own mode button. The toolbar is fitted again each time,
        // since one button more or less changes how much room the captions have.
        views_[index(mode)]->setButtonShower([this, mode](bool shown) {
            modeActions_[index(mode)]->setVisible(shown);
            fitToolBars();
        });
        QWidget *panel = views_[index(mode)]->panel();
        // Hidden explicitly, because a child that is not would appear together with the window.
        // modeShown also reads this explicit state.
        panel->hide();
        pnlDefault->layout()->addWidget(panel);
    }
}

// Turns the three signals of the link watch into what the user sees. The watch itself is started
// by ShowConnected and stopped by ShowDisconnected.
void TForm1::watchDatabaseLink() {
    linkWatch_ = new DbLinkWatch(this);
    connect(linkWatch_, &DbLinkWatch::lost, this, [this] {
        // The banner goes up before the warning, so it does not have to wait for the dialog to be
        // answered.
        lbNotCurrent->show();
        Dialogs::warning(QStringLiteral(
            "Потеряна связь с базой данных. Показанные данные не обновляются; программа "
            "подключится снова сама, как только база данных будет доступна."));
    });
    // A positive count gives the waiting text, such as "через 5 с"; zero or less means the attempt
    // is being made now.
    connect(linkWatch_, &DbLinkWatch::retrying, this, [this](int seconds) {
        SetStatusText(seconds > 0 ? QStringLiteral("Нет связи с базой данных. Повторное "
                                                   "подключение через %1 с...")
                                        .arg(seconds)
                                  : QStringLiteral("Подключение к базе данных..."));
    });
    connect(linkWatch_, &DbLinkWatch::restored, this, [this] {
        lbNotCurrent->hide();
        SetStatusText(QStringLiteral("Связь с базой данных восстановлена"));
        // Reloads the shown panel, whose data may have gone stale while the link was down.
        acDataUpdateExecute();
    });
}

// Created on first use and kept for the window's life. The cast to SessionFrontEnd has to be
// written here: the base is private, so std::make_unique could not do the conversion itself.
Connecting &TForm1::connecting() {
    if (!connecting_)
        connecting_ =
            std::make_unique<Connecting>(dm(), static_cast<SessionFrontEnd &>(*this), hooks_);
    return *connecting_;
}

// Returns null when no style has this tag, for example when the settings name a style that
// VisualStyles() does not list. applyStyle handles that case.
QAction *TForm1::styleAction(int tag) const {
    for (QAction *item : styleGroup_->actions())
        if (item->data().toInt() == tag)
            return item;
    return nullptr;
}

void TForm1::ReadSettings() {
    Globals &g = globals();
    // Both permissions and the size limits are opened up first. Otherwise a fixed size left by an
    // earlier call would block resize(), and moveEvent would push the window back while the new
    // position is being set.
    g.CanChangeSize = true;
    g.CanMoveForm = true;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    MainWinSettings s;
    // A failure is only logged. Whatever was not yet assigned keeps its earlier value: if only the
    // connection part fails, the window settings just read still apply; if the first read fails, s
    // holds its defaults.
    try {
        const IniFile ini(IniFilePath());
        s = ReadMainWinSettings(ini);
        g.connection = ReadConnectionSettings(ini);
    } catch (const Error &e) {
        LogError(e.text());
    }
    move(s.Left, s.Top);
    resize(s.Width, s.Height);
    setWindowTitle(s.Caption);
    g.StyleNumber = s.StyleNumber;
    view(Mode::Reports)->setTreeWidth(s.treeRepWidth);
    view(Mode::Trends)->setTreeWidth(s.treeTrendWidth);
    view(Mode::ManualInput)->setTreeWidth(s.treeInpWidth);
    g.CanChangeSize = s.CanChangeSize;
    g.CanMoveForm = s.CanMoveForm;
    // Runs after resize(), so the size that gets locked is the restored one.
    if (!g.CanChangeSize)
        setFixedSize(size());
}

// Position and size are taken with x(), y(), width() and height(), the counterparts of the move()
// and resize() in ReadSettings, so the window frame does not make the window drift from one run to
// the next.
void TForm1::WriteSettings() {
    MainWinSettings s;
    s.Left = x();
    s.Top = y();
    s.Width = width();
    s.Height = height();
    s.StyleNumber = globals().StyleNumber;
    s.treeRepWidth = view(Mode::Reports)->treeWidth();
    s.treeTrendWidth = view(Mode::Trends)->treeWidth();
    s.treeInpWidth = view(Mode::ManualInput)->treeWidth();
    s.CanChangeSize = globals().CanChangeSize;
    s.CanMoveForm = globals().CanMoveForm;
    try {
        IniFile ini(IniFilePath());
        WriteMainWinSettings(ini, s);
    } catch (const Error &e) {
        LogError(e.text());
        if (!unattended_)
            Dialogs::error(QStringLiteral("Ошибка записи настроек!"), e);
    }
}

void TForm1::EndUnattended() {
    // Set before close() and left set, because its reader is WriteSettings, which the destructor
    // calls later.
    unattended_ = true;
    close();
}

void TForm1::SetStatusText(const QString &text) {
    // Remembered apart from the label, since a hint may overwrite the label at any time and
    // event() needs the text to put back.
    statusText_ = text;
    stText->setText(text);
    // repaint() draws at once, whereas update() would wait for the event loop, which a long
    // operation does not reach.
    statusBar()->repaint();
}

void TForm1::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    fitToolBars();
}

void TForm1::fitToolBars() {
    // A resize can arrive before createToolBars has run; there is nothing to fit then.
    if (!tbMain)
        return;
    // The main toolbar shares its row with the connect toolbar; the rest is its room.
    const int room = width() - tbConnect->sizeHint().width() -
                     2 * style()->pixelMetric(QStyle::PM_ToolBarHandleExtent) - 8;
    // As an example, a 1000 px window with a 40 px connect toolbar and a 10 px handle extent
    // leaves 1000 - 40 - 2 * 10 - 8 = 932 px.
    FitToolBarCaptions(tbMain, room);
}

bool TForm1::event(QEvent *event) {
    // A hint takes the text panel while the pointer is over its item and gives it back after;
    // the user panel stays (Qt's own tip display would blank both).
    if (event->type() == QEvent::StatusTip) {
        // Qt sends an empty tip when the pointer leaves the item; that is the cue to restore the
        // remembered text.
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        stText->setText(tip.isEmpty() ? statusText_ : tip);
        return true;
    }
    return QMainWindow::event(event);
}

// An empty name collapses the panel to zero width. Otherwise the width follows the text: a name 60
// px wide with no margins gets 70 px.
void TForm1::setUserPanel(const QString &name) {
    stUser->setText(name);
    stUser->setFixedWidth(name.isEmpty() ? 0
                                         : stUser->fontMetrics().horizontalAdvance(name) + 10 +
                                               stUser->contentsMargins().left() +
                                               stUser->contentsMargins().right());
}

// If no menu item matches the style number, the old check mark is cleared, so the menu does not
// point to a style that is not the stored one.
void TForm1::applyStyle() {
    ApplyVisualStyle(globals().StyleNumber);
    if (QAction *item = styleAction(globals().StyleNumber))
        item->setChecked(true);
    else if (QAction *checked = styleGroup_->checkedAction())
        checked->setChecked(false);
}

// The choice is kept in globals() and reaches the settings file when WriteSettings runs.
void TForm1::TemaClick(int tag) {
    globals().StyleNumber = tag;
    applyStyle();
}

void TForm1::showModePanel(Mode mode, bool shown) {
    view(mode)->panel()->setVisible(shown);
    modeActions_[index(mode)]->setChecked(shown);
}

// Asks for the panel's own hidden flag rather than isVisible(), which would also be false whenever
// the main window itself is not on screen.
bool TForm1::modeShown(Mode mode) const { return !view(mode)->panel()->isHidden(); }

// Visits all six modes, so exactly one panel ends up shown. Clicking the button of the current
// mode makes Qt uncheck it first; the loop checks it again, so the button stays pressed.
void TForm1::onToolBarButtonClick(Mode mode) {
    for (Mode each : LoginOrder)
        showModePanel(each, each == mode);
    pnlNothing->hide();
}

void TForm1::acConnectExecute() { connecting().ToggleConnection(true); }

void TForm1::acConnectAsExecute() { connecting().ToggleConnection(false); }

// Available only while disconnected: ShowConnected disables the action and ShowDisconnected
// enables it again.
void TForm1::acSetupConnectExecute() {
    TSetupConnectForm form(dm(), this);
    form.exec();
}

void TForm1::miSetupDataClientClick() {
    TDataClientConnectionPropForm form(DataClientSettingsFile(globals().IniFileName), this);
    form.exec();
}

// A temporary client carries the settings from the file to the dialog and back. If EditProps
// returns false, nothing is written. Only a failed save is caught here, not a failed load.
void TForm1::miSetupHubSvrTcpClick() {
    const QString section = QStringLiteral("HubSvrTcp");
    ThubTcpClient client;
    client.LoadSettings(IniFilePath(), section);
    if (!EditProps(client, this))
        return;
    try {
        client.SaveSettings(IniFilePath(), section);
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка записи файла настроек: ") + e.text());
    }
}

void TForm1::acDataUpdateExecute() {
    // Must stay a named local, so that the scope lasts until the reload is done. When it reports
    // that it was not entered, the link is not even checked.
    const RefreshScope refresh;
    // Without the database a reload would only empty what is shown.
    if (!refresh.entered() || !linkWatch_->ensureAlive())
        return;
    // Manual input, control modules and dynamic graphs are left out, so this command does nothing
    // while one of them is shown.
    for (Mode mode : {Mode::Reports, Mode::Trends, Mode::Maintenance})
        if (modeShown(mode))
            view(mode)->RefreshData();
}

void TForm1::acPrintExecute() {
    for (Mode mode : {Mode::Reports, Mode::Trends, Mode::Maintenance})
        if (modeShown(mode))
            view(mode)->PrintCurrent();
}

void TForm1::ExportClick() {
    // Only reports and trends are exported; with another mode shown the command has no effect.
    for (Mode mode : {Mode::Reports, Mode::Trends})
        if (modeShown(mode))
            view(mode)->ExportCurrent();
}

void TForm1::mnAboutClick() { ShowAboutBox(); }

// Returns false on cancel and leaves userId and userName untouched; they are written only after
// the dialog was accepted.
bool TForm1::RunLoginDialog(int preselectedId, int &userId, QString &userName) {
    TUserLoginForm form(dm(), preselectedId, QString(), this);
    const bool ok = form.exec() == QDialog::Accepted;
    // Tested before the dialog's result. A failed read of USERS also closes the dialog and would
    // otherwise pass for the user's own cancel.
    if (form.failed())
        throw Error(QStringLiteral("USERS"));
    if (!ok)
        return false;
    userId = form.userId();
    userName = form.userName();
    return true;
}

// Each view's OnLogin decides whether its mode button is visible, while the two window buttons
// depend on rights. The toolbar is fitted last, when the set of visible buttons is final.
void TForm1::LoginViews() {
    for (Mode mode : LoginOrder)
        modeActions_[index(mode)]->setVisible(view(mode)->OnLogin());
    btIdle->setVisible(HasRight(Right::IdleTimes));
    btnBrigSmeni->setVisible(HasRight(Right::BrigadeSetup));
    fitToolBars();
}

void TForm1::LogoutViews() {
    // Each view logs out before its panel is hidden and its button unchecked. The start page then
    // fills the empty centre.
    for (Mode mode : LoginOrder) {
        view(mode)->OnLogout();
        showModePanel(mode, false);
    }
    pnlNothing->show();
}

// Shows only the menus and items the given visibility allows and turns the connect button into a
// disconnect one. It opens no mode: the start page stays until a mode button is clicked. The user
// name is read from session(), so it has to be set before this call.
void TForm1::ShowConnected(const MenuVisibility &menus) {
    mnActions->menuAction()->setVisible(true);
    mnuSprBrigada->setVisible(menus.brigades);
    mnuSprProduct->setVisible(menus.products);
    mnuSprModBrigProd->setVisible(menus.assignment);
    mnSpr->menuAction()->setVisible(menus.dictionaries());
    mnAdm->menuAction()->setVisible(menus.administration);
    miExport->setVisible(menus.exportReport);
    // Without the export item the drop-down would open an empty menu.
    btPrint->setMenu(menus.exportReport ? printMenu_ : nullptr);
    tbMain->show();
    tbAdmin->setVisible(menus.administration);
    acConnect->setEnabled(false);
    acConnectAs->setEnabled(false);
    acSetupConnect->setEnabled(false);
    acDisconnect->setEnabled(true);
    btConnect->setIcon(icon("disconnect"));
    setHint(btConnect, QStringLiteral("Отключение от базы данных"));
    setUserPanel(session().CurrentUserName);
    linkWatch_->start(dm());
}

void TForm1::ShowDisconnected() {
    // Stopped before the banner is hidden, so the watch is no longer running when the window
    // returns to its disconnected look. The constructor also comes through here, so stop() must
    // cope with a watch that was not started.
    linkWatch_->stop();
    lbNotCurrent->hide();
    for (QMenu *menu : {mnAdm, mnActions, mnSpr})
        menu->menuAction()->setVisible(false);
    tbMain->hide();
    tbAdmin->hide();
    acConnect->setEnabled(true);
    acConnectAs->setEnabled(true);
    acSetupConnect->setEnabled(true);
    acDisconnect->setEnabled(false);
    setUserPanel(QString());
    btConnect->setIcon(icon("connect"));
    setHint(btConnect, QStringLiteral("Подключение к базе данных"));
}

// Disconnects while the window and its views still exist, then accepts the event, so closing
// cannot be refused here.
void TForm1::closeEvent(QCloseEvent *event) {
    if (session().IsConnected)
        connecting().Disconnect();
    event->accept();
}

// Holds the window in place when moving is switched off, by sending it back to the stored position
// after each move.
void TForm1::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    if (globals().CanMoveForm)
        return;
    QPoint stored(MainWinSettings().Left, MainWinSettings().Top);
    try {
        stored = ReadStoredPosition(IniFile(IniFilePath()));
    } catch (const Error &) {
        // An unreadable file holds the defaults.
    }
    // move() can raise another move event, and this comparison ends the cycle. With (100, 50)
    // stored, a drag to (140, 50) is moved back; the next event finds the positions equal and does
    // nothing.
    if (pos() != stored)
        move(stored);
}
