/*
 * Keeps one sink for the whole process, which InstallStatusSink swaps and SetStatusText calls
 * unless it is empty.
 */
#include "base/StatusText.h"

namespace {

StatusSink &currentSink() {
    static StatusSink sink;
    return sink;
}

} // namespace

StatusSink InstallStatusSink(StatusSink sink) {
    return std::exchange(currentSink(), std::move(sink));
}

void SetStatusText(const QString &text) {
    if (const StatusSink &sink = currentSink())
        sink(text);
}
