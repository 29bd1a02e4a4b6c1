#pragma once

#include "db/RowGuard.h"
#include "reports/ReportExchange.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class TParamsFrame;

// "Свойства модуля": a report's name, parameter list and extra databases, with the designer,
// import and export. The owner (the report list) is told the IDREP after every save.
class TReportPropForm : public QDialog {
    Q_OBJECT

  public:
    // idrep 0: a new report. iniPath: the settings file (section "Reports").
    TReportPropForm(int idrep, QString iniPath, std::function<void(int idrep)> saved,
                    QWidget *parent = nullptr);

    int reportId() const { return props_.idrep; }
    // The fields as the properties they stand for.
    ReportProperties properties() const;

    // "Ок" (byButton: closes after a successful save) and the program steps that save.
    bool SaveReportProperties(bool byButton);
    void DesignReport();
    // Import and export of the exchange files with a given file, without file dialogs.
    bool importFrom(const QString &fileName);
    bool exportTo(const QString &base);
    // The designer's save handler: a plain save stores the definition; "save as" writes a
    // chosen file unless it is the report's own cache file.
    bool saveDesigned(bool saveAs);

    QLineEdit *edName;
    TParamsFrame *frParams;
    QLineEdit *edExtraDb;
    QPushButton *btOk, *btCancel, *btDesigner, *btImport, *btExport;

  private:
    void showProperties();
    // A new report reaches its creator's report tree at once, or the creator is told how.
    void letCreatorSee(int idrep);
    // After a save another user's change or deletion refused: shows the row as it is now, or
    // closes over a deleted one. Always false.
    bool refused(RowWrite outcome, const ReportProperties &props);
    void importClicked();
    void exportClicked();

    ReportProperties props_;
    QVariant designedFrom_; // FRFILE as the designer started from it, or as it last saved
    QString iniPath_;
    std::function<void(int)> saved_;
};
