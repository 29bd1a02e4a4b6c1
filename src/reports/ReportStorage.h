#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// Builds the parameter panel of a report being loaded: IDREP and REPORTS.PRMLIST.
using ParamPanelBuilder = std::function<void(int idrep, const QString &paramList)>;

// Makes frReport() hold the report's definition: from the workstation's cache when its stamp
// equals REPORTS.DTUPDATE to the second, else from REPORTS.FRFILE (then cached and stamped);
// connects the report's extra databases, builds the panel (when given), and declares a variable
// for every parameter and every global report variable. A failure shows
// "Ошибка загрузки отчета!" and returns false.
bool LoadReport(int idrep, const ParamPanelBuilder &buildPanel = {});

// The row's parameter list as LoadReport read it last.
const QString &CurrentReportParamList();

// FRFILE of the report as stored now (null when it has none): what a designer starts from.
// Throws Error.
QVariant StoredDefinition(int idrep);

// Writes frReport()'s definition into FRFILE with DTUPDATE = now and refreshes the cache file,
// only while FRFILE still holds `stored` (what the designer started from), which then takes what
// was written. Throws RowConflict when another user stored a definition or deleted the report
// meanwhile, Error otherwise.
void StoreReportDefinition(int idrep, QVariant &stored);
