/*
 * Turns date-time patterns into token lists and walks those lists to write text, to read it back
 * and to build a spreadsheet number format, so a single compile step decides for all three what a
 * letter means. The compiler goes left to right and carries the last field letter along, because
 * "m" depends on it. Parsing moves a cursor over the text, must use it up to the end and checks
 * the resulting date and time last. The number functions stand apart: the parsers return nullopt
 * for whatever they can't take whole, and the formatter rounds decimal text, not the binary value.
 */
#include "base/DelphiFormat.h"

#include <QList>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The three month tables must keep the same order: formatting indexes them with month - 1, and
// parsing turns a found index back into a month with + 1.
const std::array<const char16_t *, 12> kMonthNames = {
    u"Январь", u"Февраль", u"Март",     u"Апрель",  u"Май",    u"Июнь",
    u"Июль",   u"Август",  u"Сентябрь", u"Октябрь", u"Ноябрь", u"Декабрь"};
// The form a month takes after a day number ("5 декабря").
const std::array<const char16_t *, 12> kMonthGenitives = {
    u"января", u"февраля", u"марта",    u"апреля",  u"мая",    u"июня",
    u"июля",   u"августа", u"сентября", u"октября", u"ноября", u"декабря"};
const std::array<const char16_t *, 12> kMonthShort = {
    u"янв", u"фев", u"мар", u"апр", u"май", u"июн", u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};
// Sunday first, as the weekday numbering of the original platform.
const std::array<const char16_t *, 7> kDayNames = {
    u"воскресенье", u"понедельник", u"вторник", u"среда", u"четверг", u"пятница", u"суббота"};
// Sunday is at index 0 here too, since formatting picks from either day table with the same index.
const std::array<const char16_t *, 7> kDayShort = {u"Вс", u"Пн", u"Вт", u"Ср", u"Чт", u"Пт", u"Сб"};

enum class Field {
    Literal,
    Year,
    Month,
    MonthName,
    Day,
    DayName,
    Hour,
    Minute,
    Second,
    Milli,
    AmPm
};

struct Token {
    Token(Field f, int w, bool g = false, const QString &t = {})
        : field(f), width(w), genitive(g), text(t) {}
    Field field;
    int width;     // digits for numbers: 1 = no padding; for names: 3 short, 4 full
    bool genitive; // month name right after a day number
    QString text;  // literal text, or the am/pm marker as written ("am/pm", "A/P")
};

struct Pattern {
    QList<Token> tokens;
    // Set by a marker anywhere in the pattern, so an hour standing before the marker follows the
    // 12-hour clock as well.
    bool twelveHour = false;
};

// Length of the run of one letter from i, whatever its case: "Yyyy" is a run of 4. i must lie
// inside s.
int runLength(const QString &s, qsizetype i) {
    const QChar c = s[i].toLower();
    qsizetype j = i;
    while (j < s.size() && s[j].toLower() == c)
        ++j;
    return int(j - i);
}

// Neighbouring literals are merged into one token, and parsing relies on it: Reader::literal takes
// a run of blanks as a whole, so with two blanks in separate tokens the first would eat all blanks
// of the text and the second would fail.
void addLiteral(Pattern &p, const QString &text) {
    if (!p.tokens.isEmpty() && p.tokens.last().field == Field::Literal)
        p.tokens.last().text += text;
    else
        p.tokens.append({Field::Literal, 0, false, text});
}

// The am/pm marker at i, if any.
QString amPmMarkerAt(const QString &s, qsizetype i) {
    for (const QString &marker : {QStringLiteral("am/pm"), QStringLiteral("a/p")}) {
        // Returned as written in the pattern, because the case of its first letter later decides
        // between "AM" and "am". Near the end of s, mid() gives a shorter text, which can't match.
        if (s.mid(i, marker.size()).compare(marker, Qt::CaseInsensitive) == 0)
            return s.mid(i, marker.size());
    }
    return {};
}

