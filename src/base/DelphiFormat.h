#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// Date, time and number text in the notation the plant's settings, files and reports use.
// Numbers always use "." whatever the locale.
//
// Pattern tokens (case-insensitive): yyyy yy; m mm (month, or minutes right after h/hh);
// mmm mmmm (Russian month names, genitive after a day as in "d mmmm yyyy"); d dd;
// ddd dddd (Russian day names); h hh; n nn (minutes); s ss; z zzz (milliseconds);
// am/pm, a/p (12-hour clock); '...' and "..." literals; anything else is literal.
// An invalid value formats as an empty text.
QString FormatDateTime(const QString &pattern, const QDateTime &value);

// A FormatDateTime pattern taken apart once, for formatting many values with it.
class DateTimeFormat {
  public:
    explicit DateTimeFormat(const QString &pattern);
    QString format(const QDateTime &value) const;
    // A wall-clock moment given by its parts; an invalid part formats as an empty text.
    QString format(QDate date, QTime time) const;
    // The same look in a spreadsheet's number-format notation ("dd.mm.yyyy hh:mm"), for exports
    // that write moments as date cells.
    QString spreadsheetPattern() const;

  private:
    struct Tokens;
    std::shared_ptr<const Tokens> tokens_;
};

// Text copied as it stands into a spreadsheet number format: every character but the blank
// escaped, so none of it is read as a placeholder.
QString SpreadsheetLiteral(const QString &text);

// Accepts what FormatDateTime makes for numeric patterns; month and day names are also
// recognised. nullopt when the text does not fit the pattern or names an impossible moment.
std::optional<QDateTime> ParseDateTime(const QString &pattern, const QString &text);

// Trims; decimal with optional sign, or "$" hexadecimal ("$1F", "-$10", also "0x1F").
std::optional<qint64> ParseInteger(const QString &text);

// Trims; "." is the only decimal separator; an exponent is accepted. Rejects inf and nan.
std::optional<double> ParseFloat(const QString &text);

// decimals < 0: the shortest text that reads back to the same value, without an exponent for
// ordinary magnitudes; otherwise fixed with that many decimals.
QString FormatFloat(double value, int decimals = -1);

// The short date-time of error.log and status texts: "dd.mm.yyyy hh:nn:ss".
QString ShortDateTimeText(const QDateTime &value);
