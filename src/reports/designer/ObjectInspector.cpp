/*
 * Shows the properties of whatever is selected on the canvas and writes the user's changes back to
 * the document. The constructor builds three stacked pages, for the report, a band and objects;
 * refresh() picks one and fills it each time the document or the selection signals a change. Input
 * runs the other way: widget signals reach editBand() or editObjects(), which hand the change to
 * the document. Filling a widget can fire those same signals, so refresh() holds showing_ true
 * meanwhile and the editing paths ignore what arrives.
 */
#include "reports/designer/ObjectInspector.h"

#include "reports/designer/DesignCanvas.h"
#include "reports/designer/FormatChoices.h"
#include "reports/designer/MillimetreBox.h"
#include "reports/designer/document/BandCaptions.h"
#include "reports/designer/document/TextExpressions.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/WholeFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace report::design {

namespace {

// Applied when typing ends, not at every digit.
QDoubleSpinBox *millimetres(double min = -1000) {
    QDoubleSpinBox *box = MillimetreBox(min, 1000);
    // With tracking on, typing 125 into an empty box would report 1, 12 and 125, and each would
    // become a separate edit of the document.
    box->setKeyboardTracking(false);
    return box;
}

QLabel *section(const QString &text) {
    auto *label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QIcon swatch(const QColor &color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::gray);
    if (color.isValid()) {
        p.setBrush(color);
    } else { // no colour: a crossed box
        p.setBrush(Qt::white);
        p.drawRect(0, 0, 15, 15);
        p.setPen(Qt::red);
        p.drawLine(1, 14, 14, 1);
        return QIcon(pixmap);
    }
    // A one-pixel outline covers one pixel more than the given size, so 15 by 15 exactly fills the
    // 16 by 16 pixmap.
    p.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

// The flag is stored as the item's data and the caption is display text. Rows are found again by
// flag, so they can be reordered, but the first row is also what showObject() falls back to.
const std::pair<Qt::Alignment, const char *> HAligns[] = {{Qt::AlignLeft, "Слева"},
                                                          {Qt::AlignHCenter, "По центру"},
                                                          {Qt::AlignRight, "Справа"},
                                                          {Qt::AlignJustify, "По ширине"}};
const std::pair<Qt::Alignment, const char *> VAligns[] = {
    {Qt::AlignTop, "Сверху"}, {Qt::AlignVCenter, "По центру"}, {Qt::AlignBottom, "Снизу"}};

} // namespace

ObjectInspector::ObjectInspector(DesignDocument &doc, DesignCanvas &canvas, QWidget *parent)
    : QWidget(parent), doc_(doc), canvas_(canvas) {
    heading_ = new QLabel;
    heading_->setMargin(4);
    heading_->setStyleSheet(QStringLiteral("background: #e2e8f2; font-weight: bold;"));
    pages_ = new QStackedWidget;
    // refresh() selects these pages by number: 0 for the report, 1 for a band, 2 for objects.
    // Adding them in another order would show the wrong page.
    pages_->addWidget(buildReportPage());
    pages_->addWidget(buildBandPage());
    pages_->addWidget(buildObjectPage());
    auto *scroll = new QScrollArea;
    scroll->setWidget(pages_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading_);
    layout->addWidget(scroll, 1);
    // Both references are kept for the widget's lifetime, so the document and the canvas must
    // outlive the inspector or at least its last refresh or edit.
    connect(&doc_, &DesignDocument::changed, this, &ObjectInspector::refresh);
    connect(&canvas_, &DesignCanvas::selectionChanged, this, &ObjectInspector::refresh);
    refresh();
}

QWidget *ObjectInspector::buildReportPage() {
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    title = new QLineEdit;
    pageSetup = new QPushButton(QStringLiteral("Параметры страницы..."));
    form->addRow(QStringLiteral("Название"), title);
    form->addRow(pageSetup);
    // setText() does not emit editingFinished, but losing focus does, and refresh() can cause that
    // by switching pages. The showing_ test keeps such a signal from becoming an edit.
    connect(title, &QLineEdit::editingFinished, this, [this] {
        if (!showing_)
            doc_.setTitle(title->text());
    });
    connect(pageSetup, &QPushButton::clicked, this, &ObjectInspector::pageSetupRequested);
    return page;
}

QWidget *ObjectInspector::buildBandPage() {
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    bandKind = new QComboBox;
    for (BandKind k : BandKinds())
        bandKind->addItem(BandKindCaption(k), int(k));
    bandName = new QLineEdit;
    bandHeight = millimetres(0);
    bandSource = new QComboBox;
    bandCondition = new QLineEdit;
    bandCondition->setPlaceholderText(QStringLiteral("[ПОЛЕ]"));
    bandStretch = new QCheckBox(QStringLiteral("Растягивать"));
    bandNewPage = new QCheckBox(QStringLiteral("С новой страницы"));
    bandRepeat = new QCheckBox(QStringLiteral("Повторять на каждой странице"));
    form->addRow(QStringLiteral("Тип"), bandKind);
    form->addRow(QStringLiteral("Имя"), bandName);
    form->addRow(QStringLiteral("Высота"), bandHeight);
    form->addRow(QStringLiteral("Источник данных"), bandSource);
    form->addRow(QStringLiteral("Условие группы"), bandCondition);
    form->addRow(bandStretch);
    form->addRow(bandNewPage);
    form->addRow(bandRepeat);
    // activated reports a choice by the user, not a change made by code. The height box and the
    // check boxes below use valueChanged and toggled, which showBand() does trigger, so they
    // depend on the showing_ test in editBand().
    connect(bandKind, &QComboBox::activated, this, [this] {
        editBand([this](Band &b) { b.kind = BandKind(bandKind->currentData().toInt()); });
    });
    connect(bandName, &QLineEdit::editingFinished, this,
            [this] { editBand([this](Band &b) { b.name = bandName->text().trimmed(); }); });
    connect(bandHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editBand([v](Band &b) { b.height = v; }); });
    connect(bandSource, &QComboBox::activated, this,
            [this] { editBand([this](Band &b) { b.dataSource = bandSource->currentText(); }); });
    connect(bandCondition, &QLineEdit::editingFinished, this, [this] {
        editBand([this](Band &b) { b.condition = bandCondition->text().trimmed(); });
    });
    connect(bandStretch, &QCheckBox::toggled, this,
            [this](bool on) { editBand([on](Band &b) { b.stretch = on; }); });
    connect(bandNewPage, &QCheckBox::toggled, this,
            [this](bool on) { editBand([on](Band &b) { b.startNewPage = on; }); });
    connect(bandRepeat, &QCheckBox::toggled, this,
            [this](bool on) { editBand([on](Band &b) { b.repeatOnNewPage = on; }); });
    return page;
}

