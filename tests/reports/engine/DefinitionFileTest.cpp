/*
 * Builds report definitions in memory or as raw XML and sends them through the saver and loader,
 * by bytes and by file. Round trips compare whole definitions with operator==, so a property lost
 * on either side shows up as a difference. A table of broken inputs pins the error text for each
 * kind of damage. The round-trip and text-format tests share one richly filled definition, so a
 * change to it also affects the ids and the band line they expect.
 */
#include "reports/engine/ReportFile.h"
#include "reports/engine/ReportXml.h"
#include "tests/reports/engine/ReportBuilder.h"
#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace report::testing;

namespace {

// Gives many properties values that are easy to lose in XML. A new property of the definition is
// covered by the round trip only once it is set here to something other than its default.
ReportDefinition richDefinition() {
    ReportDefinition d;
    d.title = "Сменный отчет";
    // The leading space in the first name and the markup characters in NOTE must survive, so the
    // writer has to escape and must not trim.
    d.variables = {{" Параметры", ""}, {"DT", "'20250101'"}, {"NOTE", "'a < b & \"c\"'"}};
    // XML turns a raw line break inside an attribute into a space, so the break in this SQL
    // survives only as element text or as an escape.
    d.dataSources = {{"Stat", "pFIBDb", "SELECT * FROM STAT\nWHERE IDM = :IDM", ""},
                     {"Hours", "dsArch", "SELECT 1 FROM RDB$DATABASE", "Stat"}};
    ReportPage page;
    page.landscape = true;
    page.marginLeft = 15.5;
    // Two spaces follow the line break, which trimming or collapsing of white space would lose.
    Band title = MakeBand(BandKind::ReportTitle, 12.5, {Text(0, 0, 100, 8, "Отчет\n  за [DT]")});
    title.objects[0].style.bold = true;
    title.objects[0].style.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    title.objects[0].style.frameSides = int(FrameSide::Left) | int(FrameSide::Bottom);
    title.objects[0].style.fill = QColor("#ffeecc");
    title.objects[0].stretch = true;
    Band data = MakeBand(BandKind::MasterData, 6, {Text(0, 0, 40, 6, "[WES #N0.000]")}, "Stat");
    // A translucent colour keeps its alpha (a fuzzer's finding: it came back opaque).
    data.objects[0].style.fill = QColor::fromRgba(0xe0e0e0e0);
    data.stretch = true;
    ReportObject line;
    line.kind = ObjectKind::Line;
    // A horizontal line has zero height. QRectF calls such a rectangle empty, so emptiness must
    // not be taken as a reason to drop the object.
    line.rect = QRectF(0, 6, 100, 0);
    data.objects.push_back(line);
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.rect = QRectF(50, 0, 10, 5);
    // The length is explicit because the data holds a zero byte: without it the array would stop
    // after 8 of the 11 bytes.
    picture.picture = QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11);
    data.objects.push_back(picture);
    Band group = MakeBand(BandKind::GroupHeader, 5, {});
    group.condition = "[PRODUCT]";
    group.startNewPage = true;
    Band columns = MakeBand(BandKind::MasterHeader, 6, {});
    columns.repeatOnNewPage = true;
    page.bands = {title, group, columns, data};
    d.pages = {page};
    // Numbering comes last and works on d, since the bands and the page were copied into it. Four
    // bands and four objects take the ids 1 to 8.
    NumberIds(d);
    return d;
}

