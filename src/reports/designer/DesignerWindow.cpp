/*
 * Lets the user edit a report's definition in a dialog made of a canvas, an inspector, page tabs,
 * menus and a tool bar. Actions change the document doc_, and its changed signal brings the tabs
 * and the enabled state of the actions back in line through syncPages() and updateState(). The
 * report passed in gets the edited definition only in save(), while the text and data source
 * editors and the preview work on a copy made by context(). Saving, previewing and closing first
 * call the inspector's finishEditing(), so that they see its last input. Every way of closing ends
 * in done(), which may refuse.
 */
#include "reports/designer/DesignerWindow.h"

#include "base/OkCancelQuestion.h"
#include "reports/designer/DataSourcesDialog.h"
#include "reports/designer/DesignCanvas.h"
#include "reports/designer/DesignerIcons.h"
#include "reports/designer/ObjectInspector.h"
#include "reports/designer/PageSetupDialog.h"
#include "reports/designer/TextEditorDialog.h"
#include "reports/designer/VariablesDialog.h"
#include "reports/designer/document/BandCaptions.h"
#include "reports/designer/document/ObjectClipboard.h"
#include "reports/engine/ui/ReportPreview.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/SaveFileBox.h"
#include "reports/engine/ReportFile.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report::design {

namespace {

// Shared by the open and the save box, so both offer the same kind of file.
const QString FileFilter = QStringLiteral("FastReport отчеты (*.frf)");

// The parent owns the action. When it is a QActionGroup, Qt also puts the action into that group,
// which createToolActions() relies on. Without a key the action gets no shortcut.
QAction *action(QObject *parent, const QString &text, const QKeySequence &key = {}) {
    auto *a = new QAction(text, parent);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

} // namespace

// The order of the steps matters: the canvas and its scroll area come before the actions, which
// attach themselves to both, and the actions come before the menus and tool bar that list them.
// Signals are connected last, and the first refresh is made by hand.
DesignerWindow::DesignerWindow(Report &report, const DesignerOptions &options, QWidget *parent)
    : QDialog(parent), report_(report), options_(options), fileName_(options.fileName),
      doc_(report.definition()) {
    // Qt replaces [*] with an asterisk while the window is marked as modified; updateState() sets
    // that mark.
    setWindowTitle(QStringLiteral("Дизайнер отчетов - %1[*]").arg(options.title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    resize(1280, 860);

    // Created without a parent: setWidget() below gives the canvas to the scroll area. The other
    // parentless widgets here get their owner in the same way, from the layout or splitter they
    // are added to.
    canvas_ = new DesignCanvas(doc_);
    scroll_ = new QScrollArea;
    scroll_->setWidget(canvas_);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    inspector_ = new ObjectInspector(doc_, *canvas_);
    inspector_->setMinimumWidth(370);
    pageTabs = new QTabBar;
    pageTabs->setShape(QTabBar::RoundedSouth);
    status = new QLabel;
    status->setMargin(2);

    buildActions();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *menus = new QMenuBar;
    // Has to come before buildMenus(), which gets the bar back from the layout.
    layout->setMenuBar(menus);
    buildMenus();
    layout->addWidget(buildToolBars());
    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(scroll_, 1);
    leftLayout->addWidget(pageTabs);
    auto *split = new QSplitter;
    split->addWidget(left);
    split->addWidget(inspector_);
    // The canvas side takes the extra width when the window grows.
    split->setStretchFactor(0, 1);
    split->setSizes({900, 380});
    layout->addWidget(split, 1);
    layout->addWidget(status);

    connect(&doc_, &DesignDocument::changed, this, &DesignerWindow::syncPages);
    connect(&doc_, &DesignDocument::changed, this, &DesignerWindow::updateState);
    // The document's modified mark can change when the undo stack reaches or leaves its clean
    // state, and the title has to follow.
    connect(&doc_.undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateState);
    connect(canvas_, &DesignCanvas::selectionChanged, this, &DesignerWindow::updateState);
    connect(canvas_, &DesignCanvas::editObjectRequested, this, &DesignerWindow::editObject);
    // A new text opens in the text editor, a new picture asks for its file.
    connect(canvas_, &DesignCanvas::objectInserted, this, &DesignerWindow::editObject);
    // setChecked() does not emit triggered, so this only moves the check mark back to the pointer
    // and does not call setInsertKind() again.
    connect(canvas_, &DesignCanvas::insertFinished, this, [this] { acPointer->setChecked(true); });
    // With several objects selected, the one picked first is edited.
    connect(inspector_, &ObjectInspector::editTextRequested, this, [this] {
        if (!canvas_->selection().isEmpty())
            editObject(canvas_->selection().first());
    });
    connect(inspector_, &ObjectInspector::pageSetupRequested, this, &DesignerWindow::editPageSetup);
    // The index is -1 when the bar has no tabs. The comparison with the canvas's page avoids
    // setting a page that is already shown.
    connect(pageTabs, &QTabBar::currentChanged, this, [this](int page) {
        if (page >= 0 && page != canvas_->page())
            canvas_->setPage(page);
    });
    // Nothing has been signalled yet, so the tabs, the status line and the enabled state get their
    // first values here.
    syncPages();
    updateState();
    canvas_->setFocus();
}

DesignerWindow::~DesignerWindow() = default;

// All actions are created before any is connected, since the connecting methods use the pointers
// at once. Needs canvas_ and scroll_ to exist.
void DesignerWindow::buildActions() {
    createFileAndEditActions();
    createPageActions();
    createToolActions();
    createViewActions();
    connectFileAndEditActions();
    connectPageAndViewActions();
}

void DesignerWindow::createFileAndEditActions() {
    acOpen = action(this, QStringLiteral("Открыть..."), QKeySequence::Open);
    acSave = action(this, QStringLiteral("Сохранить"), QKeySequence::Save);
    acSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    acSaveAs = action(this, QStringLiteral("Сохранить как..."));
    acPreview = action(this, QStringLiteral("Предварительный просмотр"), Qt::CTRL | Qt::Key_P);
    acPreview->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    acClose = action(this, QStringLiteral("Закрыть"));
    // The undo stack itself keeps the text and enabled state of this action and the redo action up
    // to date, which is why updateState() leaves them out.
    acUndo = doc_.undoStack().createUndoAction(this, QStringLiteral("Отменить"));
    acUndo->setShortcut(QKeySequence::Undo);
    acUndo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    acRedo = doc_.undoStack().createRedoAction(this, QStringLiteral("Повторить"));
    // Ctrl+Y works on every platform, next to the platform's own redo keys.
    acRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    acRedo->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    // Editing keys act on the page only, so the inspector's fields keep them.
    acCut = action(this, QStringLiteral("Вырезать"), QKeySequence::Cut);
    acCopy = action(this, QStringLiteral("Копировать"), QKeySequence::Copy);
    acPaste = action(this, QStringLiteral("Вставить"), QKeySequence::Paste);
    acDelete = action(this, QStringLiteral("Удалить"), QKeySequence::Delete);
    acSelectAll = action(this, QStringLiteral("Выделить все"), QKeySequence::SelectAll);
    for (QAction *a : {acCut, acCopy, acPaste, acDelete, acSelectAll}) {
        // The shortcut fires only while the focus is in the scroll area or a widget inside it,
        // such as the canvas. With the default window context, Delete or Ctrl+C pressed in an
        // inspector field could reach the page's objects instead.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        scroll_->addAction(a);
    }
    acEditText = action(this, QStringLiteral("Редактировать текст..."));
    // The page's context menu: what a right click on objects offers.
    canvas_->setContextMenuPolicy(Qt::ActionsContextMenu);
    canvas_->addActions({acEditText, acCut, acCopy, acPaste, acDelete});
}

void DesignerWindow::createPageActions() {
    acDataSources = action(this, QStringLiteral("Источники данных..."));
    acVariables = action(this, QStringLiteral("Переменные..."));
    acPageSetup = action(this, QStringLiteral("Параметры страницы..."));
    acAddPage = action(this, QStringLiteral("Добавить страницу"));
    acRemovePage = action(this, QStringLiteral("Удалить страницу"));
    acRemoveBand = action(this, QStringLiteral("Удалить бэнд"));
    acBandUp = action(this, QStringLiteral("Переместить бэнд вверх"));
    acBandDown = action(this, QStringLiteral("Переместить бэнд вниз"));
    // One action for each kind, kept in acInsertBand and shared by the Band menu and the tool bar
    // button, so enabling it in updateState() affects both places.
    for (BandKind kind : BandKinds()) {
        QAction *a = action(this, BandKindCaption(kind));
        connect(a, &QAction::triggered, this, [this, kind] { insertBand(kind); });
        acInsertBand.insert(kind, a);
    }
}

// The object tools, one checked at a time, and the alignment and sizing of a selection.
void DesignerWindow::createToolActions() {
    // A QActionGroup is exclusive by default: checking one tool unchecks the others.
    auto *tools = new QActionGroup(this);
    auto tool = [&](DesignerIcon icon, const QString &text, std::optional<ObjectKind> kind) {
        QAction *a = action(tools, text);
        a->setIcon(MakeIcon(icon));
        a->setCheckable(true);
        // The kind is captured by value because the connection outlives this method. For the
        // pointer it is nullopt, which disarms the canvas.
        connect(a, &QAction::triggered, this, [this, kind] { canvas_->setInsertKind(kind); });
        return a;
    };
    acPointer = tool(DesignerIcon::Pointer, QStringLiteral("Выбор"), std::nullopt);
    acText = tool(DesignerIcon::Text, QStringLiteral("Текст"), ObjectKind::Text);
    acLine = tool(DesignerIcon::Line, QStringLiteral("Линия"), ObjectKind::Line);
    acRectangle =
        tool(DesignerIcon::Rectangle, QStringLiteral("Прямоугольник"), ObjectKind::Rectangle);
    acPicture = tool(DesignerIcon::Picture, QStringLiteral("Рисунок"), ObjectKind::Picture);
    // Matches the canvas, which starts with no kind armed. The check alone does not tell the
    // canvas anything.
    acPointer->setChecked(true);
    // Makes an action that applies one edge to whatever is selected at the time of the click;
    // sizer below does the same for a dimension.
    auto aligner = [&](DesignerIcon icon, const QString &text, AlignEdge edge) {
        QAction *a = action(this, text);
        a->setIcon(MakeIcon(icon));
        connect(a, &QAction::triggered, this, [this, edge] { align(edge); });
        return a;
    };
    acAlignLeft =
        aligner(DesignerIcon::AlignLeft, QStringLiteral("По левому краю"), AlignEdge::Left);
    acAlignRight =
        aligner(DesignerIcon::AlignRight, QStringLiteral("По правому краю"), AlignEdge::Right);
    acAlignTop =
        aligner(DesignerIcon::AlignTop, QStringLiteral("По верхнему краю"), AlignEdge::Top);
    acAlignBottom =
        aligner(DesignerIcon::AlignBottom, QStringLiteral("По нижнему краю"), AlignEdge::Bottom);
    acAlignHCentre = aligner(DesignerIcon::AlignHCentre, QStringLiteral("По центру горизонтально"),
                             AlignEdge::HorizontalCentre);
    acAlignVCentre = aligner(DesignerIcon::AlignVCentre, QStringLiteral("По центру вертикально"),
                             AlignEdge::VerticalCentre);
    auto sizer = [&](DesignerIcon icon, const QString &text, SizeDimension dimension) {
        QAction *a = action(this, text);
        a->setIcon(MakeIcon(icon));
        connect(a, &QAction::triggered, this, [this, dimension] { sizeAlike(dimension); });
        return a;
    };
    acSameWidth =
        sizer(DesignerIcon::SameWidth, QStringLiteral("Одинаковая ширина"), SizeDimension::Width);
    acSameHeight =
        sizer(DesignerIcon::SameHeight, QStringLiteral("Одинаковая высота"), SizeDimension::Height);
    acSameSize =
        sizer(DesignerIcon::SameSize, QStringLiteral("Одинаковый размер"), SizeDimension::Both);
}

void DesignerWindow::createViewActions() {
    acZoomIn = action(this, QStringLiteral("Увеличить"), QKeySequence::ZoomIn);
    acZoomOut = action(this, QStringLiteral("Уменьшить"), QKeySequence::ZoomOut);
    acZoom100 = action(this, QStringLiteral("Масштаб 100%"));
    acSnap = action(this, QStringLiteral("Привязка к сетке"));
    acSnap->setCheckable(true);
    // Has to agree with the canvas's own initial value, snapping on: the toggled signal is
    // connected later, so this call does not reach the canvas.
    acSnap->setChecked(true);
}

void DesignerWindow::connectFileAndEditActions() {
    connect(acOpen, &QAction::triggered, this, &DesignerWindow::openFile);
    connect(acSave, &QAction::triggered, this, [this] { save(false); });
    connect(acSaveAs, &QAction::triggered, this, [this] { save(true); });
    connect(acPreview, &QAction::triggered, this, &DesignerWindow::preview);
    // QDialog::reject() calls done(), so this goes through the same question about unsaved changes
    // as the window's close button.
    connect(acClose, &QAction::triggered, this, &QDialog::reject);
    // Copies first, because the objects can't be read from the document after their removal.
    connect(acCut, &QAction::triggered, this, [this] {
        copySelection();
        doc_.removeObjects(canvas_->selection());
    });
    connect(acCopy, &QAction::triggered, this, &DesignerWindow::copySelection);
    connect(acPaste, &QAction::triggered, this, &DesignerWindow::paste);
    // The clipboard can change from another window or program, and Paste has to be enabled or
    // disabled to match.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &DesignerWindow::updateState);
    // Selected objects go first; a band is removed only when no object is selected. Unlike
    // acRemoveBand, this never removes a band just because one of its objects is selected.
    connect(acDelete, &QAction::triggered, this, [this] {
        if (!canvas_->selection().isEmpty())
            doc_.removeObjects(canvas_->selection());
        else if (canvas_->selectedBand())
            doc_.removeBand(canvas_->selectedBand());
    });
    connect(acSelectAll, &QAction::triggered, canvas_, &DesignCanvas::selectAll);
    connect(acEditText, &QAction::triggered, this, [this] {
        if (!canvas_->selection().isEmpty())
            editObject(canvas_->selection().first());
    });
}

void DesignerWindow::connectPageAndViewActions() {
    connect(acDataSources, &QAction::triggered, this, &DesignerWindow::editDataSources);
    connect(acVariables, &QAction::triggered, this, &DesignerWindow::editVariables);
    connect(acPageSetup, &QAction::triggered, this, &DesignerWindow::editPageSetup);
    connect(acAddPage, &QAction::triggered, this, [this] {
        // The tab for the new page is added by syncPages() when the document reports the change.
        // Selecting that tab then moves the canvas, through the currentChanged connection in the
        // constructor.
        const int page = doc_.addPage();
        pageTabs->setCurrentIndex(page);
    });
    connect(acRemovePage, &QAction::triggered, this, [this] {
        // Pages count from 0 in the code and from 1 in what the user reads.
        if (AskOkCancel(QStringLiteral("Удалить страницу %1?").arg(canvas_->page() + 1)))
            doc_.removePage(canvas_->page());
    });
    connect(acRemoveBand, &QAction::triggered, this, [this] {
        if (const int band = currentBand())
            doc_.removeBand(band);
    });
    connect(acBandUp, &QAction::triggered, this, [this] { moveSelectedBand(-1); });
    connect(acBandDown, &QAction::triggered, this, [this] { moveSelectedBand(1); });
    // Zoom steps are factors, so a step in and a step out cancel: 1.0 goes to 1.25 and back to
    // 1.0.
    connect(acZoomIn, &QAction::triggered, this,
            [this] { canvas_->setZoom(canvas_->zoom() * 1.25); });
    connect(acZoomOut, &QAction::triggered, this,
            [this] { canvas_->setZoom(canvas_->zoom() / 1.25); });
    connect(acZoom100, &QAction::triggered, this, [this] { canvas_->setZoom(1.0); });
    // Connected to toggled, so a change of the check mark made from code reaches the canvas too.
    connect(acSnap, &QAction::toggled, canvas_, &DesignCanvas::setSnapToGrid);
}

// Needs the actions to exist and the menu bar to be set on the layout. The menus only refer to the
// actions, so the state and shortcut of each are shared with the tool bar.
void DesignerWindow::buildMenus() {
    auto *bar = qobject_cast<QMenuBar *>(layout()->menuBar());
    QMenu *file = bar->addMenu(QStringLiteral("Файл"));
    file->addActions({acOpen, acSave, acSaveAs});
    file->addSeparator();
    file->addAction(acPreview);
    file->addSeparator();
    file->addAction(acClose);
    QMenu *edit = bar->addMenu(QStringLiteral("Правка"));
    edit->addActions({acUndo, acRedo});
    edit->addSeparator();
    edit->addActions({acCut, acCopy, acPaste, acDelete, acSelectAll});
    edit->addSeparator();
    edit->addAction(acEditText);
    QMenu *reportMenu = bar->addMenu(QStringLiteral("Отчет"));
    reportMenu->addActions({acDataSources, acVariables});
    reportMenu->addSeparator();
    reportMenu->addActions({acPageSetup, acAddPage, acRemovePage});
    QMenu *bands = bar->addMenu(QStringLiteral("Бэнд"));
    QMenu *insert = bands->addMenu(QStringLiteral("Вставить бэнд"));
    insert->setIcon(MakeIcon(DesignerIcon::Band));
    for (BandKind kind : BandKinds())
        insert->addAction(acInsertBand.value(kind));
    bands->addActions({acRemoveBand, acBandUp, acBandDown});
    QMenu *objects = bar->addMenu(QStringLiteral("Объект"));
    objects->addActions({acPointer, acText, acLine, acRectangle, acPicture});
    objects->addSeparator();
    QMenu *alignMenu = objects->addMenu(QStringLiteral("Выровнять"));
    alignMenu->addActions(
        {acAlignLeft, acAlignRight, acAlignTop, acAlignBottom, acAlignHCentre, acAlignVCentre});
    QMenu *sizeMenu = objects->addMenu(QStringLiteral("Размер"));
    sizeMenu->addActions({acSameWidth, acSameHeight, acSameSize});
    QMenu *view = bar->addMenu(QStringLiteral("Вид"));
    view->addActions({acZoomIn, acZoomOut, acZoom100});
    view->addSeparator();
    view->addAction(acSnap);
}

// Returns a bar without a parent; the caller's layout takes it over. Also creates gridBox.
QToolBar *DesignerWindow::buildToolBars() {
    auto *bar = new QToolBar;
    bar->setIconSize(QSize(20, 20));
    bar->addActions({acSave, acPreview});
    bar->addSeparator();
    bar->addActions({acUndo, acRedo});
    bar->addSeparator();
    bar->addActions({acPointer, acText, acLine, acRectangle, acPicture});
    auto *bandButton =
        new QAction(MakeIcon(DesignerIcon::Band), QStringLiteral("Вставить бэнд"), bar);
    auto *bandMenu = new QMenu(bar);
    for (BandKind kind : BandKinds())
        bandMenu->addAction(acInsertBand.value(kind));
    // The action has no handler of its own: it only carries the menu of band kinds.
    bandButton->setMenu(bandMenu);
    bar->addAction(bandButton);
    // The tool bar makes a QToolButton for the action. InstantPopup opens the menu on a plain
    // click anywhere on the button.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(bandButton)))
        button->setPopupMode(QToolButton::InstantPopup);
    bar->addSeparator();
    bar->addActions(
        {acAlignLeft, acAlignRight, acAlignTop, acAlignBottom, acAlignHCentre, acAlignVCentre});
    bar->addSeparator();
    bar->addActions({acSameWidth, acSameHeight, acSameSize});
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Сетка ")));
    gridBox = new QComboBox;
    // The step in millimetres is stored as item data, so it is never parsed back from the caption.
    for (double mm : {0.5, 1.0, 2.0, 2.5, 5.0})
        gridBox->addItem(QStringLiteral("%1 мм").arg(mm), mm);
    // Index 1 is 1.0 mm, the grid the canvas starts with. If the list above changes, this index
    // has to be checked against that default.
    gridBox->setCurrentIndex(1);
    connect(gridBox, &QComboBox::activated, this,
            [this] { canvas_->setGrid(gridBox->currentData().toDouble()); });
    bar->addWidget(gridBox);
    bar->addAction(acSnap);
    bar->addSeparator();
    bar->addActions({acZoomOut, acZoomIn});
    return bar;
}

// Makes the number of tabs equal to the number of pages and shows the canvas's page as current.
// Tabs carry only numbers, so it doesn't matter which page went: with three pages, removing the
// second drops the last tab and leaves 1 and 2.
void DesignerWindow::syncPages() {
    const int pages = int(doc_.definition().pages.size());
    // Adding and removing tabs can change the current tab. Without the blocker, currentChanged
    // would then switch the canvas to another page in the middle of the update.
    const QSignalBlocker block(pageTabs);
    while (pageTabs->count() > pages)
        pageTabs->removeTab(pageTabs->count() - 1);
    while (pageTabs->count() < pages)
        pageTabs->addTab(QStringLiteral("Страница %1").arg(pageTabs->count() + 1));
    pageTabs->setCurrentIndex(canvas_->page());
    // A single page needs no tabs.
    pageTabs->setVisible(pages > 1);
}

// Works everything out anew from the document, the canvas and the clipboard, so it can be called
// at any time and any number of times. An action whose availability depends on new state needs
// that state's signal connected to this method.
void DesignerWindow::updateState() {
    setWindowModified(doc_.isModified());
    const QList<int> &sel = canvas_->selection();
    const bool any = !sel.isEmpty(), several = sel.size() > 1;
    for (QAction *a : {acCut, acCopy, acEditText})
        a->setEnabled(any);
    // Wider than Cut and Copy, because Delete also removes a selected band.
    acDelete->setEnabled(any || canvas_->selectedBand());
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    // Looks only at the format, not at the data; paste() deals with data that yields no objects.
    acPaste->setEnabled(clipboard && clipboard->hasFormat(ObjectsMimeType));
    // Aligning and sizing compare objects with each other, so they need at least two.
    for (QAction *a : {acAlignLeft, acAlignRight, acAlignTop, acAlignBottom, acAlignHCentre,
                       acAlignVCentre, acSameWidth, acSameHeight, acSameSize})
        a->setEnabled(several);
    // Also true when only an object is selected, as its band then counts as the current one.
    const bool band = currentBand() != 0;
    for (QAction *a : {acRemoveBand, acBandUp, acBandDown})
        a->setEnabled(band);
    // The last page can't be removed, so the document keeps a page for the canvas to show.
    acRemovePage->setEnabled(doc_.definition().pages.size() > 1);
    // Depends on the page shown, so the answer may differ after a page switch.
    for (auto it = acInsertBand.begin(); it != acInsertBand.end(); ++it)
        it.value()->setEnabled(doc_.bandKindFree(canvas_->page(), it.key()));
    // The status line describes the first selected object, otherwise the current band, otherwise
    // it shows the file name. The object is used without a null test, so the canvas's selection
    // has to hold only ids that are still in the document.
    if (any) {
        const ReportObject &o = *doc_.object(sel.first());
        status->setText(
            QStringLiteral("%1   Слева %2  Сверху %3  Ширина %4  Высота %5 мм%6")
                .arg(ObjectKindCaption(o.kind))
                .arg(o.rect.x(), 0, 'f', 1)
                .arg(o.rect.y(), 0, 'f', 1)
                .arg(o.rect.width(), 0, 'f', 1)
                .arg(o.rect.height(), 0, 'f', 1)
                .arg(several ? QStringLiteral("   (выделено %1)").arg(sel.size()) : QString()));
    } else if (const Band *b = band ? doc_.band(currentBand()) : nullptr) {
        status->setText(
            QStringLiteral("%1   Высота %2 мм").arg(BandCaption(*b)).arg(b->height, 0, 'f', 1));
    } else {
        status->setText(fileName_);
    }
}

// The band that band commands and pasting act on: the selected band itself, or else the band
// holding the object picked first. Returns 0 when there is neither, so 0 can't be used as a band
// id.
int DesignerWindow::currentBand() const {
    if (canvas_->selectedBand())
        return canvas_->selectedBand();
    if (!canvas_->selection().isEmpty())
        if (const Band *b = doc_.bandOfObject(canvas_->selection().first()))
            return b->id;
    return 0;
}

void DesignerWindow::insertBand(BandKind kind) {
    const int id = doc_.addBand(canvas_->page(), kind);
    canvas_->selectBand(id);
}

// Moves the current band by a number of places in its page's order: -1 is up, 1 is down.
void DesignerWindow::moveSelectedBand(int by) {
    const int id = currentBand();
    if (!id)
        return;
    // The page is looked up from the band, not taken from the canvas, so the index found below
    // belongs to the right list.
    const auto &bands = doc_.definition().pages.at(size_t(doc_.pageOfBand(id))).bands;
    const auto it =
        std::find_if(bands.begin(), bands.end(), [&](const Band &b) { return b.id == id; });
    // A band at index 2 moved up goes to index 1. The target is passed on without a range check:
    // the first band moved up gives -1, and the last one moved down gives the number of bands.
    doc_.moveBand(id, int(it - bands.begin()) + by);
}

// The selection is passed in the order of picking, because the first object is the anchor the
// others follow.
void DesignerWindow::align(AlignEdge edge) { doc_.alignObjects(canvas_->selection(), edge); }

void DesignerWindow::sizeAlike(SizeDimension dimension) {
    doc_.sameSize(canvas_->selection(), dimension);
}

// Copies the objects by value in the order they were picked. Changing the clipboard emits
// dataChanged, which makes updateState() enable Paste.
void DesignerWindow::copySelection() {
    std::vector<ReportObject> objects;
    for (int id : canvas_->selection())
        objects.push_back(*doc_.object(id));
    // release() is needed because the clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(ObjectsToMime(objects).release());
}

// Pastes into the current band, or into the first band of the shown page when nothing is selected.
// A page without bands has no place for objects, so nothing happens there.
void DesignerWindow::paste() {
    int band = currentBand();
    if (!band) {
        const auto &bands = doc_.definition().pages.at(size_t(canvas_->page())).bands;
        if (bands.empty())
            return;
        band = bands.front().id;
    }
    // Pasted copies sit one grid step below and right of what was copied.
    std::vector<ReportObject> copies = ObjectsFromMime(QGuiApplication::clipboard()->mimeData());
    // The clipboard may hold something else, or data without objects; the document then stays
    // unchanged.
    if (copies.empty())
        return;
    // A grid of 0 or less would put the copies exactly over the originals, so 1 mm is used
    // instead. With a grid of 2.5, an object at (10, 20) is pasted at (12.5, 22.5).
    const double step = canvas_->grid() > 0 ? canvas_->grid() : 1;
    for (ReportObject &o : copies)
        o.rect.translate(step, step);
    // The new objects become the selection, ready to be moved.
    canvas_->selectObjects(doc_.addObjects(band, copies));
}

// A copy of the report holding the definition as edited so far. Editors and the preview can thus
// work with unsaved changes without setting them on report_.
Report DesignerWindow::context() const {
    Report r = report_;
    r.setDefinition(doc_.definition());
    return r;
}

// Opens the editor that suits the object's kind: the file choice for a picture, the text editor
// for a text. Lines and rectangles have neither, so a double click on them, or drawing a new one,
// ends here without effect.
void DesignerWindow::editObject(int objectId) {
    const ReportObject *o = doc_.object(objectId);
    if (!o)
        return;
    if (o->kind == ObjectKind::Picture) {
        // pickPicture() takes no id, so the picture has to be selected first.
        canvas_->selectObjects({objectId});
        inspector_->pickPicture();
        return;
    }
    if (o->kind != ObjectKind::Text)
        return;
    const Report ctx = context();
    TextEditorDialog editor(ctx, o->text, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    const QString text = editor.text();
    // From here on the object is addressed by its id, not through the pointer read before the
    // dialog ran. A cancelled dialog returns earlier and changes nothing in the document.
    doc_.editObjects({objectId}, QStringLiteral("Текст"),
                     [&](ReportObject &obj) { obj.text = text; });
}

void DesignerWindow::editDataSources() {
    // Declared before the dialog, so it lives until the dialog is gone.
    const Report ctx = context();
    DataSourcesDialog dialog(ctx, doc_.definition().dataSources, this);
    if (dialog.exec() == QDialog::Accepted)
        doc_.setDataSources(dialog.sources());
}

void DesignerWindow::editVariables() {
    VariablesDialog dialog(doc_.definition().variables, this);
    if (dialog.exec() == QDialog::Accepted)
        doc_.setVariables(dialog.variables());
}

void DesignerWindow::editPageSetup() {
    // Read once, so the setup shown and the setup written belong to the same page.
    const int page = canvas_->page();
    PageSetupDialog dialog(SetupOf(doc_.definition().pages.at(size_t(page))), this);
    if (dialog.exec() == QDialog::Accepted)
        doc_.setPageSetup(page, dialog.setup());
}

void DesignerWindow::openFile() {
    const QString path = Dialogs::instance().openFileName(
        QStringLiteral("Открыть отчет"), QFileInfo(fileName_).absolutePath(), FileFilter);
    if (path.isEmpty())
        return;
    try {
        // The file is loaded before replaceDefinition() is called, so a failed load leaves the
        // document as it was. Only the contents are replaced: fileName_ keeps its value, and a
        // later plain save goes where it went before.
        doc_.replaceDefinition(LoadDefinitionFile(path), QStringLiteral("Открыть отчет"));
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка загрузки отчета!\n") + e.text());
    }
}

// Saves through the handler in the options when there is one, otherwise to a file. Returns whether
// the save succeeded; false covers both an error and a cancelled file box.
bool DesignerWindow::save(bool saveAs) {
    // Has to come before the definition is read, or input still open in the inspector would be
    // missing from what is saved.
    inspector_->finishEditing();
    const ReportDefinition def = doc_.definition();
    // A handler may read the definition from the report as well as from its argument.
    const ReportDefinition saved = report_.definition();
    report_.setDefinition(def);
    // Stays false when saving throws an Error, which leads to the restore below.
    bool ok = false;
    try {
        ok = options_.save ? options_.save(def, saveAs) : saveToFile(def, saveAs);
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка сохранения отчета!\n") + e.text());
    }
    // A save under another name through the handler exports a copy: the report keeps what was
    // saved before, as it does after a failed save.
    const bool kept = ok && (!saveAs || !options_.save);
    // A plain save that succeeds is kept, and so is a save to a new file. A save under another
    // name through the handler returns true but leaves the document modified and the report with
    // its earlier definition.
    if (kept)
        doc_.markSaved();
    else
        report_.setDefinition(saved);
    updateState();
    return ok;
}

// Asks for a name on request or when there is none yet. Returns false when the user gives none.
bool DesignerWindow::saveToFile(const ReportDefinition &def, bool saveAs) {
    QString path = fileName_;
    if (saveAs || path.isEmpty())
        path = AskSaveFileName(QStringLiteral("Сохранить отчет"),
                               QFileInfo(fileName_).absolutePath(), FileFilter);
    if (path.isEmpty())
        return false;
    // If this throws, the next line is not reached and the designer stays with the earlier file.
    SaveDefinitionFile(def, path);
    fileName_ = path; // the designer now edits that file
    return true;
}

// Prepares the report from the definition as edited, saved or not, and shows the result in a modal
// window.
void DesignerWindow::preview() {
    inspector_->finishEditing();
    const Report ctx = context();
    PreparedReport prepared;
    // The override cursor applies to the whole application, so both paths below restore it before
    // a window or message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        prepared = ctx.prepare();
        QApplication::restoreOverrideCursor();
    } catch (const Error &e) {
        QApplication::restoreOverrideCursor();
        Dialogs::error(QStringLiteral("Ошибка формирования отчета!\n") + e.text());
        return;
    }
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Предварительный просмотр - %1").arg(options_.title));
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowMaximizeButtonHint);
    dialog.resize(1000, 780);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new ReportPreview(&dialog);
    layout->addWidget(view);
    view->setReport(std::move(prepared));
    QTimer::singleShot(0, view, &ReportPreview::fitWidth); // once the dialog has its size
    dialog.exec();
}

// Returns true when the dialog may close: nothing was changed, the changes were saved, or the user
// gave them up.
bool DesignerWindow::confirmClose() {
    if (!doc_.isModified())
        return true;
    switch (Dialogs::instance().message(QStringLiteral("Отчет изменен. Сохранить изменения?"),
                                        Dialogs::Kind::Confirmation,
                                        Dialogs::Yes | Dialogs::No | Dialogs::Cancel)) {
    case Dialogs::ResultYes:
        // A failed or cancelled save returns false, so the window stays open and the changes are
        // not lost.
        return save(false);
    case Dialogs::ResultNo:
        return true;
    default:
        return false;
    }
}

// QDialog brings accept(), reject() and the window's close button here, so this one place guards
// unsaved changes. Without the call to QDialog::done() the dialog simply stays open.
void DesignerWindow::done(int result) {
    // Runs before confirmClose(), since finishing an edit can turn an unmodified document into a
    // modified one.
    if (!closing_)
        inspector_->finishEditing();
    if (closing_ || confirmClose()) {
        // Set before the base call, so that a further call to done() does not ask the user a
        // second time.
        closing_ = true;
        QDialog::done(result);
    }
}

} // namespace report::design
