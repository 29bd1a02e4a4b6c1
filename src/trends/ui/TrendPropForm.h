#pragma once

#include "trends/TrendAdmin.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TParamsFrame;
class TrendPropAxisPage;
class TrendPropSqlPage;

// "Свойства тренда": one trend edited through controls and stored as its body. The owner (the
// trend list) is told the id after every save so that it reloads and selects the trend.
class TTrendPropForm : public QDialog {
    Q_OBJECT

  public:
    // id < 0: a new trend on the template. iniPath: the settings file (section "Trends").
    TTrendPropForm(qint32 id, QString iniPath, std::function<void(qint32 id)> saved,
                   QWidget *parent = nullptr);

    qint32 trendId() const { return draft_.id; }
    // The controls' content as the draft FormatTrendBody stores.
    TrendDraft collect();

    // "Ок": closes the editor after a successful save when byButton.
    bool save(bool byButton);
    // Reads the trend file into the controls and saves, without a file dialog (scripts).
    bool importFrom(const QString &path);
    // Writes the trend file without a file dialog (export of all).
    bool exportTo(const QString &path);

    void newSeries();
    void editSeries();
    void deleteSeries();
    void moveSeries(int delta);

    QLineEdit *edName, *edExtraDb;
    QTabWidget *tabs;
    QLineEdit *edTitle, *edFooter;
    QPushButton *btColour;
    QCheckBox *cbLegend;
    TrendPropAxisPage *axisX, *axisY;
    TParamsFrame *frParams;
    QTreeWidget *lvSeries;
    QPushButton *btDown, *btUp, *btNewSeries, *btDeleteSeries;
    TrendPropSqlPage *sqlPage;
    QPushButton *btImport, *btExport, *btOk, *btCancel;

  private:
    void showDraft();
    void showSeriesList(int select);
    void importClicked();
    void exportClicked();
    int selectedSeries() const;

    TrendDraft draft_;
    TrendColour background_ = 0;
    QString iniPath_;
    std::function<void(qint32)> saved_;
};