// last: the previous date-time field letter, which decides minutes against month ('h') and the
// genitive month name ('d'); blanks and literals between do not reset it.
void compile(Pattern &p, const QString &s, QChar &last) {
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        const QChar lc = c.toLower();
        // Either quote closes only with its own kind, so "'" can hold an apostrophe. A quote left
        // open takes the rest of the pattern as literal.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = s.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            addLiteral(p, s.mid(i + 1, stop - i - 1));
            i = end < 0 ? s.size() : end + 1;
            continue;
        }
        // Has to come before the field letters, or the "m" of "am/pm" would be taken for a month
        // or minutes.
        if (const QString marker = amPmMarkerAt(s, i); !marker.isEmpty()) {
            p.tokens.append({Field::AmPm, 0, false, marker});
            p.twelveHour = true;
            i += marker.size();
            continue;
        }
        if (!QStringLiteral("ymdhnszct").contains(lc)) {
            addLiteral(p, QString(c));
            ++i;
            continue;
        }
        const int n = runLength(s, i);
        i += n;
        QChar kind = lc;
        // In "hh:mm" the last field is the hour, so "mm" means minutes; in "dd.mm" it is the
        // month. Three or more letters are a month name even after an hour.
        if (kind == u'm' && last == u'h' && n <= 2)
            kind = u'n';
        switch (kind.unicode()) {
        case u'y':
            p.tokens.append({Field::Year, n <= 2 ? 2 : 4});
            break;
        case u'm':
            if (n <= 2)
                p.tokens.append({Field::Month, n});
            else
                p.tokens.append({Field::MonthName, n == 3 ? 3 : 4, last == u'd'});
            break;
        case u'd':
            if (n <= 2) {
                p.tokens.append({Field::Day, n});
            } else if (n <= 4) {
                p.tokens.append({Field::DayName, n});
                kind = u'w'; // a day name is no day number for the genitive rule
            } else {
                // The shorthand forms are compiled in place as their long patterns. The continue
                // skips the assignment below the switch, so last keeps what the nested call left:
                // after "ddddd" that is "y", and a following "mmmm" is not genitive.
                compile(p,
                        n == 5 ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("d mmmm yyyy 'г.'"),
                        last);
                continue;
            }
            break;
        case u'h':
            p.tokens.append({Field::Hour, n == 1 ? 1 : 2});
            break;
        case u'n':
            p.tokens.append({Field::Minute, n == 1 ? 1 : 2});
            break;
        case u's':
            p.tokens.append({Field::Second, n == 1 ? 1 : 2});
            break;
        case u'z':
            p.tokens.append({Field::Milli, n == 1 ? 1 : 3});
            break;
        case u'c':
            compile(p, QStringLiteral("dd.mm.yyyy hh:nn:ss"), last);
            continue;
        case u't':
            compile(p, n == 1 ? QStringLiteral("hh:nn") : QStringLiteral("hh:nn:ss"), last);
            continue;
        }
        // Stores the meaning, not the letter: once "mm" has served as minutes, last is "n", so a
        // second "mm" in "hh:mm mm" is the month.
        last = kind;
    }
}

Pattern compile(const QString &pattern) {
    Pattern p;
    // Starts as a null character, so an "m" at the very start is a month and its name is not
    // genitive.
    QChar last;
    compile(p, pattern, last);
    return p;
}

// Appends value padded with zeros in front to `width` characters.
void appendNumber(QString &out, int value, int width) {
    // 16 characters hold any 32-bit int with its sign. Width is a minimum: a longer number is
    // written in full.
    char digits[16];
    const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (qsizetype pad = width - (end - digits); pad > 0; --pad)
        out += u'0';
    out += QLatin1StringView(digits, end - digits);
}

QString amPm(const QString &marker, bool pm) {
    const QString lower = marker.toLower();
    // pm serves as the index into "ap": false picks "a", true picks "p".
    QString text = lower == u"a/p" ? QStringLiteral("ap").mid(pm, 1)
                   : pm            ? QStringLiteral("pm")
                                   : QStringLiteral("am");
    return marker[0].isUpper() ? text.toUpper() : text;
}