QWidget *ObjectInspector::buildObjectPage() {
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The fields must exist before they are laid out or connected, and connectGeometryAndText()
    // also needs format to be editable already, since it uses that box's line edit.
    createObjectFields();
    layOutObjectFields(form);
    connectGeometryAndText();
    connectStyleFields();
    return page;
}

void ObjectInspector::createObjectFields() {
    objectKind = new QLabel;
    name = new QLineEdit;
    x = millimetres();
    y = millimetres();
    width = millimetres();
    height = millimetres();
    text = new QLineEdit;
    editText = new QPushButton(QStringLiteral("..."));
    editText->setToolTip(QStringLiteral("Редактор текста"));
    editText->setMaximumWidth(30);
    formatKind = new QComboBox;
    // Row order is a contract with FormatMarkOfKind() and FormatKindOfMark(): 0 is no format, 1 is
    // 'N', 2 is 'D'.
    formatKind->addItems(
        {QStringLiteral("Без формата"), QStringLiteral("Число"), QStringLiteral("Дата и время")});
    format = new QComboBox;
    // Editable, so that a pattern outside the suggestions can be typed; a box that is not editable
    // has no lineEdit() to connect to.
    format->setEditable(true);
    font = new QFontComboBox;
    // Sizes the box for about 12 characters instead of the longest family name, which would widen
    // a panel that has no horizontal scroll bar.
    font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    font->setMinimumContentsLength(12);
    fontSize = new QDoubleSpinBox;
    fontSize->setRange(1, 500);
    fontSize->setDecimals(1);
    fontSize->setKeyboardTracking(false);
    bold = new QCheckBox(QStringLiteral("Жирный"));
    italic = new QCheckBox(QStringLiteral("Курсив"));
    underline = new QCheckBox(QStringLiteral("Подчеркнутый"));
    hAlign = new QComboBox;
    for (const auto &[flag, caption] : HAligns)
        hAlign->addItem(QString::fromUtf8(caption), int(flag));
    vAlign = new QComboBox;
    for (const auto &[flag, caption] : VAligns)
        vAlign->addItem(QString::fromUtf8(caption), int(flag));
    wordWrap = new QCheckBox(QStringLiteral("Перенос слов"));
    stretch = new QCheckBox(QStringLiteral("Растягивать"));
    frameLeft = new QCheckBox(QStringLiteral("Слева"));
    frameTop = new QCheckBox(QStringLiteral("Сверху"));
    frameRight = new QCheckBox(QStringLiteral("Справа"));
    frameBottom = new QCheckBox(QStringLiteral("Снизу"));
    frameWidth = millimetres(0);
    // Replaces the one decimal set by MillimetreBox(); otherwise a width of 0.12 would be shown as
    // 0.1.
    frameWidth->setDecimals(2);
    frameWidth->setSingleStep(0.1);
    frameColor = new QToolButton;
    fill = new QToolButton;
    textColor = new QToolButton;
    loadPicture = new QPushButton(QStringLiteral("Загрузить рисунок..."));
}

