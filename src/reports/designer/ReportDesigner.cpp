#include "reports/designer/ReportDesigner.h"

#include "reports/engine/ReportFile.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

// The first cut: shows what is being designed and saves it unchanged.
void RunReportDesigner(QWidget *parent, Report &report, const DesignerOptions &options)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Дизайнер отчетов - %1").arg(options.title));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(options.fileName, &dialog));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons->button(QDialogButtonBox::Save), &QPushButton::clicked, &dialog, [&] {
        if (options.save)
            options.save(report.definition(), false);
        else
            SaveDefinitionFile(report.definition(), options.fileName);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.exec();
}

} // namespace report
