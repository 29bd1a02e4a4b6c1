#pragma once

#include "msc/MscList.h"

#include <QString>

class QWidget;
class TdmMsc;
namespace report {
class Report;
}

// What printing a page needs from the view.
struct MscReportContext {
    TdmMsc &msc;
    QString company;
    bool design = false; // ReportDesign: open the designer even when the file exists
    QWidget *parent = nullptr;
};

// The template of a page's report: "Reports/msc/" + name + ".frf" in the first folder of the
// shipped-file search that has it, else in the program folder.
QString MscReportFile(const QString &name);

// The report as printing sets it up: the template (an empty definition when the file is
// missing), the query's rows as the data source "msc", and the variables "info" and "company"
// as text literals of the report language, so a quote inside them stays text. Throws Error when
// the template cannot be read or the query fails.
report::Report MscReport(const MscReportContext &context, const QString &name, const QString &info,
                         const MscQuery &query);

// Prints a page's report: the designer when the template is missing (its folder made) or
// `design` is set, else the prepared report in a preview window. Failures are shown.
void PrintMscReport(const MscReportContext &context, const QString &name, const QString &info,
                    const MscQuery &query);