// The fields are created without parents. Adding them to the form, directly or through a nested
// layout, makes them children of the page, which then deletes them.
void ObjectInspector::layOutObjectFields(QFormLayout *form) {
    form->addRow(QStringLiteral("Объект"), objectKind);
    form->addRow(QStringLiteral("Имя"), name);
    form->addRow(QStringLiteral("Слева"), x);
    form->addRow(QStringLiteral("Сверху"), y);
    form->addRow(QStringLiteral("Ширина"), width);
    form->addRow(QStringLiteral("Высота"), height);
    form->addRow(section(QStringLiteral("Текст")));
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(text, 1);
    textRow->addWidget(editText);
    form->addRow(QStringLiteral("Текст"), textRow);
    form->addRow(QStringLiteral("Формат"), formatKind);
    form->addRow(QStringLiteral("Шаблон"), format);
    form->addRow(QStringLiteral("Шрифт"), font);
    form->addRow(QStringLiteral("Размер"), fontSize);
    auto *fontStyle = new QGridLayout;
    fontStyle->addWidget(bold, 0, 0);
    fontStyle->addWidget(italic, 0, 1);
    fontStyle->addWidget(underline, 1, 0);
    form->addRow(QStringLiteral("Начертание"), fontStyle);
    form->addRow(QStringLiteral("По горизонтали"), hAlign);
    form->addRow(QStringLiteral("По вертикали"), vAlign);
    form->addRow(QStringLiteral("Цвет текста"), textColor);
    form->addRow(wordWrap);
    form->addRow(stretch);
    form->addRow(section(QStringLiteral("Рамка и заливка")));
    auto *sides = new QGridLayout;
    sides->addWidget(frameLeft, 0, 0);
    sides->addWidget(frameTop, 0, 1);
    sides->addWidget(frameRight, 1, 0);
    sides->addWidget(frameBottom, 1, 1);
    form->addRow(QStringLiteral("Рамка"), sides);
    form->addRow(QStringLiteral("Толщина"), frameWidth);
    form->addRow(QStringLiteral("Цвет рамки"), frameColor);
    form->addRow(QStringLiteral("Заливка"), fill);
    form->addRow(loadPicture);
}

