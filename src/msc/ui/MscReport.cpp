/*
 * Turns a query into a printed report: the rows are read into memory, joined with a template and
 * handed either to a preview window or to the report designer. MscReport does the setup and throws
 * Error on failure; PrintMscReport wraps it, picks the window and turns an Error into a message
 * box. The data source name is shared by the blank definition and the data set, so both must keep
 * using the same constant.
 */
#include "msc/ui/MscReport.h"

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "base/ShippedFiles.h"
#include "db/FbStatement.h"
#include "db/schema/Rights.h"
#include "msc/DataModMsc.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportFile.h"
#include "reports/engine/ui/ReportPreview.h"
#include "session/Session.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

namespace {

constexpr const char *kDataSource = "msc";

report::RowSet readRows(TdmMsc &msc, const MscQuery &query) {
    report::RowSet rows;
    // The column names are collected with the first row, so a query that returns no rows leaves
    // the column list empty too. They are stored in upper case.
    const bool ok = msc.Read(query.sql, query.params, [&rows](fb::Statement &st) {
        if (rows.columns.isEmpty())
            for (int c = 0; c < st.columnCount(); ++c)
                rows.columns << st.columnName(c).toUpper();
        QVariantList row;
        for (int c = 0; c < st.columnCount(); ++c)
            row << st.value(c);
        rows.rows.push_back(std::move(row));
        return true;
    });
    if (!ok)
        throw Error(QStringLiteral("Ошибка выполнения запроса отчета"));
    return rows;
}

// Relative path of a template: the name "tasks" gives "Reports/msc/tasks.frf". The lookup and the
// designer's save path both build on it, so a saved template has the name the lookup asks for.
QString mscTemplate(const QString &name) {
    return QStringLiteral("Reports/msc/") + name + QStringLiteral(".frf");
}

void showPreview(QWidget *parent, const QString &title, report::PreparedReport prepared) {
    // The dialog lives on the stack and exec blocks until it is closed; the preview is its child
    // and is destroyed with it on return.
    QDialog window(parent);
    window.setWindowTitle(title);
    window.setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *preview = new report::ReportPreview(&window);
    preview->setReport(std::move(prepared));
    preview->setFileWritesAllowed(HasRight(Right::ExportReport));
    (new QVBoxLayout(&window))->addWidget(preview);
    window.resize(900, 700);
    window.exec();
}

} // namespace

QString MscReportFile(const QString &name) { return ShippedFile(mscTemplate(name), Shipped::Data); }

report::Report MscReport(const MscReportContext &context, const QString &name, const QString &info,
                         const MscQuery &query) {
    const QString file = MscReportFile(name);
    report::Report r;
    if (QFileInfo::exists(file)) {
        r.setDefinition(report::LoadDefinitionFile(file));
    } else {
        report::ReportDefinition empty;
        empty.title = name;
        report::DataSource source;
        source.name = QLatin1String(kDataSource);
        empty.dataSources.push_back(source);
        empty.pages.emplace_back();
        r.setDefinition(std::move(empty));
    }
    // Clearing has to come before the additions, or it would drop them as well.
    r.clearGlobals();
    r.addGlobal(QStringLiteral(" MSC"));
    r.addGlobal(QStringLiteral("info"), report::TextLiteral(info));
    r.addGlobal(QStringLiteral("company"), report::TextLiteral(context.company));
    r.setDataSet(QLatin1String(kDataSource), readRows(context.msc, query));
    return r;
}

void PrintMscReport(const MscReportContext &context, const QString &name, const QString &info,
                    const MscQuery &query) {
    try {
        const QString file = MscReportFile(name);
        const bool exists = QFileInfo::exists(file);
        report::Report r = MscReport(context, name, info, query);
        if (!exists || context.design) {
            // What the designer saves is the site's own template, whichever one it opened.
            const QString own = ProgramPath(mscTemplate(name));
            QDir().mkpath(QFileInfo(own).absolutePath());
            report::DesignerOptions options;
            options.title = name;
            options.fileName = own;
            report::RunReportDesigner(context.parent, r, options);
            return;
        }
        // prepare runs inside the try block, so an Error thrown while the report is being built is
        // shown like a failed query. A template without a title shows the report's name instead.
        showPreview(context.parent, r.definition().title.isEmpty() ? name : r.definition().title,
                    r.prepare());
    } catch (const Error &e) {
        Dialogs::error(e.text());
    }
}
