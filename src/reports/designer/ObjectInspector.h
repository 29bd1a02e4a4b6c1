#pragma once

#include "reports/designer/document/DesignDocument.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace report::design {

class DesignCanvas;

// "Инспектор": the properties of the selected objects (all of them change together; the first
// one's values are shown), of the selected band, or of the report when nothing is selected. Each
// change is one undo step of the document.
class ObjectInspector : public QWidget {
    Q_OBJECT

  public:
    ObjectInspector(DesignDocument &doc, DesignCanvas &canvas, QWidget *parent = nullptr);

    void refresh(); // shows the current selection's values
    // Applies the field being typed in. Its text is applied when it loses the focus, but a
    // shortcut or a toolbar button that saves, previews or closes does not take the focus.
    void finishEditing();
    // Asks for a PNG or JPEG file and puts it into the selected pictures.
    void pickPicture();

    // Report
    QLineEdit *title = nullptr;
    QPushButton *pageSetup = nullptr;
    // Band
    QComboBox *bandKind = nullptr;
    QLineEdit *bandName = nullptr;
    QDoubleSpinBox *bandHeight = nullptr;
    QComboBox *bandSource = nullptr;
    QLineEdit *bandCondition = nullptr;
    QCheckBox *bandStretch = nullptr, *bandNewPage = nullptr, *bandRepeat = nullptr;
    // Objects
    QLabel *objectKind = nullptr;
    QLineEdit *name = nullptr;
    QDoubleSpinBox *x = nullptr, *y = nullptr, *width = nullptr, *height = nullptr;
    QLineEdit *text = nullptr;
    QPushButton *editText = nullptr;
    QComboBox *formatKind = nullptr;
    QComboBox *format = nullptr;
    QFontComboBox *font = nullptr;
    QDoubleSpinBox *fontSize = nullptr;
    QCheckBox *bold = nullptr, *italic = nullptr, *underline = nullptr;
    QComboBox *hAlign = nullptr, *vAlign = nullptr;
    QCheckBox *wordWrap = nullptr, *stretch = nullptr;
    QCheckBox *frameLeft = nullptr, *frameTop = nullptr, *frameRight = nullptr,
              *frameBottom = nullptr;
    QDoubleSpinBox *frameWidth = nullptr;
    QToolButton *frameColor = nullptr, *fill = nullptr, *textColor = nullptr;
    QPushButton *loadPicture = nullptr;

  signals:
    void editTextRequested();
    void pageSetupRequested();

  private:
    QWidget *buildReportPage();
    QWidget *buildBandPage();
    QWidget *buildObjectPage();
    void createObjectFields();
    void layOutObjectFields(QFormLayout *form);
    void connectGeometryAndText();
    void connectStyleFields();
    void editObjects(const QString &label, const std::function<void(ReportObject &)> &edit);
    void editBand(const std::function<void(Band &)> &edit);
    void showObject(const ReportObject &o, bool several);
    void showBand(const Band &b);
    void chooseColor(QToolButton *button, const QString &label, bool allowNone,
                     const std::function<void(ObjectStyle &, const QColor &)> &set);

    DesignDocument &doc_;
    DesignCanvas &canvas_;
    QStackedWidget *pages_ = nullptr;
    QLabel *heading_ = nullptr;
    bool showing_ = false;
};

} // namespace report::design