// Geometry, name, text and its format: edits of the objects themselves.
void ObjectInspector::connectGeometryAndText() {
    // Binds one box to one setter on the object's rectangle. With several objects selected the
    // same absolute value goes out for the whole selection, so entering a left position lines the
    // objects up instead of shifting them together.
    auto geometry = [this](QDoubleSpinBox *box, auto set) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, set](double v) {
            editObjects(QStringLiteral("Размер и положение"),
                        [&](ReportObject &o) { set(o.rect, v); });
        });
    };
    // Moving keeps the size: with left 10 and width 30, entering 15 gives left 15 and right 45.
    // setLeft() would hold the right edge at 40 and shrink the width to 25.
    geometry(x, [](QRectF &r, double v) { r.moveLeft(v); });
    geometry(y, [](QRectF &r, double v) { r.moveTop(v); });
    geometry(width, [](QRectF &r, double v) { r.setWidth(v); });
    geometry(height, [](QRectF &r, double v) { r.setHeight(v); });
    connect(name, &QLineEdit::editingFinished, this, [this] {
        editObjects(QStringLiteral("Имя"),
                    [this](ReportObject &o) { o.name = name->text().trimmed(); });
    });
    connect(text, &QLineEdit::editingFinished, this, [this] {
        // The field shows the first selected object, but the selection may mix kinds, so the kind
        // is tested again for each object.
        editObjects(QStringLiteral("Текст"), [this](ReportObject &o) {
            if (o.kind == ObjectKind::Text)
                o.text = text->text();
        });
    });
    connect(editText, &QPushButton::clicked, this, &ObjectInspector::editTextRequested);
    // Writes the chosen kind and pattern into the expression inside the text. The kind list, the
    // pattern list and the pattern's line edit all end here.
    auto applyFormat = [this] {
        const QChar mark = FormatMarkOfKind(formatKind->currentIndex());
        // An emptied pattern falls back to the kind's first suggestion, "#,##0.00" for 'N'. The
        // null test must come first, because the list for no format is empty and has no first().
        if (!mark.isNull() && format->currentText().isEmpty())
            format->setCurrentText(SuggestedFormats(mark).first());
        editObjects(QStringLiteral("Формат"), [&](ReportObject &o) {
            // One pattern box can describe one expression, so texts with none or several are left
            // as they are. The spans are computed per object because their positions belong to
            // that object's text.
            const auto spans = ExpressionSpans(o.text);
            if (o.kind == ObjectKind::Text && spans.size() == 1)
                o.text = WithFormat(o.text, spans.front(), mark,
                                    mark.isNull() ? QString() : format->currentText());
        });
    };
    connect(formatKind, &QComboBox::activated, this, [this, applyFormat] {
        // The list is replaced before applying; otherwise switching from number to date would
        // write the old number pattern under the 'D' mark.
        format->clear();
        format->addItems(SuggestedFormats(FormatMarkOfKind(formatKind->currentIndex())));
        applyFormat();
    });
    connect(format, &QComboBox::activated, this, applyFormat);
    connect(format->lineEdit(), &QLineEdit::editingFinished, this, applyFormat);
    connect(stretch, &QCheckBox::toggled, this, [this](bool on) {
        editObjects(QStringLiteral("Растягивать"), [on](ReportObject &o) { o.stretch = on; });
    });
    connect(loadPicture, &QPushButton::clicked, this, &ObjectInspector::pickPicture);
}

