#pragma once

class QDateTimeEdit;

// A click into a date or time field selects the part under the click (day, month, hour...), so
// that digits typed at once replace it and run on into the next part; without this the field
// refuses digits typed into the middle of a part.
void TypeOverClickedSection(QDateTimeEdit *edit);
