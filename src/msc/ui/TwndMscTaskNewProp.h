/*
 * Declares a modal-capable dialog for one task: a nested Values struct carries the data in through
 * the constructor, and values() gives access to the set the dialog holds.
 */
#pragma once

#include <QDateTime>
#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class MscDurationFields;
class TdmMsc;

// A task's properties: description, reader, start, duration and expire.
class TwndMscTaskNewProp : public QDialog {
    Q_OBJECT
  public:
    // A default-constructed set has null start, end and expire times and reader id 0.
    struct Values {
        int readerId = 0;
        QString readerName;
        QString descr;
        QDateTime start, end, expire;
    };
    TwndMscTaskNewProp(TdmMsc &msc, int limit, const Values &values, QWidget *parent,
                       const QString &caption = QStringLiteral("Редактирование задачи"));
    // The reference points into the dialog, so copy the result before the dialog is destroyed.
    const Values &values() const { return values_; }

    QLineEdit *edDescr, *edReader, *edEnd, *edExpire;
    QDateEdit *dtBegin;
    QSpinBox *edHour, *edMinute;
    MscDurationFields *edDuration, *edExpireIn;
    QPushButton *btOk, *btCancel;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void showValues();
    void changed();

    // Held by reference, so the object passed in must outlive the dialog.
    TdmMsc &msc_;
    int limit_;
    Values values_;
    bool filling_ = false;
};
