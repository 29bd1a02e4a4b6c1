/*
 * Takes one report from request to output file without a window. The output format is settled
 * first, then a HeadlessSession opens the database, the report is found and loaded, and its
 * parameters and variables are set before it is prepared. The load has to precede parameterValues,
 * which takes the parameter list of the current report.
 */
#include "reports/HeadlessReport.h"

#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/schema/WesDBCheck.h"
#include "params/ParamSet.h"
#include "reports/ReportHost.h"
#include "reports/ReportStorage.h"
#include "reports/ReportVariables.h"
#include "reports/ReportVars.h"
#include "reports/engine/PreparedFile.h"
#include "reports/engine/ReportExport.h"
#include "session/HeadlessSession.h"
#include "session/Session.h"

#include <QFileInfo>

namespace {

bool isPrepared(const QString &path) {
    return QFileInfo(path).suffix().compare(QLatin1String("frp"), Qt::CaseInsensitive) == 0;
}

// Starts from the values the parameter set gives by itself and lays the requested ones over them;
// a requested name the report lacks stops the run instead of being ignored.
ParamValues parameterValues(int idrep, const HeadlessReportRequest &r) {
    const ParamSet params = BuildParamSet(idrep, CurrentReportParamList());
    ParamValues values = CollectParamValues(params);
    if (const auto undeclared = OverrideParamValues(values, r.params))
        throw Error(QStringLiteral("the report declares no parameter %1").arg(*undeclared));
    return values;
}

} // namespace

int RunHeadlessReport(const HeadlessReportRequest &request) {
    const auto format = report::ExportFormatForFile(request.output);
    // Checked before connecting, so a wrong extension costs no database work. A .frp name has no
    // export format and is let through for SavePreparedFile.
    if (!format && !isPrepared(request.output))
        throw Error(QStringLiteral("%1: the extension names no output format (.pdf .xlsx .csv "
                                   ".html .rtf .txt .frp)")
                        .arg(request.output));
    HeadlessSession run(request.database);
    session().HasReportVarsTable = TableExists(run.data().pFIBDb, QStringLiteral("REPORTVARS"));
    LoadReportVars(run.data());
    const int idrep = run.findItem("REPORTS", "IDREP", "report", request.idrep, request.name);
    if (!LoadReport(idrep))
        throw Error(QStringLiteral("report %1 cannot be loaded").arg(idrep));
    report::Report &r = frReport();
    ApplyParameters(r, parameterValues(idrep, request));
    for (const auto &[name, expression] : request.variables)
        r.setVariable(name, expression);
    const report::PreparedReport prepared = r.prepare();
    // Comes before the writing, so an exception here leaves no output file.
    run.data().CommitExtraDatabases();
    if (format)
        report::ExportReport(prepared, *format, request.output);
    else
        report::SavePreparedFile(prepared, request.output);
    return int(prepared.pages.size());
}
