#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// The extra properties the sample plug-in keeps for a module.
struct SampleProperties {
    QString accuracyClass;
    QString maxLoad; // kg, a number with "."
    QString note;
};

// "Свойства весового модуля": edits the properties; accepted only with a valid number.
class SampleDialog : public QDialog {
    Q_OBJECT

  public:
    explicit SampleDialog(const SampleProperties &properties, QWidget *parent = nullptr);
    SampleProperties properties() const;

    QLineEdit *edAccuracyClass;
    QLineEdit *edMaxLoad;
    QLineEdit *edNote;
};