QString formatWith(const Pattern &p, QDate date, QTime time) {
    // Also guards the table lookups below, which need a month of 1 to 12.
    if (!date.isValid() || !time.isValid())
        return {};
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    QString out;
    out.reserve(32);
    for (const Token &t : p.tokens) {
        switch (t.field) {
        case Field::Literal:
            out += t.text;
            break;
        case Field::Year:
            appendNumber(out, t.width == 2 ? year % 100 : year, t.width);
            break;
        case Field::Month:
            appendNumber(out, month, t.width);
            break;
        case Field::MonthName: {
            // "d mmmm" gives "5 декабря", while "mmmm yyyy" gives "Декабрь" before the year. Short
            // names have a single form.
            const auto &names =
                t.width == 3 ? kMonthShort : (t.genitive ? kMonthGenitives : kMonthNames);
            out += QString::fromUtf16(names[month - 1]);
            break;
        }
        case Field::Day:
            appendNumber(out, day, t.width);
            break;
        case Field::DayName:
            // Qt numbers Sunday 7, and 7 % 7 leads to index 0, where the tables have it; Monday to
            // Saturday stay 1 to 6.
            out += QString::fromUtf16(
                (t.width == 3 ? kDayShort : kDayNames)[date.dayOfWeek() % 7]); // Qt: Monday 1
            break;
        case Field::Hour: {
            int h = time.hour();
            // Hours 0 and 12 both show as 12, and 13 shows as 1; the marker tells the halves of
            // the day apart.
            if (p.twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            appendNumber(out, h, t.width);
            break;
        }
        case Field::Minute:
            appendNumber(out, time.minute(), t.width);
            break;
        case Field::Second:
            appendNumber(out, time.second(), t.width);
            break;
        case Field::Milli:
            appendNumber(out, time.msec(), t.width);
            break;
        case Field::AmPm:
            out += amPm(t.text, time.hour() >= 12);
            break;
        }
    }
    return out;
}

} // namespace

// Keeps Pattern out of the header. The tokens are const and held by a shared pointer, so copies of
// a DateTimeFormat share one compiled pattern.
struct DateTimeFormat::Tokens {
    Pattern pattern;
};

DateTimeFormat::DateTimeFormat(const QString &pattern)
    : tokens_(std::make_shared<const Tokens>(Tokens{compile(pattern)})) {}

QString DateTimeFormat::format(const QDateTime &value) const {
    return value.isValid() ? formatWith(tokens_->pattern, value.date(), value.time()) : QString();
}

QString DateTimeFormat::format(QDate date, QTime time) const {
    return formatWith(tokens_->pattern, date, time);
}

QString DateTimeFormat::spreadsheetPattern() const {
    QString out;
    const QList<Token> &tokens = tokens_->pattern.tokens;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        // Token widths equal the letter counts of the spreadsheet notation, so a full month name
        // of width 4 becomes "mmmm" and milliseconds of width 3 become "000".
        const auto repeat = [&](char letter) { out += QString(t.width, QLatin1Char(letter)); };
        switch (t.field) {
        // The literal " г." comes out as " \г.": only the letter needs the backslash.
        case Field::Literal:
            // "ss.zzz": the point before the milliseconds must stay a decimal point.
            // Separators read as themselves in a date format; "ss.zzz" keeps its decimal point.
            for (const QChar c : t.text)
                out += QStringLiteral(" .:-,").contains(c) ? QString(c) : SpreadsheetLiteral(c);
            break;
        case Field::Year:
            repeat('y');
            break;
        case Field::Month:
        case Field::MonthName:
        case Field::Minute: // read as minutes after an hour or before seconds, as here
            repeat('m');
            break;
        case Field::Day:
        case Field::DayName:
            repeat('d');
            break;
        case Field::Hour:
            repeat('h');
            break;
        case Field::Second:
            repeat('s');
            break;
        case Field::Milli:
            repeat('0');
            break;
        case Field::AmPm:
            // A marker of 3 characters is "a/p"; the other one has 5.
            out += t.text.size() == 3 ? QStringLiteral("A/P") : QStringLiteral("AM/PM");
            break;
        }
    }
    return out;
}

