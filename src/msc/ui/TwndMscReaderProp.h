#pragma once

#include "msc/MscReaders.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Свойства оборудования": a reader's name, its name on the data server and its type, each
// field taking no more than its column of the reader table (`lengths`, TdmMsc::TextLengths).
class TwndMscReaderProp : public QDialog {
    Q_OBJECT
  public:
    TwndMscReaderProp(const ReaderProps &props, const QHash<QString, int> &lengths,
                      QWidget *parent);
    ReaderProps props() const;

    QLineEdit *edName, *edIdname;
    QComboBox *cbType;
    QPushButton *btOk, *btCancel;

  private:
    void changed();
};
