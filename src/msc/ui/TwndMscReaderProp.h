#pragma once

#include "msc/MscReaders.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Свойства оборудования": a reader's name, its name on the data server and its type.
class TwndMscReaderProp : public QDialog {
    Q_OBJECT
  public:
    TwndMscReaderProp(const ReaderProps &props, QWidget *parent);
    ReaderProps props() const;

    QLineEdit *edName, *edIdname;
    QComboBox *cbType;
    QPushButton *btOk, *btCancel;

  private:
    void changed();
};
