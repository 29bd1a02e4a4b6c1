// Trend bodies and files: parsing a body never fails except on a bad count, and the writer's
// form is stable: writing what was read from a written body gives the same body again. A trend
// file read whole reads whole again once written back.
#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/expr/LooseNumber.h"
#include "trends/TrendBody.h"
#include "trends/TrendFile.h"

#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = cp1251::decode(bytes);
    (void)ReadWholeNumber(text);
    (void)ReadLooseDecimal(text);
    try {
        const QString once = FormatTrendBody(ParseTrendBody(text));
        if (FormatTrendBody(ParseTrendBody(once)) != once)
            std::abort();
    } catch (const Error &) {
    }
    std::optional<TrendFile> file;
    try {
        file = ParseTrendFile(bytes);
    } catch (const Error &) {
        return 0; // cut short, damaged or a refused count
    }
    QByteArray written;
    try {
        written = FormatTrendFile(*file);
    } catch (const FileError &) {
        return 0; // a name outside Windows-1251
    }
    // A whole file written back is whole again: this parse must not throw.
    if (ParseTrendFile(written).name != file->name)
        std::abort();
    return 0;
}
