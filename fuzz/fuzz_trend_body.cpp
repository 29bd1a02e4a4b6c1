// Trend bodies and files: parsing never fails except on a bad count, and the writer's form is
// stable: writing what was read from a written body gives the same body again.
#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/expr/LooseNumber.h"
#include "trends/TrendBody.h"
#include "trends/TrendFile.h"

#include <cstdlib>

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
    const TrendFile file = ParseTrendFile(bytes);
    try {
        if (ParseTrendFile(FormatTrendFile(file)).name != file.name)
            std::abort();
    } catch (const FileError &) {
    }
    return 0;
}
