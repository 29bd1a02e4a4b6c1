#pragma once

#include <QStringList>

class Tdm;

// The global report variables, loaded at login from REPORTVARS: names and their values, which
// are expressions of the report engine (texts in single quotes).
QStringList &ReportVarNames();
QStringList &ReportVarValues();

// Empties both lists and, when REPORTVARS exists, reads it in the order returned. A failure
// shows "Ошибка запроса глобальных переменных отчетов!" and leaves the lists empty.
void LoadReportVars(Tdm &dm);
