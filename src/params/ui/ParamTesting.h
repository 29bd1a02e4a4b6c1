#pragma once

#include <QDialog>

class QTreeWidget;

// "Тестовый просмотр": a panel built from a parameter list (item id 0) and the values it gives.
class TParamTestingForm : public QDialog {
    Q_OBJECT

  public:
    TParamTestingForm(const QString &paramList, QWidget *parent = nullptr);

    QWidget *pnlParams;
    QTreeWidget *lvResult;
    // "Получить результат": one row per parameter, its name and value.
    void btResultClick();

  protected:
    void done(int result) override;
};
