/*
 * Holds a prepared report and lets the user page, zoom, search, print and save it from a toolbar.
 * Commands change the page, zoom or match fields and then call updateState, which brings the
 * toolbar and the page view in line with them. The view works on a pointer to the report held
 * here, so replacing the report has to detach the view first. Whether files may be written is one
 * flag, which controls both the visibility of the file buttons and the commands themselves.
 */
#include "reports/engine/ui/ReportPreview.h"

#include "reports/engine/ui/PageView.h"
#include "reports/engine/ui/PrintReport.h"
#include "reports/engine/ui/PrintService.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/SaveFileBox.h"
#include "reports/engine/PreparedFile.h"
#include "reports/engine/ReportExport.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

// Zooming multiplies or divides by the step, 1.0 to 1.25 to 1.5625, so within the limits one step
// out undoes one step in.
constexpr double MinZoom = 0.1, MaxZoom = 8.0, ZoomStep = 1.25;
const char *const PreparedFilter = "Подготовленный отчет (*.frp)";

} // namespace

ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent), printService_(std::make_unique<DialogPrintService>()) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Needs the layout to exist, and runs before the scroll area is added so that the toolbar sits
    // on top.
    buildToolBar();
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView;
    // The scroll area takes ownership of the view; view_ is only a reference to it.
    scroll_->setWidget(view_);
    layout->addWidget(scroll_);
    updateState();
}

// Defined here because destroying the print service needs its full type, which the header only
// declares.
ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar() {
    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    layout()->addWidget(bar);
    auto add = [&](QStyle::StandardPixmap icon, const QString &text, auto slot) {
        QAction *a = bar->addAction(style()->standardIcon(icon), text, this, slot);
        reportActions_ << a;
        return a;
    };
    add(QStyle::SP_MediaSkipBackward, "Первая страница", [this] { setCurrentPage(0); });
    add(QStyle::SP_MediaSeekBackward, "Предыдущая страница", [this] { setCurrentPage(page_ - 1); });
    pageBox_ = new QSpinBox(bar);
    pageBox_->setMinimum(1);
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    bar->addWidget(pageBox_);
    pageTotal_ = new QLabel(bar);
    bar->addWidget(pageTotal_);
    add(QStyle::SP_MediaSeekForward, "Следующая страница", [this] { setCurrentPage(page_ + 1); });
    add(QStyle::SP_MediaSkipForward, "Последняя страница",
        [this] { setCurrentPage(pageCount() - 1); });
    bar->addSeparator();
    add(QStyle::SP_ArrowDown, "Уменьшить", [this] { zoomOut(); });
    zoomLabel_ = new QLabel(bar);
    zoomLabel_->setMinimumWidth(44);
    zoomLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(zoomLabel_);
    add(QStyle::SP_ArrowUp, "Увеличить", [this] { zoomIn(); });
    add(QStyle::SP_TitleBarMaxButton, "По ширине", [this] { fitWidth(); });
    bar->addSeparator();
    findEdit_ = new QLineEdit(bar);
    findEdit_->setPlaceholderText("Найти");
    findEdit_->setMaximumWidth(160);
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] {
        if (!findEdit_->text().isEmpty() && !find(findEdit_->text()))
            Dialogs::info("Текст не найден");
    });
    bar->addWidget(findEdit_);
    bar->addSeparator();
    add(QStyle::SP_DialogYesButton, "Печать", [this] { print(); });
    // These two are in both lists: enabled with a report, visible only while file writes are
    // allowed.
    fileActions_ << add(QStyle::SP_DialogSaveButton, "Сохранить", [this] { save(); })
                 << add(QStyle::SP_FileDialogDetailedView, "Экспорт", [this] { exportReport(); });
}

void ReportPreview::setFileWritesAllowed(bool allowed) {
    fileWritesAllowed_ = allowed;
    updateState();
}

void ReportPreview::setReport(PreparedReport report) {
    report_ = std::move(report);
    page_ = 0;
    foundPage_ = foundObject_ = -1;
    // The new report sits at the same address as the old one, so the view cannot notice the change
    // by itself.
    view_->show(nullptr, 0, zoom_); // the painter belongs to the old report
    updateState();
}

void ReportPreview::clear() { setReport({}); }

void ReportPreview::setCurrentPage(int page) {
    // Without pages the upper bound below would be -1, and clamp must not get a maximum under its
    // minimum.
    if (isEmpty())
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    const bool changed = page != page_;
    page_ = page;
    updateState();
    // Sent after the state is updated, so a slot that asks for the current page gets the new one.
    if (changed)
        emit pageChanged(page_);
}

void ReportPreview::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, MinZoom, MaxZoom);
    updateState();
}

void ReportPreview::zoomIn() { setZoom(zoom_ * ZoomStep); }
void ReportPreview::zoomOut() { setZoom(zoom_ / ZoomStep); }

void ReportPreview::fitWidth() {
    if (isEmpty())
        return;
    const double mm = report_.pages[size_t(page_)].size.width();
    // Leaves room for a vertical scroll bar, shown or not, the view's 12-pixel border on both
    // sides and 8 spare pixels. With a width of 800 and a bar of 16 this is 752; a 210 mm page at
    // 96 dpi is about 794 pixels wide, so the zoom becomes about 0.95. In a very narrow window the
    // room can be negative, which setZoom raises to the minimum.
    const int room =
        scroll_->width() - scroll_->verticalScrollBar()->sizeHint().width() - 2 * 12 - 8;
    setZoom(room / (mm * view_->logicalDpiX() / 25.4));
}