// Font, alignment, frame and colours: edits of the objects' style.
void ObjectInspector::connectStyleFields() {
    // Narrows an object edit to its style. The slots copy this helper because it is gone when they
    // run, while the setters inside them capture by reference, so the edit function must not be
    // kept beyond the call.
    auto styleEdit = [this](const QString &label, auto set) {
        editObjects(label, [&](ReportObject &o) { set(o.style); });
    };
    connect(font, &QFontComboBox::currentFontChanged, this, [this, styleEdit](const QFont &f) {
        styleEdit(QStringLiteral("Шрифт"), [&](ObjectStyle &s) { s.fontFamily = f.family(); });
    });
    connect(fontSize, &QDoubleSpinBox::valueChanged, this, [styleEdit](double v) {
        styleEdit(QStringLiteral("Размер шрифта"), [&](ObjectStyle &s) { s.fontSize = v; });
    });
    connect(bold, &QCheckBox::toggled, this, [styleEdit](bool on) {
        styleEdit(QStringLiteral("Жирный"), [&](ObjectStyle &s) { s.bold = on; });
    });
    connect(italic, &QCheckBox::toggled, this, [styleEdit](bool on) {
        styleEdit(QStringLiteral("Курсив"), [&](ObjectStyle &s) { s.italic = on; });
    });
    connect(underline, &QCheckBox::toggled, this, [styleEdit](bool on) {
        styleEdit(QStringLiteral("Подчеркнутый"), [&](ObjectStyle &s) { s.underline = on; });
    });
    // Horizontal and vertical alignment share one flags value, so each list replaces its own half
    // and masks in the other. Choosing right for a left, vertically centred text gives right,
    // still vertically centred.
    connect(hAlign, &QComboBox::activated, this, [this, styleEdit] {
        const Qt::Alignment h(hAlign->currentData().toInt());
        styleEdit(QStringLiteral("Выравнивание"), [&](ObjectStyle &s) {
            s.alignment = h | (s.alignment & Qt::AlignVertical_Mask);
        });
    });
    connect(vAlign, &QComboBox::activated, this, [this, styleEdit] {
        const Qt::Alignment v(vAlign->currentData().toInt());
        styleEdit(QStringLiteral("Выравнивание"), [&](ObjectStyle &s) {
            s.alignment = v | (s.alignment & Qt::AlignHorizontal_Mask);
        });
    });
    connect(wordWrap, &QCheckBox::toggled, this, [styleEdit](bool on) {
        styleEdit(QStringLiteral("Перенос слов"), [&](ObjectStyle &s) { s.wordWrap = on; });
    });
    const std::pair<QCheckBox *, FrameSide> sidesOf[] = {{frameLeft, FrameSide::Left},
                                                         {frameTop, FrameSide::Top},
                                                         {frameRight, FrameSide::Right},
                                                         {frameBottom, FrameSide::Bottom}};
    // Each side is a bit in frameSides: ticking sets it and clearing masks it out, so with left
    // and top set, clearing top leaves left. The slot outlives the loop and therefore takes its
    // own copy of side.
    for (const auto &[box, side] : sidesOf)
        connect(box, &QCheckBox::toggled, this, [styleEdit, side = side](bool on) {
            styleEdit(QStringLiteral("Рамка"), [&](ObjectStyle &s) {
                s.frameSides = on ? s.frameSides | int(side) : s.frameSides & ~int(side);
            });
        });
    connect(frameWidth, &QDoubleSpinBox::valueChanged, this, [styleEdit](double v) {
        styleEdit(QStringLiteral("Толщина рамки"), [&](ObjectStyle &s) { s.frameWidth = v; });
    });
    chooseColor(frameColor, QStringLiteral("Цвет рамки"), false,
                [](ObjectStyle &s, const QColor &c) { s.frameColor = c; });
    // Fill is the one colour here that may be absent, hence the extra menu entry.
    chooseColor(fill, QStringLiteral("Заливка"), true,
                [](ObjectStyle &s, const QColor &c) { s.fill = c; });
    chooseColor(textColor, QStringLiteral("Цвет текста"), false,
                [](ObjectStyle &s, const QColor &c) { s.textColor = c; });
}

// Gives a button a menu that opens at once and passes the picked colour to set for the selected
// objects. The button's icon and caption are not touched here; showObject() updates them on the
// next refresh.
void ObjectInspector::chooseColor(QToolButton *button, const QString &label, bool allowNone,
                                  const std::function<void(ObjectStyle &, const QColor &)> &set) {
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // setMenu() does not take ownership, so the button is made the menu's parent.
    auto *menu = new QMenu(button);
    auto apply = [this, label, set](const QColor &c) {
        editObjects(label, [&](ReportObject &o) { set(o.style, c); });
    };
    menu->addAction(QStringLiteral("Выбрать цвет..."), this, [this, label, apply] {
        // A cancelled dialog returns an invalid colour. It has to be dropped here, because an
        // invalid colour is also the value that means no fill.
        const QColor c = QColorDialog::getColor(Qt::white, this, label);
        if (c.isValid())
            apply(c);
    });
    if (allowNone)
        menu->addAction(QStringLiteral("Нет"), this, [apply] { apply(QColor()); });
    button->setMenu(menu);
}

void ObjectInspector::pickPicture() {
    const QString file =
        Dialogs::instance().openFileName(QStringLiteral("Загрузить рисунок"), QString(),
                                         QStringLiteral("Рисунки (*.png *.jpg *.jpeg)"));
    if (file.isEmpty())
        return;
    QByteArray bytes;
    // A failed read leaves bytes empty, and empty data does not decode, so an unreadable file and
    // a file that is no image end in the same message below.
    try {
        bytes = ReadWholeFile(file);
    } catch (const Error &) {
    }
    if (QImage::fromData(bytes).isNull()) {
        Dialogs::error(QStringLiteral("Не удалось загрузить рисунок ") + file);
        return;
    }
    // The file's own bytes are stored, not the decoded image, which served as a test. Other kinds
    // in a mixed selection are skipped.
    editObjects(QStringLiteral("Рисунок"), [&](ReportObject &o) {
        if (o.kind == ObjectKind::Picture)
            o.picture = bytes;
    });
}

