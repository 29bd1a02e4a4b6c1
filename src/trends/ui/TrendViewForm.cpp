/*
 * Offers the user's trends in a tree and draws the selected one as a chart. Login fills the tree;
 * selecting a trend loads its definition, builds its parameter panel and its series, and then a
 * refresh reads the points with the panel's values expanded into each series' SQL. Refresh, print
 * and export do nothing while the mode is hidden or the picture stands in for the chart. The digit
 * and P keys switch lines and markers when the chart has the focus.
 */
#include "trends/ui/TrendViewForm.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/SaveFileBox.h"
#include "base/ScopedCurrentFolder.h"
#include "base/StatusText.h"
#include "db/DataMod.h"
#include "params/ui/ParamPanelScroll.h"
#include "params/ui/ParamStock.h"
#include "session/Session.h"
#include "trends/TrendSeriesData.h"
#include "trends/TrendView.h"
#include "trends/ui/TrdNavigator.h"
#include "trends/ui/TrendChart.h"
#include "uikit/ListColumns.h"
#include "uikit/LongWork.h"
#include "uikit/StateImages.h"
#include "uikit/TreePath.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TTrendViewForm::TTrendViewForm(QWidget *parent)
    : pnlModeTrd(new QWidget(parent)), treeTrd(new QTreeWidget), pnlTrdPrm(new QWidget),
      chart(new TrendChart), splitter_(new QSplitter(Qt::Horizontal)),
      chartStack_(new QStackedWidget), emptyPicture_(new QLabel) {
    RegisterTrendNavigatorKind();
    pnlModeTrd->setObjectName(QStringLiteral("pnlModeTrd"));
    pnlModeTrd->hide();
    auto *layout = new QHBoxLayout(pnlModeTrd);
    layout->setContentsMargins(0, 0, 0, 0);

    treeTrd->setObjectName(QStringLiteral("treeTrd"));
    treeTrd->setHeaderHidden(true);
    treeTrd->setMinimumWidth(20);
    ListColumns::attach(treeTrd);

    auto *right = new QWidget;
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pnlTrdPrm->setObjectName(QStringLiteral("pnlTrdPrm"));
    pnlTrdPrm->setFixedHeight(41);
    pnlTrdPrm->hide();
    column->addWidget(ScrollingParamPanel(pnlTrdPrm));

    emptyPicture_->setObjectName(QStringLiteral("pnlPicture"));
    emptyPicture_->setAlignment(Qt::AlignCenter);
    emptyPicture_->setPixmap(StateIcon(StateImage::Trend).pixmap(96, 96));
    // A disabled label paints its pixmap greyed, which is all the disabling is for here.
    emptyPicture_->setEnabled(false);
    chart->setObjectName(QStringLiteral("chTrend"));
    chartStack_->addWidget(emptyPicture_);
    chartStack_->addWidget(chart);
    column->addWidget(chartStack_, 1);

    splitter_->addWidget(treeTrd);
    splitter_->addWidget(right);
    splitter_->setStretchFactor(1, 1);
    // Dragging the handle can't fold the tree away; it stops at the tree's minimum width.
    splitter_->setChildrenCollapsible(false);
    layout->addWidget(splitter_);
    // Keeps treeWidth_ in step with the user's drags, so that treeWidth() reports the width now on
    // screen.
    QObject::connect(splitter_, &QSplitter::splitterMoved, pnlModeTrd,
                     [this] { treeWidth_ = splitter_->sizes().value(0); });
    QObject::connect(treeTrd, &QTreeWidget::currentItemChanged, pnlModeTrd,
                     [this](QTreeWidgetItem *current) { selectionChanged(current); });
    QObject::connect(chart, &TrendChart::legendClicked, pnlModeTrd,
                     [this] { chart->seriesMenu()->popup(QCursor::pos()); });
    // The navigated chart and the footer sink are set through free functions and shared beyond
    // this form, so the form created last receives them. The sink captures this and must not
    // outlive the form.
    SetNavigatedChart(chart);
    SetTrendFooterSink([this](const QString &text) { chart->setFooter(text); });
    printerSetup_ = [](QPrinter &printer, QWidget *parent) {
        const ScopedCurrentFolder documents(DocumentsFolder());
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    setTreeWidth(treeWidth_);
}

TTrendViewForm::~TTrendViewForm() {
    // If another form has registered its chart since, the registration and the sink are no longer
    // this form's to clear.
    if (NavigatedChart() == chart) {
        SetNavigatedChart(nullptr);
        SetTrendFooterSink({});
    }
}

void TTrendViewForm::setTreeWidth(int width) {
    treeWidth_ = width;
    // The second size stays positive when the splitter is narrower than the tree, as it may be
    // before its first layout: a width of 200 in a splitter of 900 gives 200 and 700, in one of
    // 100 it gives 200 and 1.
    splitter_->setSizes({width, std::max(1, splitter_->width() - width)});
}

void TTrendViewForm::setPrinterSetup(std::function<bool(QPrinter &, QWidget *)> setup) {
    printerSetup_ = std::move(setup);
}

// True when the list was read and holds at least one trend; a user without trends gets false with
// no error box.
bool TTrendViewForm::OnLogin() {
    expandedFolders_.remember(treeTrd);
    // clear() can change the current item, and selectionChanged would take that for the user's
    // choice.
    clearing_ = true;
    treeTrd->clear();
    clearing_ = false;
    auto *root = new QTreeWidgetItem(treeTrd, {QStringLiteral("Тренды")});
    bool ok = true;
    try {
        for (const TrendListEntry &t : ReadUserTrends(dm().Query, session().CurrentUserId)) {
            QTreeWidgetItem *leaf = AddTreePath(treeTrd, root, t.name);
            // The leaf carries the trend's id. The root has no such value and reads as 0, which
            // selectionChanged treats as no trend.
            leaf->setData(0, TreeItemRefRole, t.id);
            leaf->setIcon(0, StateIcon(StateImage::Trend));
        }
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка запроса списка трендов!"));
        ok = false;
    }
    root->setExpanded(true);
    treeTrd->sortItems(0, Qt::AscendingOrder);
    // Comes after the filling, because a folder must exist before it can be expanded again.
    expandedFolders_.restore(treeTrd);
    return ok && root->childCount() > 0;
}

void TTrendViewForm::OnLogout() {
    // Must come before the next line, which rebuilds the panel without parameters.
    SaveParamStates(pnlTrdPrm);
    BuildParamPanel(pnlTrdPrm, 0, QString());
    pnlTrdPrm->hide();
    expandedFolders_.remember(treeTrd);
    clearing_ = true;
    treeTrd->clear();
    clearing_ = false;
    // The chart is reset too, not just covered by the picture, so the ended session's series don't
    // wait behind it.
    chart->createSeries(TTrendRec{});
    showChart(false);
}

int TTrendViewForm::selectedTrend() const {
    const QTreeWidgetItem *item = treeTrd->currentItem();
    return item ? item->data(0, TreeItemRefRole).toInt() : 0;
}

bool TTrendViewForm::chartShown() const { return chartStack_->currentWidget() == chart; }

void TTrendViewForm::showChart(bool shown) {
    // The cast gives both branches one type; a chart pointer and a label pointer have no common
    // one of their own.
    chartStack_->setCurrentWidget(shown ? static_cast<QWidget *>(chart) : emptyPicture_);
}

void TTrendViewForm::selectionChanged(QTreeWidgetItem *current) {
    if (clearing_)
        return;
    // The old chart is taken away before loading, so it is never seen under the new trend's name
    // and parameters.
    showChart(false);
    const int idtrd = current ? current->data(0, TreeItemRefRole).toInt() : 0;
    if (idtrd == 0) {
        pnlTrdPrm->hide();
        return;
    }
    SetStatusText(QStringLiteral("Загрузка тренда..."));
    pnlTrdPrm->show();
    if (loadTrend(idtrd)) {
        // Must precede RefreshData, which returns at once unless the chart is shown.
        showChart(true);
        RefreshData();
    }
}

bool TTrendViewForm::loadTrend(int idtrd) {
    Tdm &data = dm();
    try {
        const TrendDefinition def = ReadTrendDefinition(data.Query, idtrd);
        trend_ = def.trend;
        hasDatabase_ = PointTrendQuery(data, def.extraDb);
        chart->configure(trend_);
        BuildParamPanel(pnlTrdPrm, idtrd, trend_.params);
        // Without a database the chart is given an empty record although trend_ keeps its series.
        // RefreshData stops at the smaller of the two counts, so it relies on the chart's count
        // here.
        chart->createSeries(hasDatabase_ ? trend_ : TTrendRec{});
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка запроса свойств тренда!"));
    }
    return true;
}

void TTrendViewForm::RefreshData() {
    if (!pnlModeTrd->isVisible() || !chartShown())
        return;
    // Taken once, so that all series are read with the same parameter values even if the panel
    // changes during the loading.
    const ParamValues values = CollectParamValues(pnlTrdPrm);
    // Every series is read before any is shown, so a stopped refresh leaves the chart as it was.
    LongWork work(QStringLiteral("Загрузка графика..."), pnlModeTrd);
    std::vector<TrendSeriesPoints> loaded;
    try {
        for (int i = 0; i < chart->seriesCount() && i < trend_.series.size(); ++i)
            LoadTrendSeries(dm().QueryTrend, ExpandSqlText(values, trend_.series[i].sql),
                            loaded.emplace_back(), [&work] { return work.keepGoing(); });
    } catch (const TrendLoadStopped &) {
        SetStatusText(QStringLiteral("Загрузка графика отменена"));
        return;
    }
    // Entry i of loaded belongs to series i, since both were walked in the same order from 0.
    for (size_t i = 0; i < loaded.size(); ++i)
        chart->setSeriesPoints(int(i), std::move(loaded[i]));
    // The axes are fitted once, when the points of all loaded series are in place.
    chart->fitAxes();
    SetStatusText(QStringLiteral("Ок"));
}

void TTrendViewForm::PrintCurrent() {
    if (!pnlModeTrd->isVisible() || !chartShown())
        return;
    // The picture goes to the clipboard before the setup dialog and stays there even if printing
    // is cancelled.
    QApplication::clipboard()->setPixmap(chart->grab());
    QPrinter printer(QPrinter::HighResolution);
    // Set before the setup runs, so the dialog starts from landscape and the user can still change
    // it.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(FileNameOfTitle(chart->title()));
    if (printerSetup_(printer, pnlModeTrd))
        chart->print(printer);
}

void TTrendViewForm::ExportCurrent() {
    if (!pnlModeTrd->isVisible() || !chartShown())
        return;
    const QString path =
        AskSaveFileName(QStringLiteral("Экспорт графика"), DocumentsPathOfTitle(chart->title()),
                        QString::fromLatin1(TrendExportFilter));
    // No path means that no file was chosen, which isn't an error.
    if (path.isEmpty())
        return;
    try {
        chart->exportTo(path);
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка экспорта графика!"), e);
    }
}

void TTrendViewForm::KeyReleased(QKeyEvent *event) {
    // Digits and P typed into the parameter panel or the tree belong there.
    if (!pnlModeTrd->isVisible() || !chart->hasFocus())
        return;
    const int key = event->key();
    // The key that types Latin P also types Cyrillic З.
    if (key == Qt::Key_P || key == 0x0417 || key == 0x0437) {
        // Each series flips its own state, so with markers on in one series and off in another, P
        // swaps them and doesn't make them alike.
        for (int i = 0; i < chart->seriesCount(); ++i)
            chart->toggleMarkers(i);
        return;
    }
    // Shift+digit arrives as the character on that key, in the Latin or the Russian layout.
    int digit = 0;
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        digit = key - Qt::Key_0;
    } else {
        // The position in a table is the digit less one: '#' and 0x2116 both stand at index 2 and
        // give 3. A character present in both tables has the same index in each, so the layout
        // needn't be known.
        static const int latin[] = {'!', '@', '#', '$', '%', '^', '&', '*', '('};
        static const int russian[] = {'!', '"', 0x2116, ';', '%', ':', '?', '*', '('};
        for (int i = 0; i < 9 && digit == 0; ++i)
            if (key == latin[i] || key == russian[i])
                digit = i + 1;
    }
    // Digits from the numeric keypad are left alone, as are keys that match nothing.
    if (digit == 0 || (event->modifiers() & Qt::KeypadModifier))
        return;
    const int series = digit - 1;
    if (series >= chart->seriesCount())
        return;
    // Shift+2 switches the markers of the second series, plain 2 hides or shows its line.
    if (event->modifiers() & Qt::ShiftModifier)
        chart->toggleMarkers(series);
    else
        chart->setLineVisible(series, !chart->lineVisible(series));
}
