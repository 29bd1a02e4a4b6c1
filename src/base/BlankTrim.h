#pragma once

#include <QString>

// Trims every character up to the blank (control characters included) from both ends, as the
// plant's older programs did; other white space such as a no-break space stays.
QString TrimBlanks(const QString &text);
