// Hub replies as the client reads them: the page mark and CRC, then the value or tag-list page
// read in place. A page that does not fail yields exactly its count of items.
#include "dataclient/HubWire.h"

#include <cstdlib>

namespace {

void readPage(const QByteArray &payload) {
    hubwire::PageReader values(payload);
    int64_t position = 0;
    int32_t value = 0;
    int64_t taken = 0;
    while (values.NextValue(position, value))
        ++taken;
    if (!values.Failed() && taken != values.Count())
        std::abort();

    hubwire::PageReader names(payload);
    QByteArrayView name;
    taken = 0;
    while (names.Next(position, name))
        ++taken;
    if (!names.Failed() && taken != names.Count())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readPage(bytes);
    // The same bytes as a payload with a correct CRC, so that the page reader sees them too. A
    // payload holding a page mark cannot be framed: the first mark ends it.
    const std::optional<hubwire::Page> page =
        hubwire::SplitPage(hubwire::PageData(bytes, size % 2));
    if (page)
        readPage(page->payload);
    else if (!bytes.contains('~') && !bytes.contains('='))
        std::abort();
    (void)hubwire::SplitPage(bytes);
    return 0;
}
