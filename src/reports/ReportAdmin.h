#pragma once

#include "db/RowGuard.h"
#include "reports/ReportExchange.h"

#include <QDateTime>
#include <QList>

// The REPORTS rows of the administration windows and the script commands. Each function
// throws Error; the transaction it used is rolled back then.

struct ReportListRow {
    ReportProperties props; // its version the row's, as listed
    QDateTime updated;
};

// Every report, sorted by name without regard to case.
QList<ReportListRow> ReadReportAdminList();

// Name, EXTRADB and parameter list of one report; throws Error also when it does not exist.
ReportProperties ReadReportPropertiesOf(int idrep);

// Only while the row is still at `version` as listed (any version when null): RowConflict
// otherwise, Changed or Gone, nothing deleted.
void DeleteReport(int idrep, const QVariant &version = {});

// Lets the logged-in user see a report (a USERREP row) when the user is a row of USERS; false
// when not (the built-in administrator without a row), and nothing is written then.
bool GrantReportToCurrentUser(int idrep);

// The first row whose trimmed name equals name trimmed, with case; nullptr when none.
const ReportListRow *FindReportByName(const QList<ReportListRow> &reports, const QString &name);

// The property dialog's save: trims name and EXTRADB; an empty name saves nothing (Failed, no
// message); a failure shows "Ошибка записи свойств отчета!". A row another user changed or deleted
// since props were read keeps what it holds and the user is told so; on Changed props take the row
// as it is now.
RowWrite StoreReportProperties(ReportProperties &props);

// ImportReport with the dialog's message for a row that cannot be written; a conflict as above.
RowWrite ImportReportFile(const QString &fileName, ReportProperties &props);
