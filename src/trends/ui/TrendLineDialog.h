#pragma once

#include "trends/TrendRec.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

// "Свойства линии": a series' name, line colour and size code. "Ок" needs a name.
class TTrendLineForm : public QDialog {
    Q_OBJECT

  public:
    explicit TTrendLineForm(QWidget *parent = nullptr);

    void setSeries(const QString &name, TrendColour colour, int size);
    QString name() const;
    TrendColour colour() const { return colour_; }
    int size() const;

    QLineEdit *edName;
    QPushButton *btColour;
    QSpinBox *edSize;
    QPushButton *btOk;

  private:
    void showColour();

    TrendColour colour_ = 0;
};
