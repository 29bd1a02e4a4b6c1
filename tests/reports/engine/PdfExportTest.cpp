// The PDF writer read back by poppler and qpdf: fonts embedded as subsets with Unicode maps,
// text where the engine laid it out, pictures, page size and orientation, document info.
#include "reports/engine/ExportFilters.h"
#include "reports/engine/PdfFile.h"
#include "reports/engine/Report.h"
#include "tests/reports/engine/ExternalTools.h"
#include "tests/reports/engine/ReportBuilder.h"

#include "base/Errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace report;
using namespace report::testing;

namespace {

constexpr double PtPerMm = 72.0 / 25.4;
const QString Wrapped = "Длинный текст переносится по словам внутри узкой рамки";
// The printable ASCII characters but the brackets of expressions: among their glyph ids are the
// bytes a PDF string reads specially ("(", ")", "\\", carriage return).
const QString Ascii = [] {
    QString all;
    for (char c = '!'; c <= '~'; ++c)
        if (c != '[' && c != ']')
            all += QChar(c);
    return all;
}();

QByteArray picture(const char *format, bool transparent) {
    QImage image(40, 20, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparent ? QColor(0, 0, 255, 128) : QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

ReportObject styled(ReportObject o, bool bold, bool italic) {
    o.style.bold = bold;
    o.style.italic = italic;
    return o;
}

ReportObject pictureObject(double x, const QByteArray &bytes) {
    ReportObject o;
    o.kind = ObjectKind::Picture;
    o.rect = QRectF(x, 40, 40, 20);
    o.picture = bytes;
    return o;
}

PreparedReport fontsAndPictures() {
    ReportDefinition d;
    d.title = "Сводка «смены»";
    ReportPage p;
    p.landscape = true;
    ReportObject wrapped = Text(0, 20, 40, 5, Wrapped);
    wrapped.stretch = true;
    wrapped.style.frameSides = 15;
    ReportObject underlined = Text(120, 0, 80, 8, "Подчёркнутый справа");
    underlined.style.underline = true;
    underlined.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    ReportObject ascii = Text(0, 62, 270, 6, Ascii);
    ascii.style.fontSize = 8;
    Band title = MakeBand(BandKind::ReportTitle, 70,
                          {styled(Text(0, 0, 60, 8, "Жирный заголовок"), true, false),
                           styled(Text(60, 0, 60, 8, "Курсивная строка"), false, true),
                           styled(Text(0, 10, 60, 8, "Жирный курсив"), true, true), underlined,
                           wrapped, pictureObject(60, picture("JPG", false)),
                           pictureObject(110, picture("PNG", true)), ascii});
    title.stretch = true;
    p.bands = {title};
    d.pages = {p};
    NumberIds(d);
    return Report(d).prepare();
}

class PdfExport : public ::testing::Test {
  protected:
    void SetUp() override {
        report_ = fontsAndPictures();
        path_ = dir_.filePath("fonts.pdf");
        ExportPdf(report_, path_);
    }

    QString tool(const QString &program, QStringList args) {
        bool ok = false;
        args << path_;
        if (program == "pdftotext")
            args << "-";
        const QString out = ToolOutput(program, args, &ok);
        if (!ok)
            ADD_FAILURE() << program.toStdString() << " failed or is missing";
        return out;
    }

    PreparedReport report_;
    QTemporaryDir dir_;
    QString path_;
};

TEST_F(PdfExport, PopplerReadsPageInfoTextAndPictures) {
    const QString info = tool("pdfinfo", {});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains("841.89 x 595.276")) << info.toStdString(); // A4 landscape
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Сводка «смены»")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Gravolt"))) << info.toStdString();

    const QString text = tool("pdftotext", {});
    for (const char *expected :
         {"Жирный заголовок", "Курсивная строка", "Жирный курсив", "Подчёркнутый справа"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << text.toStdString();
    // The narrow box wraps its text over several lines, all of it kept in order.
    const PreparedObject &wrapped = report_.pages[0].objects[4];
    ASSERT_EQ(wrapped.text, Wrapped);
    EXPECT_GE(wrapped.lines.size(), 3);
    EXPECT_TRUE(text.simplified().contains(Wrapped)) << text.toStdString();
    EXPECT_FALSE(text.contains(Wrapped)) << "not wrapped";
    EXPECT_TRUE(text.contains(Ascii)) << text.toStdString();

    // The JPEG goes in as it is; the PNG as deflated samples with its transparency as a mask.
    const QString images = tool("pdfimages", {"-list"});
    EXPECT_TRUE(images.contains(QRegularExpression("image\\s+40\\s+20\\s+rgb\\s+3\\s+8\\s+jpeg")))
        << images.toStdString();
    EXPECT_TRUE(images.contains(QRegularExpression("image\\s+40\\s+20\\s+rgb\\s+3\\s+8\\s+image")))
        << images.toStdString();
    EXPECT_TRUE(images.contains(QRegularExpression("smask\\s+40\\s+20\\s+gray")))
        << images.toStdString();
}

TEST_F(PdfExport, EmbedsEachStyleAsASubsetWithAUnicodeMap) {
    const QString fonts = tool("pdffonts", {});
    for (const char *face :
         {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique", "DejaVuSans-BoldOblique"})
        EXPECT_TRUE(fonts.contains(QRegularExpression(
            QString("[A-Z]{6}\\+%1\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes").arg(face))))
            << face << "\n"
            << fonts.toStdString();
}

TEST_F(PdfExport, PlacesTextWhereTheEngineLaidItOut) {
    // pdftotext -bbox gives each word's box in points from the top-left corner.
    const QString boxes = tool("pdftotext", {"-bbox"});
    const QRegularExpression word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "Жирный</word>");
    const auto m = word.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    const PreparedObject &bold = report_.pages[0].objects[0];
    const double left = (bold.rect.left() + 0.5 + bold.lines[0].x) * PtPerMm;
    EXPECT_NEAR(m.captured(1).toDouble(), left, 0.3);
    // The right-aligned text ends at the box's right edge less the padding.
    const QRegularExpression right("xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">справа</word>");
    const auto r = right.match(boxes);
    ASSERT_TRUE(r.hasMatch()) << boxes.toStdString();
    const PreparedObject &underlined = report_.pages[0].objects[3];
    EXPECT_NEAR(r.captured(1).toDouble(), (underlined.rect.right() - 0.5) * PtPerMm, 0.3);
}

TEST_F(PdfExport, QpdfFindsNoFault) {
    bool ok = false;
    const QString check = ToolOutput("qpdf", {"--check", path_}, &ok);
    if (check.isEmpty() && !ok && QStandardPaths::findExecutable("qpdf").isEmpty())
        GTEST_SKIP() << "qpdf missing";
    EXPECT_TRUE(ok) << check.toStdString();
    EXPECT_TRUE(check.contains("No syntax or stream encoding errors")) << check.toStdString();
}

// The pages are written on a worker thread: a disk that fills up half-way through must still
// fail the export and leave the earlier file as it was.
TEST_F(PdfExport, AWriteThatFailsMidwayKeepsTheEarlierFile) {
    QFile earlier(path_);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    PreparedReport many = report_;
    for (int i = 0; i < 300; ++i)
        many.pages.push_back(report_.pages.front());

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN); // EFBIG from write instead of the signal
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(ExportPdf(many, path_), FileError);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"fonts.pdf"});
}

// An export that fails on the drawing side drops its file while the worker is still packing:
// the worker stops before what it packs with goes, and no file is left.
TEST(PdfFileTest, DroppedWhileStillPackingLeavesNoFile) {
    QTemporaryDir dir;
    std::string noise(2 << 20, '\0');
    uint32_t state = 12345;
    for (char &c : noise) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    {
        PdfFile file(dir.filePath("dropped.pdf"));
        for (int i = 0; i < 6; ++i)
            file.stream(file.reserve(), {}, noise);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
