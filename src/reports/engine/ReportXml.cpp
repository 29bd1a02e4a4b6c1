/*
 * Holds the XML building blocks for report files: the root element with its version check, typed
 * attribute access, and rectangles, styles and object kinds. A reader calls ReadRoot first, then
 * wraps each element in Attributes, whose getters return a fallback for a missing attribute and
 * throw for a malformed one. Styles are written as differences from a default ObjectStyle and read
 * back on top of the same defaults.
 */
#include "reports/engine/ReportXml.h"

#include "base/DelphiFormat.h"

namespace report {

// Attributes::number reads this text back with ParseFloat, so both must keep to the same notation.
QString NumberText(double value) { return FormatFloat(value); }

// On return the stream stands on the root's start tag, so the caller can still read further
// attributes from it.
void ReadRoot(QXmlStreamReader &xml, const QString &root, int supportedVersion,
              const QString &what) {
    // Our files are always UTF-8; another declared encoding (UTF-7 can decode to lone surrogates)
    // could read as text that no longer writes back the same.
    while (xml.readNext() != QXmlStreamReader::StartElement) {
        // A file without an XML declaration, or with one that names no encoding, passes this test.
        if (xml.tokenType() == QXmlStreamReader::StartDocument &&
            !xml.documentEncoding().isEmpty() &&
            xml.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
            throw ReportFormatError(
                QStringLiteral("Not %1: the file declares encoding %2, not UTF-8")
                    .arg(what, xml.documentEncoding().toString()));
        // atEnd() is also true after a parse error, and without this exit the loop would never
        // finish on broken input. CheckXml reports such an error first, so the message below is
        // left for input that ended without one.
        if (xml.atEnd()) {
            CheckXml(xml, what);
            throw ReportFormatError(QStringLiteral("Not %1: the file is empty").arg(what));
        }
    }
    if (xml.name() != root)
        throw ReportFormatError(QStringLiteral("Not %1: the file starts with <%2> instead of <%3>")
                                    .arg(what, xml.name().toString(), root));
    bool ok = false;
    // A missing attribute gives empty text, which toInt() refuses, so missing, non-numeric and
    // zero or negative versions share one message. With 1 supported, version 2 is reported as
    // coming from a newer program.
    const int version = xml.attributes().value(QLatin1String("version")).toInt(&ok);
    if (!ok || version < 1)
        throw ReportFormatError(QStringLiteral("Not %1: it carries no version").arg(what));
    if (version > supportedVersion)
        throw ReportFormatError(
            QStringLiteral("Version %1 of %2 comes from a newer program; this one reads up to "
                           "version %3")
                .arg(QString::number(version), what, QString::number(supportedVersion)));
}

// Leaves the root element open: the caller may add attributes at once, then children, and has to
// end the document itself.
void WriteRoot(QXmlStreamWriter &xml, const QString &root, int version) {
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(root);
    xml.writeAttribute("version", QString::number(version));
}

// The stream reader does not throw by itself, so this is called wherever a read may have stopped
// on an error.
void CheckXml(const QXmlStreamReader &xml, const QString &what) {
    if (xml.hasError())
        throw ReportFormatError(
            QStringLiteral("Not %1: %2 at line %3")
                .arg(what, xml.errorString(), QString::number(xml.lineNumber())));
}

QString Attributes::text(const QString &name, const QString &fallback) const {
    // An attribute that is present but empty gives the empty text, not the fallback.
    return attrs_.hasAttribute(name) ? attrs_.value(name).toString() : fallback;
}

double Attributes::number(const QString &name, double fallback) const {
    if (!attrs_.hasAttribute(name))
        return fallback;
    const auto value = ParseFloat(attrs_.value(name).toString());
    // The fallback stands in for a missing attribute only; one that cannot be parsed is an error,
    // so damage is not hidden behind a default.
    if (!value)
        fail(QStringLiteral("%1 is not a number").arg(name));
    return *value;
}

int Attributes::integer(const QString &name, int fallback) const {
    if (!attrs_.hasAttribute(name))
        return fallback;
    bool ok = false;
    const int value = attrs_.value(name).toInt(&ok);
    if (!ok)
        fail(QStringLiteral("%1 is not an integer").arg(name));
    return value;
}

bool Attributes::flag(const QString &name, bool fallback) const {
    if (!attrs_.hasAttribute(name))
        return fallback;
    const auto v = attrs_.value(name);
    if (v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("false"))
        return false;
    // Other spellings such as "1" or "True" are refused. fail() throws, so no return value is
    // needed after it.
    fail(QStringLiteral("%1 must be true or false").arg(name));
}

QColor Attributes::color(const QString &name, const QColor &fallback) const {
    if (!attrs_.hasAttribute(name))
        return fallback;
    const QString v = attrs_.value(name).toString();
    // colorText() writes this word for an invalid colour, which means transparent. It differs from
    // a missing attribute, which gives the fallback.
    if (v == QLatin1String("none"))
        return QColor();
    const QColor c = QColor::fromString(v);
    if (!c.isValid())
        fail(QStringLiteral("%1 is not a colour").arg(name));
    // Eight bits a channel, as the file is written: a finer form ("#rrrgggbbb") reads back the
    // same.
    return QColor::fromRgba(c.rgba());
}

void Attributes::fail(const QString &message) const {
    throw ReportFormatError(
        QStringLiteral("Damaged report file, line %1: %2").arg(QString::number(line_), message));
}

void WriteRect(QXmlStreamWriter &xml, const QRectF &rect) {
    xml.writeAttribute("x", NumberText(rect.x()));
    xml.writeAttribute("y", NumberText(rect.y()));
    xml.writeAttribute("width", NumberText(rect.width()));
    xml.writeAttribute("height", NumberText(rect.height()));
}

QRectF ReadRect(const Attributes &a) {
    return QRectF(a.number("x", 0), a.number("y", 0), a.number("width", 0), a.number("height", 0));
}

namespace {

// Opaque colours keep the usual #rrggbb; a translucent one needs #aarrggbb to read back the same.
QString colorText(const QColor &c) {
    if (!c.isValid())
        return QStringLiteral("none");
    // Opaque red becomes "#ff0000", and red with alpha 128 becomes "#80ff0000".
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// The letters come in a fixed order, so equal sides give equal text: Left and Right, 1 + 4 = 5,
// become "lr".
QString frameText(int sides) {
    QString s;
    if (sides & int(FrameSide::Left))
        s += 'l';
    if (sides & int(FrameSide::Top))
        s += 't';
    if (sides & int(FrameSide::Right))
        s += 'r';
    if (sides & int(FrameSide::Bottom))
        s += 'b';
    return s;
}

// Accepts the letters in any order and repeated, since the flags are combined with OR: "rl" gives
// 4 | 1 = 5. Empty text means no frame.
int frameSides(const QString &text, const Attributes &a) {
    int sides = 0;
    for (QChar c : text) {
        switch (c.unicode()) {
        case 'l':
            sides |= int(FrameSide::Left);
            break;
        case 't':
            sides |= int(FrameSide::Top);
            break;
        case 'r':
            sides |= int(FrameSide::Right);
            break;
        case 'b':
            sides |= int(FrameSide::Bottom);
            break;
        default:
            a.fail(QStringLiteral("frame takes the letters l, t, r, b"));
        }
    }
    return sides;
}

// In this table and the next, the first row is also what alignName() falls back on, so the order
// of the rows matters.
const std::pair<Qt::Alignment, const char *> HorizontalNames[] = {{Qt::AlignLeft, "left"},
                                                                  {Qt::AlignHCenter, "center"},
                                                                  {Qt::AlignRight, "right"},
                                                                  {Qt::AlignJustify, "justify"}};
const std::pair<Qt::Alignment, const char *> VerticalNames[] = {
    {Qt::AlignTop, "top"}, {Qt::AlignVCenter, "middle"}, {Qt::AlignBottom, "bottom"}};

// Looks at the flags of one table and ignores the rest: AlignRight with AlignVCenter gives "right"
// from the horizontal names and "middle" from the vertical ones. An alignment with no flag from
// the table gets the first name.
template <size_t N>
QString alignName(const std::pair<Qt::Alignment, const char *> (&names)[N], Qt::Alignment a) {
    for (const auto &[flag, name] : names)
        if (a & flag)
            return QString::fromLatin1(name);
    return QString::fromLatin1(names[0].second);
}

// The reverse of alignName(), but strict: a name that is not in the table throws instead of
// falling back.
template <size_t N>
Qt::Alignment alignFlag(const std::pair<Qt::Alignment, const char *> (&names)[N],
                        const QString &text, const Attributes &a) {
    for (const auto &[flag, name] : names)
        if (text == QLatin1String(name))
            return flag;
    a.fail(QStringLiteral("unknown alignment %1").arg(text));
}

} // namespace

// Leaves out what equals the default. ReadStyle fills the gaps from the same ObjectStyle defaults,
// so changing a default there also changes the look of stored reports that rely on it.
void WriteStyle(QXmlStreamWriter &xml, const ObjectStyle &s) {
    const ObjectStyle d;
    if (s.fontFamily != d.fontFamily)
        xml.writeAttribute("font", s.fontFamily);
    if (s.fontSize != d.fontSize)
        xml.writeAttribute("size", NumberText(s.fontSize));
    if (s.bold)
        xml.writeAttribute("bold", "true");
    if (s.italic)
        xml.writeAttribute("italic", "true");
    if (s.underline)
        xml.writeAttribute("underline", "true");
    const QString h = alignName(HorizontalNames, s.alignment);
    // Names are compared rather than flags, so an alignment without a horizontal flag counts as
    // left and is not written.
    if (h != alignName(HorizontalNames, d.alignment))
        xml.writeAttribute("align", h);
    const QString v = alignName(VerticalNames, s.alignment);
    if (v != alignName(VerticalNames, d.alignment))
        xml.writeAttribute("valign", v);
    if (s.frameSides != d.frameSides)
        xml.writeAttribute("frame", frameText(s.frameSides));
    if (s.frameWidth != d.frameWidth)
        xml.writeAttribute("framewidth", NumberText(s.frameWidth));
    if (s.frameColor != d.frameColor)
        xml.writeAttribute("framecolor", colorText(s.frameColor));
    if (s.fill != d.fill)
        xml.writeAttribute("fill", colorText(s.fill));
    if (s.textColor != d.textColor)
        xml.writeAttribute("color", colorText(s.textColor));
    // The default is true, so in practice this writes "false".
    if (s.wordWrap != d.wordWrap)
        xml.writeAttribute("wrap", s.wordWrap ? "true" : "false");
}

ObjectStyle ReadStyle(const Attributes &a) {
    ObjectStyle s;
    s.fontFamily = a.text("font", s.fontFamily);
    s.fontSize = a.number("size", s.fontSize);
    // Sizes above 0 and up to 500 inclusive are accepted.
    if (s.fontSize <= 0 || s.fontSize > 500)
        a.fail(QStringLiteral("font size out of range"));
    s.bold = a.flag("bold");
    s.italic = a.flag("italic");
    s.underline = a.flag("underline");
    // The mask takes just the horizontal half of the default, as the next statement takes the
    // vertical half. With valign="bottom" alone the result is left and bottom; without the masks
    // the default's top flag would remain set beside bottom.
    const Qt::Alignment h = a.has("align") ? alignFlag(HorizontalNames, a.text("align"), a)
                                           : (s.alignment & Qt::AlignHorizontal_Mask);
    const Qt::Alignment v = a.has("valign") ? alignFlag(VerticalNames, a.text("valign"), a)
                                            : (s.alignment & Qt::AlignVertical_Mask);
    s.alignment = h | v;
    // Without a frame attribute the text is empty and the result is 0, the default.
    s.frameSides = frameSides(a.text("frame"), a);
    s.frameWidth = a.number("framewidth", s.frameWidth);
    s.frameColor = a.color("framecolor", s.frameColor);
    s.fill = a.color("fill", s.fill);
    s.textColor = a.color("color", s.textColor);
    s.wordWrap = a.flag("wrap", s.wordWrap);
    return s;
}

namespace {
// These are the element names of objects in the file, so renaming one would make stored
// definitions fail to load.
const std::pair<ObjectKind, const char *> ObjectNames[] = {{ObjectKind::Text, "text"},
                                                           {ObjectKind::Line, "line"},
                                                           {ObjectKind::Rectangle, "rect"},
                                                           {ObjectKind::Picture, "picture"}};
}

QString ObjectKindName(ObjectKind kind) {
    for (const auto &[k, name] : ObjectNames)
        if (k == kind)
            return QString::fromLatin1(name);
    return {};
}

// The match is exact, case included: "rect" is found, "Rect" is not. The definition reader treats
// an empty result as an unexpected element.
std::optional<ObjectKind> ObjectKindFromName(const QString &name) {
    for (const auto &[k, n] : ObjectNames)
        if (name == QLatin1String(n))
            return k;
    return std::nullopt;
}

} // namespace report
