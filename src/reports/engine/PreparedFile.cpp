/*
 * Writes a prepared report as XML and reads it back. The writer puts title, styles, pictures and
 * pages in that order, and the reader depends on it: an object's style and image numbers are
 * checked against the lists filled so far. Optional object attributes are left out when they hold
 * their default, and the reader puts the same defaults back. Laid-out lines are not stored; text
 * objects are laid out again on loading. The file functions only wrap the byte-array pair.
 */
#include "reports/engine/PreparedFile.h"

#include "base/WholeFile.h"
#include "reports/engine/ReportXml.h"
#include "reports/engine/TextMeasure.h"

namespace report {

namespace {

const QString Root = QStringLiteral("gravolt-prepared-report");
const QString What = QStringLiteral("a prepared report");

// Good for one read: the stream is used up and out_ only grows, so LoadPrepared builds a new
// reader for each call.
class PreparedReader {
  public:
    explicit PreparedReader(const QByteArray &bytes) : xml_(bytes) {}

    PreparedReport read() {
        ReadRoot(xml_, Root, PreparedVersion, What);
        out_.title = Attributes(xml_).text("title");
        // readNextStartElement returns false at the root's end tag and also on an XML error, so
        // CheckXml has to follow the loop.
        while (xml_.readNextStartElement()) {
            const Attributes a(xml_);
            if (xml_.name() == QLatin1String("style")) {
                out_.styles.push_back(ReadStyle(a));
                // A style is written as attributes only; moving to its end tag lets the loop go on
                // with the next sibling.
                xml_.skipCurrentElement();
            } else if (xml_.name() == QLatin1String("image")) {
                out_.pictures.push_back(QByteArray::fromBase64(elementText().toLatin1()));
            } else if (xml_.name() == QLatin1String("page")) {
                readPage(a);
            } else {
                a.fail(QStringLiteral("unexpected element <%1>").arg(xml_.name()));
            }
        }
        CheckXml(xml_, What);
        return out_;
    }

  private:
    QString elementText() {
        const QString text = xml_.readElementText();
        CheckXml(xml_, What);
        return text;
    }

    // Without a valuekind the result stays Kind::None and the other two attributes are not looked
    // at; SavePrepared writes them only beside a kind.
    static CellValue readValue(const Attributes &a) {
        CellValue v;
        const QString kind = a.text("valuekind");
        if (kind.isEmpty())
            return v;
        if (kind == u"number")
            v.kind = CellValue::Kind::Number;
        else if (kind == u"datetime")
            v.kind = CellValue::Kind::DateTime;
        else
            a.fail(QStringLiteral("unknown value kind \"%1\"").arg(kind));
        v.number = a.number("value", 0);
        v.format = a.text("valueformat");
        return v;
    }

    static PageBand readPageBand(const Attributes &a) {
        const QString band = a.text("pageband");
        if (band.isEmpty())
            return PageBand::Body;
        if (band == u"header")
            return PageBand::Header;
        // Returning Footer below relies on fail throwing for any other name.
        if (band != u"footer")
            a.fail(QStringLiteral("unknown page band \"%1\"").arg(band));
        return PageBand::Footer;
    }

    void readPage(const Attributes &a) {
        PreparedPage page;
        page.size = QSizeF(a.number("width", 210), a.number("height", 297));
        while (xml_.readNextStartElement()) {
            const Attributes oa(xml_);
            const auto kind = ObjectKindFromName(xml_.name().toString());
            if (!kind)
                oa.fail(QStringLiteral("unexpected element <%1>").arg(xml_.name()));
            PreparedObject o;
            o.kind = *kind;
            // All attributes are taken before elementText, which moves the reader on to the
            // object's end tag.
            o.rect = ReadRect(oa);
            o.style = oa.integer("style", 0);
            o.picture = oa.integer("image", -1);
            o.value = readValue(oa);
            o.pageBand = readPageBand(oa);
            // With two styles, 0 and 1 pass and 2 fails. With none, the max still lets the default
            // 0 through, and the layout below then uses a plain ObjectStyle. A picture of -1 means
            // no picture and passes. The sign test on style comes first because a negative number
            // cast to size_t would be huge.
            if (o.style < 0 || size_t(o.style) >= std::max<size_t>(out_.styles.size(), 1) ||
                o.picture >= int(out_.pictures.size()))
                oa.fail(QStringLiteral("reference to a style or image that is not there"));
            o.text = elementText();
            // Needs the text, rect and style already set, since the lines are not in the file.
            if (o.kind == ObjectKind::Text)
                LayOut(o, out_.styles.empty() ? ObjectStyle() : out_.styles[size_t(o.style)]);
            page.objects.push_back(std::move(o));
        }
        out_.pages.push_back(std::move(page));
    }

    QXmlStreamReader xml_;
    PreparedReport out_;
};

} // namespace

QByteArray SavePrepared(const PreparedReport &report) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    WriteRoot(xml, Root, PreparedVersion);
    if (!report.title.isEmpty())
        xml.writeAttribute("title", report.title);
    for (const ObjectStyle &s : report.styles) {
        // Attributes written after writeEmptyElement still belong to that element, so WriteStyle
        // must follow directly.
        xml.writeEmptyElement("style");
        WriteStyle(xml, s);
    }
    // An object refers to a picture by its position here, so the order must match report.pictures.
    for (const QByteArray &picture : report.pictures)
        xml.writeTextElement("image", QString::fromLatin1(picture.toBase64()));
    for (const PreparedPage &page : report.pages) {
        xml.writeStartElement("page");
        xml.writeAttribute("width", NumberText(page.size.width()));
        xml.writeAttribute("height", NumberText(page.size.height()));
        for (const PreparedObject &o : page.objects) {
            xml.writeStartElement(ObjectKindName(o.kind));
            WriteRect(xml, o.rect);
            if (o.style != 0)
                xml.writeAttribute("style", QString::number(o.style));
            if (o.picture >= 0)
                xml.writeAttribute("image", QString::number(o.picture));
            if (o.pageBand != PageBand::Body)
                xml.writeAttribute("pageband", o.pageBand == PageBand::Header
                                                   ? QStringLiteral("header")
                                                   : QStringLiteral("footer"));
            if (o.value.kind != CellValue::Kind::None) {
                xml.writeAttribute("valuekind", o.value.kind == CellValue::Kind::Number
                                                    ? QStringLiteral("number")
                                                    : QStringLiteral("datetime"));
                xml.writeAttribute("value", NumberText(o.value.number));
                if (!o.value.format.isEmpty())
                    xml.writeAttribute("valueformat", o.value.format);
            }
            // The text must come after the last attribute: writing characters ends the start tag.
            xml.writeCharacters(o.text);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

PreparedReport LoadPrepared(const QByteArray &bytes) { return PreparedReader(bytes).read(); }

void SavePreparedFile(const PreparedReport &report, const QString &path) {
    WriteWholeFile(path, SavePrepared(report));
}

PreparedReport LoadPreparedFile(const QString &path) { return LoadPrepared(ReadWholeFile(path)); }

} // namespace report