bool ReportPreview::find(const QString &text) {
    // A new text forgets the last match, so its search starts at the top of the page on show.
    if (text != lastFind_) {
        lastFind_ = text;
        foundPage_ = foundObject_ = -1;
    }
    const int pages = pageCount();
    const int first = foundPage_ >= 0 ? foundPage_ : page_;
    // One round over all pages from the last match on, coming back to its own page last.
    for (int k = 0; k <= pages && pages > 0; ++k) {
        const int page = (first + k) % pages;
        const auto &objects = report_.pages[size_t(page)].objects;
        for (int i = k == 0 ? foundObject_ + 1 : 0; i < int(objects.size()); ++i)
            if (objects[size_t(i)].text.contains(text, Qt::CaseInsensitive)) {
                foundPage_ = page;
                foundObject_ = i;
                setCurrentPage(page);
                updateState();
                // Has to come last: the mark exists only once the view shows the match's page, and
                // its pixels depend on the view's new size.
                scrollToMark();
                return true;
            }
    }
    // After a failure the next search starts from the page on show.
    foundPage_ = foundObject_ = -1;
    updateState();
    return false;
}

void ReportPreview::scrollToMark() {
    const std::optional<QRect> mark = view_->markArea();
    if (!mark)
        return;
    // The match's start, where reading begins, with a margin that keeps its neighbours in sight.
    const int margin = 24;
    // The vertical margin is counted from the mark's centre, so half its height is added: a mark
    // 20 pixels high asks for 34 above and below.
    scroll_->ensureVisible(mark->left(), mark->center().y(), margin, mark->height() / 2 + margin);
}

void ReportPreview::focusFind() {
    findEdit_->setFocus(Qt::ShortcutFocusReason);
    findEdit_->selectAll();
}

const PreparedObject *ReportPreview::foundObject() const {
    // Both indexes are set and reset together, so a valid page implies a valid object. The pointer
    // leads into the held report and ends with it.
    if (foundPage_ < 0 || foundPage_ >= pageCount())
        return nullptr;
    return &report_.pages[size_t(foundPage_)].objects[size_t(foundObject_)];
}

void ReportPreview::setPrintService(std::unique_ptr<PrintService> service) {
    printService_ = std::move(service);
}

int ReportPreview::print() {
    if (isEmpty())
        return 0;
    QPrinter printer(QPrinter::HighResolution);
    // The print box proposes this name for printing to a file.
    printer.setDocName(FileNameOfTitle(report_.title));
    if (!printService_->setUp(printer, pageCount(), this))
        return 0;
    // Tested only after the setup, because the user chooses there whether to print to a file.
    if (!fileWritesAllowed_ && !printer.outputFileName().isEmpty()) {
        Dialogs::error("Нет права на сохранение отчета в файл!");
        return 0;
    }
    return PrintReport(report_, printer);
}

void ReportPreview::save() {
    if (isEmpty() || !fileWritesAllowed_)
        return;
    const QString path =
        AskSaveFileName(QStringLiteral("Сохранить отчет"), DocumentsPathOfTitle(report_.title),
                        QString::fromUtf8(PreparedFilter));
    if (!path.isEmpty())
        saveTo(path);
}

void ReportPreview::exportReport() {
    if (isEmpty() || !fileWritesAllowed_)
        return;
    const QString path = AskSaveFileName(QStringLiteral("Экспорт отчета"),
                                         DocumentsPathOfTitle(report_.title), ExportFileFilter());
    if (!path.isEmpty())
        saveTo(path);
}

void ReportPreview::saveTo(const QString &path) {
    try {
        // The file name decides, not the command: a name with an export format typed into the save
        // box exports, and a name without one is saved as a prepared report.
        if (const auto format = ExportFormatForFile(path))
            ExportReport(report_, *format, path);
        else
            SavePreparedFile(report_, path);
    } catch (const Error &e) {
        Dialogs::error("Ошибка сохранения отчета!\n" + e.text());
    }
}

void ReportPreview::updateState() {
    const bool shown = !isEmpty();
    for (QAction *a : reportActions_)
        a->setEnabled(shown);
    for (QAction *a : fileActions_)
        a->setVisible(fileWritesAllowed_);
    findEdit_->setEnabled(shown);
    {
        // Changing the range or value would otherwise emit valueChanged and call setCurrentPage
        // from within this update.
        const QSignalBlocker block(pageBox_);
        pageBox_->setEnabled(shown);
        // Set before the value, which would otherwise be cut to the previous report's page count.
        pageBox_->setMaximum(std::max(1, pageCount()));
        pageBox_->setValue(page_ + 1);
    }
    pageTotal_->setText(QString(" из %1 ").arg(pageCount()));
    zoomLabel_->setText(QString("%1%").arg(qRound(zoom_ * 100)));
    view_->show(shown ? &report_ : nullptr, page_, zoom_);
    // The view has just dropped its mark, so it is set again here, and only while the match's page
    // is on show.
    if (const PreparedObject *o = foundObject(); o && foundPage_ == page_)
        view_->setMark(o->rect);
}

} // namespace report