QString SpreadsheetLiteral(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c != u' ')
            out += u'\\';
        out += c;
    }
    return out;
}

QString FormatDateTime(const QString &pattern, const QDateTime &value) {
    return DateTimeFormat(pattern).format(value);
}

namespace {

// A cursor over the text being parsed. Each method tries to match at the cursor and moves it past
// what it took; there is no going back to an earlier token.
class Reader {
  public:
    explicit Reader(const QString &text) : s_(text) {}

    bool atEnd() const { return i_ == s_.size(); }

    // Padded fields take exactly their width; unpadded ones take up to maxDigits.
    std::optional<int> digits(int width, int maxDigits) {
        // Unpadded fields are greedy: for the pattern "hnn" and the text "123" the hour takes "12"
        // and the minutes fail on "3".
        const int want = width > 1 ? width : maxDigits;
        int value = 0;
        int n = 0;
        // isDigit() also accepts digits of other scripts, for which the subtraction of '0' below
        // would give nonsense; the limit of 128 leaves only 0 to 9.
        while (n < want && i_ < s_.size() && s_[i_].isDigit() && s_[i_].unicode() < 128) {
            value = value * 10 + (s_[i_].unicode() - '0');
            ++i_;
            ++n;
        }
        if (n == 0 || (width > 1 && n != width))
            return std::nullopt;
        return value;
    }

    // A blank in the pattern matches any run of blanks; other characters match case-insensitively.
    bool literal(const QString &text) {
        for (qsizetype k = 0; k < text.size(); ++k) {
            if (text[k].isSpace()) {
                if (i_ >= s_.size() || !s_[i_].isSpace())
                    return false;
                // The pattern's run of blanks is skipped together with the text's run, so their
                // lengths need not agree, but the text must have at least one.
                while (k + 1 < text.size() && text[k + 1].isSpace())
                    ++k;
                while (i_ < s_.size() && s_[i_].isSpace())
                    ++i_;
                continue;
            }
            if (i_ >= s_.size() || s_[i_].toLower() != text[k].toLower())
                return false;
            ++i_;
        }
        return true;
    }

    // Index of the longest name that the text continues with.
    template <size_t N> std::optional<int> name(const std::array<const char16_t *, N> &names) {
        int best = -1;
        qsizetype bestLength = 0;
        for (size_t k = 0; k < N; ++k) {
            const QString candidate = QString::fromUtf16(names[k]);
            if (candidate.size() > bestLength &&
                QStringView(s_).mid(i_).startsWith(candidate, Qt::CaseInsensitive)) {
                best = int(k);
                bestLength = candidate.size();
            }
        }
        // The cursor has not moved when no name fits, so the caller can try the next table at the
        // same place.
        if (best < 0)
            return std::nullopt;
        i_ += bestLength;
        return best;
    }

  private:
    // Only a reference: the text must outlive the Reader.
    const QString &s_;
    qsizetype i_ = 0;
};

int expandTwoDigitYear(int yy) {
    // The window of the original platform: within 50 years of the current year.
    const int threshold = QDate::currentDate().year() - 50;
    // With 2030 as the current year the threshold is 1980: 80 gives 1980, while 79 gives 1979,
    // which is below it and moves to 2079.
    int year = threshold / 100 * 100 + yy;
    if (year < threshold)
        year += 100;
    return year;
}

} // namespace

