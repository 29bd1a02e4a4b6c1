/*
 * Turns a report definition into XML bytes and back. Writing passes one stream writer down through
 * page, band and object functions, and DefinitionReader mirrors that nesting with one stream
 * reader. Both halves must agree on element and attribute names, so a field added to one needs its
 * counterpart in the other. The file functions only wrap the byte functions, which database
 * storage uses as well.
 */
#include "reports/engine/ReportFile.h"

#include "base/WholeFile.h"

#include "reports/engine/ReportXml.h"

namespace report {

namespace {

// Written by SaveDefinition and compared exactly by ReadRoot, so changing it would make stored
// definitions unreadable.
const QString Root = QStringLiteral("gravolt-report");
// Completes the error messages, as in "Not a report definition: the file is empty".
const QString What = QStringLiteral("a report definition");

void writeObject(QXmlStreamWriter &xml, const ReportObject &o) {
    xml.writeStartElement(ObjectKindName(o.kind));
    xml.writeAttribute("id", QString::number(o.id));
    if (!o.name.isEmpty())
        xml.writeAttribute("name", o.name);
    WriteRect(xml, o.rect);
    if (o.stretch)
        xml.writeAttribute("stretch", "true");
    WriteStyle(xml, o.style);
    // Content follows the last attribute, because QXmlStreamWriter takes attributes only directly
    // after the start of an element. Pictures are binary, which XML text cannot hold, hence the
    // Base64. Lines and rectangles have no content.
    if (o.kind == ObjectKind::Text)
        xml.writeCharacters(o.text);
    else if (o.kind == ObjectKind::Picture)
        xml.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
    xml.writeEndElement();
}

void writeBand(QXmlStreamWriter &xml, const Band &b) {
    xml.writeStartElement("band");
    xml.writeAttribute("id", QString::number(b.id));
    xml.writeAttribute("kind", BandKindName(b.kind));
    if (!b.name.isEmpty())
        xml.writeAttribute("name", b.name);
    xml.writeAttribute("height", NumberText(b.height));
    if (!b.dataSource.isEmpty())
        xml.writeAttribute("datasource", b.dataSource);
    if (!b.condition.isEmpty())
        xml.writeAttribute("condition", b.condition);
    if (b.stretch)
        xml.writeAttribute("stretch", "true");
    if (b.startNewPage)
        xml.writeAttribute("newpage", "true");
    if (b.repeatOnNewPage)
        xml.writeAttribute("repeat", "true");
    for (const ReportObject &o : b.objects)
        writeObject(xml, o);
    xml.writeEndElement();
}

void writePage(QXmlStreamWriter &xml, const ReportPage &p) {
    xml.writeStartElement("page");
    xml.writeAttribute("width", NumberText(p.width));
    xml.writeAttribute("height", NumberText(p.height));
    if (p.landscape)
        xml.writeAttribute("landscape", "true");
    xml.writeAttribute("left", NumberText(p.marginLeft));
    xml.writeAttribute("top", NumberText(p.marginTop));
    xml.writeAttribute("right", NumberText(p.marginRight));
    xml.writeAttribute("bottom", NumberText(p.marginBottom));
    // Bands keep their list order, since the nesting of groups depends on it.
    for (const Band &b : p.bands)
        writeBand(xml, b);
    xml.writeEndElement();
}

// Reads a definition in one forward pass. Each element's method starts with the stream on the
// start tag and leaves it on the matching end tag, so the caller's loop goes on with the next
// sibling. A method that returned early without consuming its element would upset the loops above
// it.
class DefinitionReader {
  public:
    explicit DefinitionReader(const QByteArray &bytes) : xml_(bytes) {}

    ReportDefinition read() {
        ReadRoot(xml_, Root, DefinitionVersion, What);
        // ReadRoot stops on the root's start tag, so its attributes can still be read until the
        // loop moves on.
        def_.title = Attributes(xml_).text("title");
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (name == QLatin1String("variable"))
                def_.variables.push_back({Attributes(xml_).text("name"), elementText()});
            else if (name == QLatin1String("datasource"))
                readDataSource();
            else if (name == QLatin1String("page"))
                readPage();
            else
                unexpected();
        }
        // readNextStartElement() returns false for an error as well as for an end tag. Broken XML
        // inside a page or band therefore just ends the loops there, and this check is what
        // rejects the half-read definition.
        CheckXml(xml_, What);
        return def_;
    }

  private:
    QString elementText() {
        // A child element inside the text counts as an error for readElementText(), and the check
        // below turns it into an exception.
        const QString text = xml_.readElementText();
        CheckXml(xml_, What);
        return text;
    }

    [[noreturn]] void unexpected() {
        Attributes(xml_).fail(QStringLiteral("unexpected element <%1>").arg(xml_.name()));
    }