TEST(DefinitionFile, RoundTripsEveryPropertyThroughBytesAndFiles) {
    const ReportDefinition d = richDefinition();
    const QByteArray bytes = SaveDefinition(d);
    EXPECT_EQ(LoadDefinition(bytes), d);
    // Saving is stable, so stored definitions only differ where they were edited.
    EXPECT_EQ(SaveDefinition(LoadDefinition(bytes)), bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath("r0000000001.frf");
    SaveDefinitionFile(d, path);
    EXPECT_EQ(LoadDefinitionFile(path), d);
    // One past the highest id in use, which is 8 here.
    EXPECT_EQ(d.newObjectId(), 9);
}

// Fuzzers' findings: colours with alpha or with more than eight bits a channel came back changed.
TEST(DefinitionFile, ColoursReadBackAsWritten) {
    // Qt reads these as 8-bit channels with alpha first, 12-bit channels, 16-bit channels and a
    // colour name.
    for (const char *fill : {"#e0e0e0e0", "#e10e0e0e0", "#ffeeddccbbaa", "red"}) {
        const QByteArray bytes = QByteArray("<gravolt-report version=\"1\"><page><band "
                                            "kind=\"ReportTitle\"><text fill=\"") +
                                 fill + "\">x</text></band></page></gravolt-report>";
        // The XML is written by hand so that the colour reaches the loader in a spelling the saver
        // might not choose. The comparison is between the first and the second load.
        const ReportDefinition d = LoadDefinition(bytes);
        EXPECT_EQ(LoadDefinition(SaveDefinition(d)), d) << fill;
    }
}

TEST(DefinitionFile, IsTextWithOneLinePerObject) {
    const QString text = QString::fromUtf8(SaveDefinition(richDefinition()));
    EXPECT_TRUE(text.startsWith("<?xml")) << text.toStdString();
    // Pins the order of the attributes and the number format as well as the values; the id is 1
    // because the title is the first band numbered.
    EXPECT_TRUE(text.contains("<band id=\"1\" kind=\"ReportTitle\" height=\"12.5\">"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Сменный отчет")) << text.toStdString();
}

// One broken input: name becomes the suffix of the test's name, so it must be unique and made of
// letters, digits or underscores. The message is a fragment to look for, not the full text.
struct BadInput {
    const char *name;
    QByteArray bytes;
    const char *message;
};

class BadDefinition : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadDefinition, GivesAClearError) {
    try {
        // FAIL returns from the test if the load succeeds. An exception of another type is not
        // caught here and fails the test too.
        LoadDefinition(GetParam().bytes);
        FAIL() << "loaded";
    } catch (const ReportFormatError &e) {
        EXPECT_TRUE(e.text().contains(QString::fromUtf8(GetParam().message)))
            << e.text().toStdString();
    }
}

// Binary gives its length of 7 because its first byte is zero and would otherwise end the string
// at once. BadNumber has a letter l between its digits. In NoPrintableArea the margins use up the
// width: 20 - 10 - 10 = 0.
INSTANTIATE_TEST_SUITE_P(
    , BadDefinition,
    ::testing::Values(
        BadInput{"Empty", "", "Not a report definition"},
        BadInput{"Binary", QByteArray("\x00\x01\x02TPF0", 7), "Not a report definition"},
        BadInput{"OtherXml", "<?xml version=\"1.0\"?><trend version=\"1\"/>",
                 "Not a report definition: the file starts with <trend>"},
        BadInput{"NotUtf8",
                 "<?xml version=\"1.0\" encoding=\"UTF7\"?><gravolt-report version=\"1\">"
                 "<variable>+2CP</variable></gravolt-report>",
                 "Not a report definition: the file declares encoding UTF7, not UTF-8"},
        BadInput{"NoVersion", "<gravolt-report/>", "carries no version"},
        BadInput{"Newer", "<gravolt-report version=\"7\"/>",
                 "Version 7 of a report definition comes from a newer program; this one reads up "
                 "to version 1"},
        BadInput{"Truncated", "<gravolt-report version=\"1\"><page>", "Not a report definition"},
        BadInput{"BadNumber",
                 "<gravolt-report version=\"1\"><page width=\"2l0\"/></gravolt-report>",
                 "line 1: width is not a number"},
        BadInput{"UnknownBand",
                 "<gravolt-report version=\"1\"><page><band kind=\"Chart\"/></page>"
                 "</gravolt-report>",
                 "unknown band kind \"Chart\""},
        BadInput{"NoPrintableArea",
                 "<gravolt-report version=\"1\"><page width=\"20\" left=\"10\" right=\"10\"/>"
                 "</gravolt-report>",
                 "no printable area"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DefinitionFile, MissingFileIsAFileError) {
    EXPECT_THROW(LoadDefinitionFile("/nonexistent/r.frf"), FileError);
}

} // namespace