std::optional<QDateTime> ParseDateTime(const QString &pattern, const QString &text) {
    const Pattern p = compile(pattern);
    const QString trimmed = text.trimmed();
    Reader r(trimmed);
    // Left empty when the pattern has no such field, which the defaults for the date further down
    // depend on.
    std::optional<int> year, month, day;
    int hour = 0, minute = 0, second = 0, msec = 0;
    std::optional<bool> pm;
    for (const Token &t : p.tokens) {
        std::optional<int> v;
        switch (t.field) {
        case Field::Literal:
            if (!r.literal(t.text))
                return std::nullopt;
            continue;
        case Field::AmPm: {
            const bool oneLetter = t.text.size() == 3;
            if (r.literal(oneLetter ? QStringLiteral("a") : QStringLiteral("am")))
                pm = false;
            else if (r.literal(oneLetter ? QStringLiteral("p") : QStringLiteral("pm")))
                pm = true;
            else
                return std::nullopt;
            continue;
        }
        case Field::Year:
            v = r.digits(t.width, t.width);
            if (v)
                year = t.width == 2 ? expandTwoDigitYear(*v) : *v;
            break;
        case Field::Month:
            v = month = r.digits(t.width, 2);
            break;
        case Field::MonthName:
            // Longer forms go first. With the nominative first, "марта" would match "март" and
            // leave an "а" behind; with the short names first, "январь" would stop after "янв".
            v = r.name(kMonthGenitives);
            if (!v)
                v = r.name(kMonthNames);
            if (!v)
                v = r.name(kMonthShort);
            if (v)
                month = *v + 1;
            break;
        case Field::Day:
            v = day = r.digits(t.width, 2);
            break;
        case Field::DayName:
            // The name must be present and spelled right, but the date is built from the other
            // fields alone.
            v = t.width == 3 ? r.name(kDayShort) : r.name(kDayNames);
            break;
        case Field::Hour:
            v = r.digits(t.width, 2);
            hour = v.value_or(0);
            break;
        case Field::Minute:
            v = r.digits(t.width, 2);
            minute = v.value_or(0);
            break;
        case Field::Second:
            v = r.digits(t.width, 2);
            second = v.value_or(0);
            break;
        case Field::Milli:
            // Read as a count of milliseconds, not as a decimal fraction: "5" for a single "z" is
            // 5 ms, just as formatting writes it.
            v = r.digits(t.width, 3);
            msec = v.value_or(0);
            break;
        }
        // One check for all the fields above: a field of the pattern that the text lacks fails the
        // whole parse.
        if (!v)
            return std::nullopt;
    }
    if (!r.atEnd())
        return std::nullopt;
    // 12 am becomes 0, 12 pm stays 12 and 1 pm becomes 13. Hours 0 and 13 don't exist on this
    // clock, and a marker without an hour field fails here too, since hour is still 0.
    if (pm) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (*pm ? 12 : 0);
    }
    QDate date(1899, 12, 30); // the zero date of the original platform: a time alone
    // Missing parts are filled in as soon as one is given: "dd.mm" takes the current year, and
    // "yyyy" alone means 1 January.
    if (year || month || day)
        date =
            QDate(year.value_or(QDate::currentDate().year()), month.value_or(1), day.value_or(1));
    const QTime time(hour, minute, second, msec);
    // The fields were checked only for their digits; this is where "31.02.2024" or hour 24 is
    // refused.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

