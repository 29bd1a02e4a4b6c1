#pragma once

#include "reports/ReportExchange.h"

#include <QDateTime>
#include <QList>

// The REPORTS rows of the administration windows and the script commands. Each function
// throws Error; the transaction it used is rolled back then.

struct ReportListRow {
    ReportProperties props;
    QDateTime updated;
};

// Every report, sorted by name without regard to case.
QList<ReportListRow> ReadReportAdminList();

// Name, EXTRADB and parameter list of one report; throws Error also when it does not exist.
ReportProperties ReadReportPropertiesOf(int idrep);

void DeleteReport(int idrep);

// Lets the logged-in user see a report (a USERREP row) when the user is a row of USERS; false
// when not (the built-in administrator without a row), and nothing is written then.
bool GrantReportToCurrentUser(int idrep);

// The first row whose trimmed name equals name trimmed, with case; nullptr when none.
const ReportListRow *FindReportByName(const QList<ReportListRow> &reports, const QString &name);

// The property dialog's save: trims name and EXTRADB; an empty name saves nothing (false, no
// message); a failure shows "Ошибка записи свойств отчета!".
bool StoreReportProperties(ReportProperties &props);

// ImportReport with the dialog's message for a row that cannot be written.
bool ImportReportFile(const QString &fileName, ReportProperties &props);
