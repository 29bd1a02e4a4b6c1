// Text templates of report text objects: brackets, quotes, formats and aggregate calls in any
// mix; every aggregate lifted out leaves its placeholder in an expression.
#include "reports/engine/TextTemplate.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const report::TextTemplate t = report::CompileTemplate(text);
    for (size_t i = 0; i < t.aggregates.size(); ++i) {
        bool found = false;
        for (const report::TemplatePart &part : t.parts)
            found = found ||
                    (part.isExpression && part.text.contains(report::AggregatePlaceholder(int(i))));
        if (!found)
            std::abort();
    }
    return 0;
}
