#pragma once

#include <QString>

#include <vector>

namespace fb {
class Database;
}

// The three sample reports of the demo plant: their definitions ship inside the program.
namespace report {

struct SampleReport {
    QString file; // resource path of the definition
    QString name; // REPORTS.NAME, "\" separates folders
    QString descr;
    QString prmList; // REPORTS.PRMLIST
};

const std::vector<SampleReport> &SampleReports();

// The definition bytes of a sample, as they are stored in REPORTS.FRFILE.
QByteArray SampleDefinition(const SampleReport &sample);

// Adds the samples as REPORTS rows (keys from GEN_REPORTS_ID) and grants them to every user.
// One transaction; throws DbError.
void InstallSampleReports(fb::Database &db);

} // namespace report