// Gate for all object edits: nothing happens while refresh() fills the fields or when no object is
// selected.
void ObjectInspector::editObjects(const QString &label,
                                  const std::function<void(ReportObject &)> &edit) {
    if (!showing_ && !canvas_.selection().isEmpty())
        doc_.editObjects(canvas_.selection(), label, edit);
}

// Changes a copy of the selected band and hands it back whole. The edit function runs before the
// document is touched, so it still reads the user's input from the widgets. A selected band of 0
// means none; any other id must exist in the document, as the result is dereferenced.
void ObjectInspector::editBand(const std::function<void(Band &)> &edit) {
    if (showing_ || !canvas_.selectedBand())
        return;
    Band props = *doc_.band(canvas_.selectedBand());
    edit(props);
    doc_.setBandProperties(props.id, props);
}

// Commits text still being typed while the focus stays in the field, by sending the signal that
// leaving it would send. Unmodified fields are skipped, and the flag is cleared first so that a
// second call does not commit the same text again.
void ObjectInspector::finishEditing() {
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (edit && isAncestorOf(edit) && edit->isModified()) {
        edit->setModified(false);
        emit edit->editingFinished();
    }
}

void ObjectInspector::refresh() {
    // Display can alter a value: 12.34 in a box with one decimal becomes 12.3 and valueChanged
    // fires. Without this flag, merely selecting an object would write 12.3 back. It is cleared on
    // the last line, so an early return in between would leave the inspector ignoring edits.
    showing_ = true;
    // Objects take precedence over a band, and a band over the report. For several objects the
    // first one supplies the values shown, while edits go to the whole selection.
    if (!canvas_.selection().isEmpty()) {
        const ReportObject &o = *doc_.object(canvas_.selection().first());
        const bool several = canvas_.selection().size() > 1;
        heading_->setText(
            several ? QStringLiteral("Выделено объектов: %1").arg(canvas_.selection().size())
                    : ObjectKindCaption(o.kind));
        showObject(o, several);
        pages_->setCurrentIndex(2);
    } else if (const Band *b =
                   canvas_.selectedBand() ? doc_.band(canvas_.selectedBand()) : nullptr) {
        heading_->setText(QStringLiteral("Бэнд"));
        showBand(*b);
        pages_->setCurrentIndex(1);
    } else {
        heading_->setText(QStringLiteral("Отчет"));
        title->setText(doc_.definition().title);
        pages_->setCurrentIndex(0);
    }
    showing_ = false;
}

void ObjectInspector::showBand(const Band &b) {
    // Kinds the page already has are offered greyed, as the insert menu does.
    if (auto *kinds = qobject_cast<QStandardItemModel *>(bandKind->model()))
        for (int i = 0; i < bandKind->count(); ++i)
            kinds->item(i)->setEnabled(doc_.bandKindFree(
                doc_.pageOfBand(b.id), BandKind(bandKind->itemData(i).toInt()), b.id));
    bandKind->setCurrentIndex(bandKind->findData(int(b.kind)));
    bandName->setText(b.name);
    bandHeight->setValue(b.height);
    bandSource->clear();
    // The empty entry lets the user detach the band from its source.
    bandSource->addItem(QString());
    for (const DataSource &s : doc_.definition().dataSources)
        bandSource->addItem(s.name);
    // A source name missing from the definition is added to the list, since setCurrentText() on a
    // list that is not editable ignores unknown text and the band would appear to have no source.
    // An empty name matches the first entry, so it is not added twice.
    if (bandSource->findText(b.dataSource) < 0)
        bandSource->addItem(b.dataSource);
    bandSource->setCurrentText(b.dataSource);
    const bool data = b.kind == BandKind::MasterData || b.kind == BandKind::DetailData;
    // Fields that do not apply to the band's kind are disabled but still show the stored value,
    // which stays in the band.
    bandSource->setEnabled(data);
    bandCondition->setText(b.condition);
    bandCondition->setEnabled(b.kind == BandKind::GroupHeader);
    bandStretch->setChecked(b.stretch);
    bandNewPage->setChecked(b.startNewPage);
    bandRepeat->setChecked(b.repeatOnNewPage);
    bandRepeat->setEnabled(b.kind == BandKind::MasterHeader || b.kind == BandKind::DetailHeader);
}