namespace {

// The value of a digit in either case, or -1 when c is no digit of this base; letters count only
// in base 16.
int digitValue(QChar c, int base) {
    const char16_t u = c.toLower().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

std::optional<qint64> ParseInteger(const QString &text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // The sign stands before the base prefix, so "-$10" is -16 and "$-10" is refused.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    int base = 10;
    if (i < t.size() && t[i] == u'$') {
        base = 16;
        ++i;
    } else if (t.mid(i, 2).compare(u"0x", Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    }
    // Nothing left after the sign and prefix: an empty text, "-" or "$".
    if (i == t.size())
        return std::nullopt;
    // Accumulate as negative so that the minimum value parses too.
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const int digit = digitValue(t[i], base);
        if (digit < 0)
            return std::nullopt;
        // Tests value * base - digit against the minimum without computing it. Division rounds
        // towards zero, which makes the bound exact: after 922337203685477580 a digit 8 still fits
        // and 9 does not.
        if (value < (std::numeric_limits<qint64>::min() + digit) / base)
            return std::nullopt;
        value = value * base - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 is accepted only with a
        // minus sign.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<double> ParseFloat(const QString &text) {
    const QByteArray t = text.trimmed().toLatin1();
    // Check the shape ourselves: from_chars would also take "inf" and "nan", and no "+".
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    // Where the number starts after its sign; a value above 0 later means that there was one.
    const qsizetype mantissa = i;
    qsizetype digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
        ++i, ++digits;
    if (i < t.size() && t[i] == '.')
        ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
        ++i, ++digits;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." and a bare sign
    // fail.
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        const qsizetype exponent = i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            ++i;
        if (i == exponent)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    QByteArray body = t.mid(mantissa);
    if (body.startsWith('.'))
        body.prepend('0');
    double value = 0;
    const auto [end, ec] = std::from_chars(body.constData(), body.constData() + body.size(), value);
    // A well-formed text can still be out of range for a double, such as "1e999"; from_chars
    // reports that as an error.
    if (ec != std::errc() || end != body.constData() + body.size())
        return std::nullopt;
    return mantissa > 0 && t[0] == '-' ? -value : value;
}

namespace {

// Rounds a plain decimal text ("-123.4567") half away from zero to the given decimals.
QByteArray roundDecimal(const QByteArray &plain, int decimals) {
    const bool negative = plain.startsWith('-');
    QByteArray digits = negative ? plain.mid(1) : plain;
    qsizetype point = digits.indexOf('.');
    if (point < 0) {
        point = digits.size();
        digits.append('.');
    }
    digits.append(QByteArray(decimals + 1, '0')); // enough decimals to cut and one to round by
    // The first digit cut off decides. For "123.4567" and 2 decimals that is the "6" at index 6,
    // giving 123.46. Because the shortest text is rounded, 1.005 gives 1.01 although the stored
    // double lies slightly below it.
    const bool up = digits[point + decimals + 1] >= '5';
    digits.truncate(decimals > 0 ? point + decimals + 1 : point);
    // Carries leftwards through the nines, stepping over the point. "9.99" to 1 decimal is cut to
    // "9.9", turns into "0.0" and gets its leading 1 to become "10.0".
    if (up) {
        qsizetype k = digits.size() - 1;
        for (; k >= 0; --k) {
            if (digits[k] == '.')
                continue;
            if (digits[k] != '9') {
                ++digits[k];
                break;
            }
            digits[k] = '0';
        }
        if (k < 0)
            digits.prepend('1');
    }
    // Drops the minus when rounding leaves only zeros: -0.004 to 2 decimals is "0.00".
    const bool zero = digits.count('0') + digits.count('.') == digits.size();
    return negative && !zero ? '-' + digits : digits;
}

QByteArray shortest(double value, std::chars_format format) {
    // Fixed notation needs the room: the largest double has 309 digits before the point, and the
    // smallest ones take over 320 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QByteArray(buffer, result.ptr - buffer);
}

} // namespace

QString FormatFloat(double value, int decimals) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        value = 0; // no "-0"
    const double magnitude = std::fabs(value);
    // Fixed notation at any magnitude; whole numbers get their zeros in roundDecimal, so 2 with 2
    // decimals is "2.00".
    if (decimals >= 0)
        return QString::fromLatin1(
            roundDecimal(shortest(value, std::chars_format::fixed), decimals));
    // The range that stays free of an exponent: 0.00001 is written out, 1e15 becomes "1E15".
    if (magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15)) {
        char buffer[64]; // below 1e15 the shortest fixed form stays short
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        return QString::fromLatin1(buffer, result.ptr - buffer);
    }
    // "1.5e+20" -> "1.5E20", "1e-07" -> "1E-7"
    QByteArray text = shortest(value, std::chars_format::scientific);
    const qsizetype e = text.indexOf('e');
    // The exponent's sign always follows the "e" in this form, so the digits start at e + 2. A
    // plus is dropped, as are leading zeros down to one digit.
    const QByteArray sign = text[e + 1] == '-' ? "-" : "";
    QByteArray exponent = text.mid(e + 2);
    while (exponent.size() > 1 && exponent.startsWith('0'))
        exponent.remove(0, 1);
    return QString::fromLatin1(text.left(e) + 'E' + sign + exponent);
}

QString ShortDateTimeText(const QDateTime &value) {
    return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), value);
}
