// The designer's edit model: every edit is one undo step that undoes and redoes to equal
// definitions; a demo report rebuilt from an empty page equals the hand-written one and prepares
// to the same pages against the demo plant.
#include "reports/designer/document/DesignDocument.h"
#include "reports/designer/document/DesignLayout.h"
#include "tests/reports/designer/DemoPlant.h"
#include "tests/reports/designer/ShiftReportSteps.h"

#include "base/Errors.h"
#include "reports/engine/ReportFile.h"

#include <gtest/gtest.h>

using namespace report;
using namespace report::design;

namespace {

// Loads the sample anew on each call, so a test may change its copy without touching another's.
ReportDefinition shiftReport() { return designtest::SampleDefinition("ShiftReport.frf"); }

// Ids in the sample: bands Title 1, Header 4, Data 9, Totals 14, Footer 18; the header's texts
// 5..8, the data row's 10..13, the footer's line 19.
struct EditCase {
    const char *name;
    // Must make exactly one undo step, as the test counts them.
    std::function<void(DesignDocument &)> edit;
    // Runs twice, after the edit and again after undo and redo, so it may only look at the
    // document.
    std::function<void(const DesignDocument &)> check;
};

const std::vector<EditCase> &editCases() {
    static const std::vector<EditCase> cases = {
        {"page setup",
         [](DesignDocument &d) {
             d.setPageSetup(0, {297, 210, true, 15, 5, 5, 5});
         },
         [](const DesignDocument &d) {
             EXPECT_TRUE(d.definition().pages[0].landscape);
             EXPECT_EQ(d.definition().pages[0].marginLeft, 15);
         }},
        {"add page", [](DesignDocument &d) { EXPECT_EQ(d.addPage(), 1); },
         [](const DesignDocument &d) { EXPECT_EQ(d.definition().pages.size(), 2u); }},
        {"add band where its kind belongs",
         [](DesignDocument &d) { EXPECT_EQ(d.addBand(0, BandKind::Summary), 22); },
         [](const DesignDocument &d) {
             // Bands and objects share one range of ids. The sample uses them up to 21, so the
             // next new item gets 22, whether it is a band here or an object further down.
             const auto &bands = d.definition().pages[0].bands;
             ASSERT_EQ(bands.size(), 6u);
             EXPECT_EQ(bands[4].kind, BandKind::Summary); // before the page footer
             EXPECT_EQ(bands[4].id, 22);
         }},
        {"remove band", [](DesignDocument &d) { d.removeBand(9); },
         [](const DesignDocument &d) {
             // The band takes its objects with it: text 10 stood in the data row.
             EXPECT_EQ(d.band(9), nullptr);
             EXPECT_EQ(d.object(10), nullptr);
         }},
        {"move band", [](DesignDocument &d) { d.moveBand(18, 0); },
         [](const DesignDocument &d) { EXPECT_EQ(d.definition().pages[0].bands[0].id, 18); }},
        {"resize band", [](DesignDocument &d) { d.setBandHeight(9, 12.5); },
         [](const DesignDocument &d) { EXPECT_EQ(d.band(9)->height, 12.5); }},
        {"band properties",
         [](DesignDocument &d) {
             // The edit works on a copy of the band, and the document takes over the properties in
             // a single step however many of them changed.
             Band p = *d.band(4);
             p.kind = BandKind::GroupHeader;
             p.condition = "[NAME]";
             p.stretch = true;
             p.startNewPage = true;
             d.setBandProperties(4, p);
         },
         [](const DesignDocument &d) {
             EXPECT_EQ(d.band(4)->kind, BandKind::GroupHeader);
             EXPECT_EQ(d.band(4)->condition, "[NAME]");
             EXPECT_TRUE(d.band(4)->stretch && d.band(4)->startNewPage);
             EXPECT_EQ(d.band(4)->objects.size(), 4u);
         }},
        {"add object",
         [](DesignDocument &d) {
             // The drag starts at (10, 4) and goes 5 mm left and 3 mm up, so the stored rectangle
             // starts at (5, 1) with a positive size of 5 by 3.
             EXPECT_EQ(d.addObject(18, ObjectKind::Rectangle, {10, 4, -5, -3}), 22);
         },
         [](const DesignDocument &d) {
             EXPECT_EQ(d.object(22)->rect, QRectF(5, 1, 5, 3)); // drawn up and left
             EXPECT_EQ(d.bandOfObject(22)->id, 18);
         }},
        {"remove objects",
         [](DesignDocument &d) {
             // The three objects lie in three different bands, header, data and footer, yet their
             // removal is one step.
             d.removeObjects({5, 12, 19});
         },
         [](const DesignDocument &d) {
             EXPECT_EQ(d.band(4)->objects.size(), 3u);
             EXPECT_EQ(d.object(19), nullptr);
         }},
        {"move object",
         [](DesignDocument &d) {
             // A placement names the object, the band it shall lie in and its rectangle measured
             // from that band's corner.
             d.placeObjects({{10, 9, {2, 1, 35, 6}}}, "Move");
         },
         [](const DesignDocument &d) { EXPECT_EQ(d.object(10)->rect, QRectF(2, 1, 35, 6)); }},
        {"move object into another band",
         [](DesignDocument &d) {
             // Naming another band than the object's own moves it there: the data row keeps three
             // of its four texts.
             d.placeObjects({{10, 14, {0, 0, 35, 6}}}, "Move");
         },
         [](const DesignDocument &d) {
             EXPECT_EQ(d.bandOfObject(10)->id, 14);
             EXPECT_EQ(d.band(9)->objects.size(), 3u);
         }},
        {"resize object",
         [](DesignDocument &d) {
             d.placeObjects({{7, 4, {120, 0, 50, 9}}}, "R");
         },
         [](const DesignDocument &d) { EXPECT_EQ(d.object(7)->rect.size(), QSizeF(50, 9)); }},
        {"align right",
         [](DesignDocument &d) {
             // The first id given is the anchor, whatever the order on the page. Text 12 reaches
             // from 120 to 160, so the other two end at 160.
             d.alignObjects({12, 10, 11}, AlignEdge::Right);
         },
         [](const DesignDocument &d) {
             EXPECT_EQ(d.object(10)->rect.right(), 160);
             EXPECT_EQ(d.object(11)->rect.right(), 160);
             EXPECT_EQ(d.object(12)->rect.left(), 120); // the anchor stays
         }},
        {"align horizontal centres",
         [](DesignDocument &d) {
             // Text 2 is the anchor with its centre at 95, the middle of the 190 mm between the
             // margins.
             d.alignObjects({2, 21}, AlignEdge::HorizontalCentre);
         },
         [](const DesignDocument &d) { EXPECT_EQ(d.object(21)->rect.center().x(), 95); }},
        {"align bottom",
         [](DesignDocument &d) {
             // The anchor's lower edge is at 9, so text 3, which is 7 high, gets its top at 2.
             d.alignObjects({2, 3}, AlignEdge::Bottom);
         },
         [](const DesignDocument &d) { EXPECT_EQ(d.object(3)->rect, QRectF(0, 2, 190, 7)); }},
        {"same size",
         [](DesignDocument &d) {
             // Text 6 gives its size of 85 by 8, while the others keep their top left corners at 0
             // and 160.
             d.sameSize({6, 5, 8}, SizeDimension::Both);
         },
         [](const DesignDocument &d) {
             EXPECT_EQ(d.object(5)->rect, QRectF(0, 0, 85, 8));
             EXPECT_EQ(d.object(8)->rect, QRectF(160, 0, 85, 8));
         }},
        {"same width",
         [](DesignDocument &d) {
             d.sameSize({13, 10}, SizeDimension::Width);
         },
         [](const DesignDocument &d) { EXPECT_EQ(d.object(10)->rect.width(), 30); }},
        {"font and frame of a selection",
         [](DesignDocument &d) {
             // The function is applied to each object listed, and the changes to all of them
             // together are one step.
             d.editObjects({10, 11}, "Шрифт", [](ReportObject &o) {
                 o.style.fontFamily = "DejaVu Serif";
                 o.style.italic = true;
                 o.style.frameSides = int(FrameSide::Bottom);
                 o.style.frameWidth = 0.5;
                 o.style.frameColor = Qt::blue;
                 o.style.textColor = Qt::red;
                 o.style.fill = QColor("#ffffe0");
                 o.stretch = true;
             });
         },
         [](const DesignDocument &d) {
             for (int id : {10, 11}) {
                 EXPECT_TRUE(d.object(id)->style.italic);
                 EXPECT_EQ(d.object(id)->style.frameColor, QColor(Qt::blue));
                 EXPECT_TRUE(d.object(id)->stretch);
             }
         }},
        {"text",
         [](DesignDocument &d) {
             d.editObjects({13}, "Текст", [](ReportObject &o) { o.text = "[WNUM #N0]"; });
         },
         [](const DesignDocument &d) { EXPECT_EQ(d.object(13)->text, "[WNUM #N0]"); }},
        {"variables",
         [](DesignDocument &d) {
             d.setVariables({{" Новая", ""}, {"X", "1"}});
         },
         [](const DesignDocument &d) { EXPECT_TRUE(d.definition().variables[0].isCategory()); }},
        {"data sources",
         [](DesignDocument &d) {
             d.setDataSources({{"Stat", "dsARCH", "SELECT 1 FROM RDB$DATABASE", ""}});
         },
         [](const DesignDocument &d) {
             EXPECT_EQ(d.definition().dataSources[0].connection, "dsARCH");
         }},
        {"title", [](DesignDocument &d) { d.setTitle("Другой"); },
         [](const DesignDocument &d) { EXPECT_EQ(d.definition().title, "Другой"); }},
    };
    return cases;
}

TEST(DesignDocument, EveryEditIsOneStepThatUndoesAndRedoesToEqualDefinitions) {
    for (const EditCase &c : editCases()) {
        SCOPED_TRACE(c.name);
        DesignDocument doc(shiftReport());
        // A copy, not a reference: the document changes its definition under the edits that
        // follow.
        const ReportDefinition before = doc.definition();
        int notices = 0;
        QObject::connect(&doc, &DesignDocument::changed, [&] { ++notices; });
        c.edit(doc);
        const ReportDefinition after = doc.definition();
        // Without this, an edit that did nothing could pass the comparisons after undo and redo.
        EXPECT_NE(after, before);
        EXPECT_EQ(doc.undoStack().count(), 1);
        EXPECT_TRUE(doc.isModified());
        c.check(doc);
        doc.undoStack().undo();
        EXPECT_EQ(doc.definition(), before);
        EXPECT_FALSE(doc.isModified());
        doc.undoStack().redo();
        EXPECT_EQ(doc.definition(), after);
        c.check(doc);
        // One notice each for the edit, the undo and the redo. More would mean that a step is
        // announced in pieces, fewer that a view would miss a change.
        EXPECT_EQ(notices, 3);
        // The saved file holds what the designer shows.
        EXPECT_EQ(LoadDefinition(SaveDefinition(after)), after);
    }
}

TEST(DesignDocument, EditsThatChangeNothingLeaveNoStepAndBadPagesAreRefused) {
    DesignDocument doc(shiftReport());
    // The data band is 6 mm high already, so this asks for what is there.
    doc.setBandHeight(9, 6);
    doc.alignObjects({10, 11, 12, 13}, AlignEdge::Top); // already in line
    doc.sameSize({10}, SizeDimension::Both);            // nothing to size
    doc.removePage(0);                                  // the only page stays
    // An id that no object has is passed over without an error.
    doc.removeObjects({999});
    // The page has its footer already: the header cannot become a second one (the engine would
    // never print it), while group bands may repeat.
    Band header = *doc.band(4);
    header.kind = BandKind::PageFooter;
    doc.setBandProperties(4, header);
    EXPECT_FALSE(doc.bandKindFree(0, BandKind::PageFooter));
    // The band given last is left out of the search, so the footer itself may keep its kind while
    // its other properties are edited.
    EXPECT_TRUE(doc.bandKindFree(0, BandKind::PageFooter, 18));
    EXPECT_TRUE(doc.bandKindFree(0, BandKind::GroupHeader));
    EXPECT_EQ(doc.undoStack().count(), 0);
    // The margins run left, top, right, bottom: 150 and 70 make 220, more than the paper's width
    // of 210. In the landscape case below, top 140 and bottom 70 use up the whole height of 210.
    EXPECT_THROW(doc.setPageSetup(0, {210, 297, false, 150, 10, 70, 10}), Error);
    EXPECT_THROW(doc.setPageSetup(0, {0, 297, false, 10, 10, 10, 10}), Error);
    EXPECT_EQ(PageSetupError({210, 297, true, 10, 140, 10, 70}),
              "Поля не оставляют места для печати"); // landscape: 210 mm tall
    // The refused setups threw before anything was put on the undo stack.
    EXPECT_EQ(doc.undoStack().count(), 0);
}

TEST(DesignDocument, ObjectsAreMovedWithinTheirPageOnly) {
    ReportDefinition def = shiftReport();
    // The second page is a copy of the first, and its ids are raised by 100 because an id must be
    // unique in the whole document: data band 9 becomes 109.
    def.pages.push_back(def.pages[0]);
    for (Band &b : def.pages[1].bands) {
        b.id += 100;
        for (ReportObject &o : b.objects)
            o.id += 100;
    }
    DesignDocument doc(def);
    // Band 109 is on the second page and object 10 on the first, so the move is dropped without a
    // step or an error.
    doc.placeObjects({{10, 109, {0, 0, 10, 6}}}, "Move");
    EXPECT_EQ(doc.undoStack().count(), 0);
    EXPECT_EQ(doc.bandOfObject(10)->id, 9);
}

TEST(DesignDocument, NewObjectsAndBandsGetFreshIdsAfterUndo) {
    DesignDocument doc;
    // A new document has one empty page already, so page 0 can be used at once.
    const int band = doc.addBand(0, BandKind::MasterData);
    const int a = doc.addObject(band, ObjectKind::Text, {0, 0, 20, 5}, "A");
    doc.undoStack().undo();
    const int b = doc.addObject(band, ObjectKind::Line, {0, 0, 20, 0});
    EXPECT_EQ(a, b); // the undone one is gone, its id free again
    EXPECT_EQ(doc.object(b)->kind, ObjectKind::Line);
    EXPECT_EQ(doc.object(b)->text, "");
    // A new edit after an undo discards the undone step, so the two objects with the same id can
    // never meet.
    EXPECT_FALSE(doc.undoStack().canRedo());
}

TEST(DesignDocument, ShiftReportRebuiltFromAnEmptyPageEqualsTheSampleAndUndoesToEmpty) {
    DesignDocument doc;
    const ReportDefinition empty = doc.definition();
    const int steps = designtest::BuildShiftReport(doc);
    // Both forms are compared: the saved text, and below it the definitions in memory.
    EXPECT_EQ(SaveDefinition(doc.definition()), SaveDefinition(shiftReport()));
    EXPECT_EQ(doc.definition(), shiftReport());
    EXPECT_GT(steps, 40);
    // Undoing everything must lead back to the empty page, so no step may leave a trace, and
    // redoing everything must give the whole report again.
    while (doc.undoStack().canUndo())
        doc.undoStack().undo();
    EXPECT_EQ(doc.definition(), empty);
    while (doc.undoStack().canRedo())
        doc.undoStack().redo();
    EXPECT_EQ(doc.definition(), shiftReport());
}

// The sample and the rebuilt definition prepared against the demo plant for the same shift.
// The footer prints the minute of making, so a pair that straddles a minute is prepared again.
TEST(DesignDocument, RebuiltShiftReportPreparesToTheSamePagesAsTheSample) {
    DesignDocument doc;
    designtest::BuildShiftReport(doc);
    fb::Database db;
    db.attach(designtest::DemoPlantParams());
    // Each call makes a fresh report over the same attachment, so the two results can differ only
    // through their definitions or the clock.
    auto prepared = [&](const ReportDefinition &def) {
        Report r = designtest::ReportOn(db, def);
        // The date is written as year, month, day and lies within the demo plant's forty days of
        // statistics, which end on 3 March 2025.
        r.setVariable("DT", TextLiteral("20250215"));
        // Shifts count from zero here: the value 1 is printed as "смена 2" in the line checked at
        // the end.
        r.setVariable("SMENA", TextLiteral("1"));
        return r.prepare();
    };
    PreparedReport sample = prepared(shiftReport()), rebuilt = prepared(doc.definition());
    if (sample != rebuilt) {
        sample = prepared(shiftReport());
        rebuilt = prepared(doc.definition());
    }
    // Stops the test if there is no page, as the checks below read page 0.
    ASSERT_EQ(rebuilt.pages.size(), 1u);
    EXPECT_EQ(rebuilt.pageLines(0), sample.pageLines(0));
    EXPECT_EQ(rebuilt, sample);
    EXPECT_GE(rebuilt.pageLines(0).size(), 9); // title, header, the modules, totals, footer
    EXPECT_EQ(rebuilt.pageLines(0).value(1), "за 15.02.2025, смена 2");
}

TEST(DesignLayout, BandsStackUnderTheirCaptionsAndObjectsAreFoundThere) {
    const ReportDefinition def = shiftReport();
    const ReportPage &page = def.pages[0];
    const PageLayout layout = LayoutPage(page);
    ASSERT_EQ(layout.bands.size(), 5u);
    // With 10 mm margins, 190 of the paper's 210 mm are left for the bands. The first band's area
    // starts below its caption, which takes up height of its own in the layout.
    EXPECT_EQ(layout.bands[0].area, QRectF(10, 10 + BandCaptionMm, 190, 18));
    // The next caption begins where the area above ends, so captions push later bands down and
    // layout positions differ from printed ones.
    EXPECT_EQ(layout.bands[1].caption.top(), 10 + BandCaptionMm + 18);
    const BandPlace &data = *layout.find(9);
    EXPECT_EQ(layout.bandAt(data.area.center())->bandId, 9);
    EXPECT_EQ(layout.bandAt(data.caption.center())->bandId, 9);
    // Object positions count from the band's corner: text 12 reaches from 120 to 160, so 130 is
    // inside it. The point (5, 5) below lies in the page margin, where there is nothing.
    EXPECT_EQ(ObjectAt(page, layout, data.area.topLeft() + QPointF(130, 3), 0.5), 12);
    EXPECT_EQ(ObjectAt(page, layout, QPointF(5, 5), 0.5), std::nullopt);
    // The footer's line is found along its stroke, not beside it.
    const BandPlace &footer = *layout.find(18);
    EXPECT_EQ(ObjectAt(page, layout, footer.area.topLeft() + QPointF(60, 0.45), 0.1), 19);
    EXPECT_EQ(ObjectAt(page, layout, footer.area.topLeft() + QPointF(150, 3), 0.1), 21);
    // The rubber band ends 100 mm from the left edge, before text 12 begins at 120, so only the
    // first two texts are caught.
    const auto inRubber = ObjectsIn(page, layout, QRectF(data.area.topLeft(), QSizeF(100, 2)));
    EXPECT_EQ(inRubber, (std::vector<int>{10, 11}));
    // A point 40 mm below the last band still yields that band, so a drop outside the bands has
    // somewhere to go.
    EXPECT_EQ(layout.nearestBand(footer.area.bottom() + 40)->bandId, 18);
    EXPECT_EQ(layout.paper, QSizeF(210, 297));
}

TEST(DesignLayout, GripsResizeAndSnapToTheGrid) {
    const QRectF r(10, 10, 20, 10);
    // The rectangle's lower right corner is (30, 20). The point is off by 0.2 and 0.1, within the
    // reach of 0.5; a point in the middle of the rectangle is on no grip.
    EXPECT_EQ(HandleAt(r, QPointF(30.2, 20.1), 0.5), Handle::BottomRight);
    EXPECT_EQ(HandleAt(r, QPointF(20, 9.8), 0.5), Handle::Top);
    EXPECT_EQ(HandleAt(r, QPointF(20, 15), 0.5), Handle::None);
    // The dragged corner goes to the nearest multiple of 2.5: 41.2 becomes 40 and 22.6 becomes
    // 22.5, which leaves a size of 30 by 12.5 from the fixed corner (10, 10).
    EXPECT_EQ(ResizeByHandle(r, Handle::BottomRight, QPointF(41.2, 22.6), 2.5),
              QRectF(10, 10, 30, 12.5));
    // A side grip follows one direction only, so the 99 is ignored. The left edge snaps from 4.9
    // to 5, and with the right edge fixed at 30 the width becomes 25.
    EXPECT_EQ(ResizeByHandle(r, Handle::Left, QPointF(4.9, 99), 2.5), QRectF(5, 10, 25, 10));
    // A grid of 0 means no snapping. With 2.5, 3.76 is 1.504 steps, just past the halfway point,
    // and goes up to 5.
    EXPECT_EQ(Snap(3.76, 0), 3.76);
    EXPECT_EQ(Snap(3.76, 2.5), 5);
}

} // namespace