// Fills the object page from one object and enables what suits its kind. With several selected,
// that kind decides for all, which is why the text, format and picture edits check each object
// again.
void ObjectInspector::showObject(const ReportObject &o, bool several) {
    const ObjectStyle &s = o.style;
    objectKind->setText(ObjectKindCaption(o.kind));
    name->setText(o.name);
    x->setValue(o.rect.x());
    y->setValue(o.rect.y());
    width->setValue(o.rect.width());
    height->setValue(o.rect.height());
    const bool isText = o.kind == ObjectKind::Text;
    const bool multiline = o.text.contains('\n');
    // A line edit holds one line, so line breaks are shown as a return sign. The field is then
    // disabled, which keeps those signs from being stored as text; the button beside it remains
    // available.
    text->setText(multiline ? QString(o.text).replace('\n', QChar(0x21B5)) : o.text);
    text->setEnabled(isText && !multiline);
    editText->setEnabled(isText);
    const auto spans = ExpressionSpans(o.text);
    const bool formattable = isText && spans.size() == 1;
    formatKind->setEnabled(formattable);
    format->setEnabled(formattable);
    format->clear();
    if (formattable) {
        const QChar k = spans.front().formatKind;
        formatKind->setCurrentIndex(FormatKindOfMark(k));
        format->addItems(SuggestedFormats(k));
        // Must follow addItems(), which can select the first suggestion in an empty box. The
        // expression's own pattern then replaces it, even if it is not in the list.
        format->setCurrentText(spans.front().format);
    } else {
        formatKind->setCurrentIndex(0);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{
             font, fontSize, bold, italic, underline, hAlign, vAlign, wordWrap, stretch, textColor})
        w->setEnabled(isText);
    font->setCurrentFont(QFont(s.fontFamily));
    fontSize->setValue(s.fontSize);
    bold->setChecked(s.bold);
    italic->setChecked(s.italic);
    underline->setChecked(s.underline);
    // Without a matching flag findData() returns -1, and max() turns that into row 0, left or top.
    // This affects the display alone; the stored alignment stays until the user picks a row.
    hAlign->setCurrentIndex(
        std::max(0, hAlign->findData(int(s.alignment & Qt::AlignHorizontal_Mask))));
    vAlign->setCurrentIndex(
        std::max(0, vAlign->findData(int(s.alignment & Qt::AlignVertical_Mask))));
    wordWrap->setChecked(s.wordWrap);
    stretch->setChecked(o.stretch);
    const bool framed = o.kind == ObjectKind::Text || o.kind == ObjectKind::Picture;
    for (QCheckBox *box : {frameLeft, frameTop, frameRight, frameBottom})
        box->setEnabled(framed);
    frameLeft->setChecked(s.frameSides & int(FrameSide::Left));
    frameTop->setChecked(s.frameSides & int(FrameSide::Top));
    frameRight->setChecked(s.frameSides & int(FrameSide::Right));
    frameBottom->setChecked(s.frameSides & int(FrameSide::Bottom));
    frameWidth->setValue(s.frameWidth);
    frameColor->setIcon(swatch(s.frameColor));
    frameColor->setText(s.frameColor.name());
    fill->setIcon(swatch(s.fill));
    // name() of an invalid colour reads as black, "#000000", so the missing fill needs its own
    // caption.
    fill->setText(s.fill.isValid() ? s.fill.name() : QStringLiteral("Нет"));
    fill->setEnabled(o.kind != ObjectKind::Line);
    textColor->setIcon(swatch(s.textColor));
    textColor->setText(s.textColor.name());
    loadPicture->setVisible(o.kind == ObjectKind::Picture);
    // A name typed for several objects would be given to each of them, so it can be edited for a
    // single object.
    name->setEnabled(!several);
}

} // namespace report::design
