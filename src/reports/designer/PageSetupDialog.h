#pragma once

#include "reports/designer/document/DesignDocument.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace report::design {

// "Параметры страницы": paper size (a standard one or its own), orientation and margins.
class PageSetupDialog : public QDialog {
    Q_OBJECT

  public:
    PageSetupDialog(const PageSetup &setup, QWidget *parent = nullptr);
    PageSetup setup() const;

    QComboBox *paper = nullptr;
    QDoubleSpinBox *width = nullptr, *height = nullptr;
    QRadioButton *portrait = nullptr, *landscape = nullptr;
    QDoubleSpinBox *left = nullptr, *top = nullptr, *right = nullptr, *bottom = nullptr;

    void accept() override; // refuses a setup that leaves no room to print

  private:
    void paperChosen(int index);
    void sizeEdited();
};

} // namespace report::design