    void readDataSource() {
        const Attributes a(xml_);
        DataSource s;
        s.name = a.text("name");
        if (s.name.isEmpty())
            a.fail(QStringLiteral("a data source needs a name"));
        s.connection = a.text("connection", s.connection);
        s.master = a.text("master");
        // Moves the stream to the end tag, so the attributes are read before it.
        s.sql = elementText();
        def_.dataSources.push_back(s);
    }

    void readPage() {
        const Attributes a(xml_);
        ReportPage p;
        p.width = a.number("width", p.width);
        p.height = a.number("height", p.height);
        p.landscape = a.flag("landscape");
        p.marginLeft = a.number("left", p.marginLeft);
        p.marginTop = a.number("top", p.marginTop);
        p.marginRight = a.number("right", p.marginRight);
        p.marginBottom = a.number("bottom", p.marginBottom);
        // The layout sizes swap for landscape, so the flag must be read before this test. Side
        // margins of 110 each make 220, too much for an upright page 210 wide but acceptable when
        // it lies in landscape and is 297 wide.
        if (p.width <= 0 || p.height <= 0 || p.marginLeft + p.marginRight >= p.layoutWidth() ||
            p.marginTop + p.marginBottom >= p.layoutHeight())
            a.fail(QStringLiteral("the page has no printable area"));
        while (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("band"))
                unexpected();
            p.bands.push_back(readBand());
        }
        def_.pages.push_back(std::move(p));
    }

    Band readBand() {
        const Attributes a(xml_);
        Band b;
        b.id = a.integer("id", 0);
        const auto kind = BandKindFromName(a.text("kind"));
        if (!kind)
            a.fail(QStringLiteral("unknown band kind \"%1\"").arg(a.text("kind")));
        b.kind = *kind;
        b.name = a.text("name");
        b.height = a.number("height", b.height);
        // A height of zero is accepted.
        if (b.height < 0)
            a.fail(QStringLiteral("negative band height"));
        b.dataSource = a.text("datasource");
        b.condition = a.text("condition");
        b.stretch = a.flag("stretch");
        b.startNewPage = a.flag("newpage");
        b.repeatOnNewPage = a.flag("repeat");
        // No name test is needed here, because readObject() rejects element names it does not
        // know.
        while (xml_.readNextStartElement())
            b.objects.push_back(readObject());
        return b;
    }

    ReportObject readObject() {
        const Attributes a(xml_);
        const auto kind = ObjectKindFromName(xml_.name().toString());
        if (!kind)
            unexpected();
        ReportObject o;
        o.kind = *kind;
        o.id = a.integer("id", 0);
        o.name = a.text("name");
        o.rect = ReadRect(a);
        o.stretch = a.flag("stretch");
        o.style = ReadStyle(a);
        // Read for lines and rectangles too, although their content is dropped: this step takes
        // the stream to the object's end tag.
        const QString content = elementText();
        if (o.kind == ObjectKind::Text)
            o.text = content;
        else if (o.kind == ObjectKind::Picture)
            o.picture = QByteArray::fromBase64(content.toLatin1());
        return o;
    }

    QXmlStreamReader xml_;
    ReportDefinition def_;
};

} // namespace

QByteArray SaveDefinition(const ReportDefinition &d) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    WriteRoot(xml, Root, DefinitionVersion);
    // WriteRoot leaves the root's start tag open, so the title must be written before the first
    // child element.
    if (!d.title.isEmpty())
        xml.writeAttribute("title", d.title);
    // Variables, data sources and pages go out in this fixed order. The reader accepts them mixed,
    // but keeps the order within each kind.
    for (const Variable &v : d.variables) {
        xml.writeStartElement("variable");
        xml.writeAttribute("name", v.name);
        xml.writeCharacters(v.value);
        xml.writeEndElement();
    }
    for (const DataSource &s : d.dataSources) {
        xml.writeStartElement("datasource");
        xml.writeAttribute("name", s.name);
        xml.writeAttribute("connection", s.connection);
        if (!s.master.isEmpty())
            xml.writeAttribute("master", s.master);
        xml.writeCharacters(s.sql);
        xml.writeEndElement();
    }
    for (const ReportPage &p : d.pages)
        writePage(xml, p);
    xml.writeEndDocument();
    return bytes;
}

// The reader is used up by one pass, so each call makes its own.
ReportDefinition LoadDefinition(const QByteArray &bytes) { return DefinitionReader(bytes).read(); }

void SaveDefinitionFile(const ReportDefinition &d, const QString &path) {
    // The bytes are complete before the file is touched, so a failure while building them leaves
    // an existing file as it was.
    WriteWholeFile(path, SaveDefinition(d));
}

ReportDefinition LoadDefinitionFile(const QString &path) {
    return LoadDefinition(ReadWholeFile(path));
}

} // namespace report
