/*
 * Holds one shared report engine and one extra-database list, created on first use.
 */
#include "reports/ReportHost.h"

report::Report &frReport() {
    static report::Report current;
    return current;
}

QString &CurrentReportExtraDb() {
    static QString aliases;
    return aliases;
}
