#pragma once

#include "reports/engine/Report.h"

#include <QString>

#include <functional>

class QWidget;

namespace report {

struct DesignerOptions {
    QString title;    // the report's name, shown in the caption
    QString fileName; // where the definition lives; "save as" starts in its folder
    // Called by the designer's save (saveAs false) and save under another name (true) with the
    // edited definition; returns whether the definition was saved. Without a handler the
    // designer writes the file itself: a plain save to fileName, "save as" to a chosen file.
    std::function<bool(const ReportDefinition &definition, bool saveAs)> save;
};

// Runs the designer modally on the report's definition. Edits are made on a copy with undo and
// redo. While the save handler runs the report holds the definition being saved; a successful
// plain save keeps it there, so after the call the report holds what was saved last. The preview
// inside the designer and its query tests use the report's connections, globals and user function.
void RunReportDesigner(QWidget *parent, Report &report, const DesignerOptions &options);

} // namespace report
