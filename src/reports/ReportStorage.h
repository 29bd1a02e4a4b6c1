#pragma once

#include <QString>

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

// Writes frReport()'s definition into FRFILE with DTUPDATE = now and refreshes the cache file.
// Throws Error.
void StoreReportDefinition(int idrep);
