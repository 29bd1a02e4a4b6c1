// Report definitions as read from a ".frf" file or REPORTS.FRFILE: any bytes either load or raise
// the reader's error; what loads compiles its text templates and reads back the same after
// being written in the writer's form.
#include "base/Errors.h"
#include "reports/engine/ReportFile.h"
#include "reports/engine/TextTemplate.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    report::ReportDefinition definition;
    try {
        definition = report::LoadDefinition(bytes);
    } catch (const Error &) {
        return 0;
    }
    for (const report::ReportPage &page : definition.pages)
        for (const report::Band &band : page.bands)
            for (const report::ReportObject &object : band.objects)
                (void)report::CompileTemplate(object.text);
    if (report::LoadDefinition(report::SaveDefinition(definition)) != definition)
        std::abort();
    return 0;
}
