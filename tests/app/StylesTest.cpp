// Every text of every style reads well on what is behind it: the palette, the bars' colours and
// the windows that pick colours of their own.
#include "tests/app/AppTestSupport.h"

#include "app/ui/AboutBox.h"
#include "app/ui/Styles.h"
#include "app/ui/main.h"
#include "base/Contrast.h"
#include "msc/ui/MscWidgets.h"
#include "uikit/InfoDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

constexpr double MinFrameContrast = 1.5;

struct TextOn {
    const char *what;
    QColor text, background;
};

void expectLegible(const QString &style, const QList<TextOn> &pairs) {
    for (const TextOn &p : pairs)
        EXPECT_GE(ContrastRatio(p.text.rgb(), p.background.rgb()), LegibleContrast)
            << style.toStdString() << ": " << p.what << " " << p.text.name().toStdString() << " on "
            << p.background.name().toStdString();
}

TEST(VisualStyles, EveryTextColourReadsOnItsBackground) {
    ASSERT_EQ(VisualStyles().size(), 12);
    for (const VisualStyle &style : VisualStyles()) {
        const QPalette p = VisualPalette(style.tag);
        const BarColours bars = VisualBarColours(style.tag);
        const auto c = [&p](QPalette::ColorRole role) { return p.color(role); };
        expectLegible(style.caption,
                      {
                          {"window text on window", c(QPalette::WindowText), c(QPalette::Window)},
                          {"text on base", c(QPalette::Text), c(QPalette::Base)},
                          {"text on alternate rows", c(QPalette::Text), c(QPalette::AlternateBase)},
                          {"button text on button", c(QPalette::ButtonText), c(QPalette::Button)},
                          {"selected text", c(QPalette::HighlightedText), c(QPalette::Highlight)},
                          {"tooltip", c(QPalette::ToolTipText), c(QPalette::ToolTipBase)},
                          {"hint on base", c(QPalette::PlaceholderText), c(QPalette::Base)},
                          {"hint on window", c(QPalette::PlaceholderText), c(QPalette::Window)},
                          {"link on base", c(QPalette::Link), c(QPalette::Base)},
                          {"bar text on the bars' top", bars.text, bars.top},
                          {"bar text on the bars' bottom", bars.text, bars.bottom},
                          {"item under the mouse", bars.hotText, bars.hot},
                          {"pressed tool button", bars.hotText, bars.pressed},
                      });
    }
}

// How far the most visible pixel of an empty widget stands out from what fills it: its frame.
double frameContrast(QWidget &widget, const QColor &fill) {
    widget.resize(widget.sizeHint().expandedTo(QSize(60, 0)));
    const QImage image = widget.grab().toImage();
    double most = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, ContrastRatio(image.pixel(x, y), fill.rgb()));
    return most;
}

// An empty field and a check box without text show their frames in every style, dark ones
// included.
TEST(VisualStyles, FieldsShowTheirFrames) {
    for (const VisualStyle &style : VisualStyles()) {
        ApplyVisualStyle(style.tag);
        const QPalette p = VisualPalette(style.tag);
        QLineEdit field;
        QCheckBox box;
        const double fieldFrame = frameContrast(field, p.color(QPalette::Base));
        const double boxFrame = frameContrast(box, p.color(QPalette::Window));
        EXPECT_GE(fieldFrame, MinFrameContrast) << style.caption.toStdString() << ": field";
        EXPECT_GE(boxFrame, MinFrameContrast) << style.caption.toStdString() << ": check box";
    }
    ApplyVisualStyle(0);
}

class StyledWindows : public ShellTest {
  protected:
    void TearDown() override {
        ApplyVisualStyle(0);
        ShellTest::TearDown();
    }
};

// The windows that choose colours themselves take them from the style: in a dark style the
// about box is no black text on a dark face, nor the maintenance lists and chosen filters light
// text on white or yellow, nor the empty page's subtitle a faint disabled grey.
TEST_F(StyledWindows, OwnColouredWindowsStayLegibleInEveryStyle) {
    for (const VisualStyle &style : VisualStyles()) {
        TForm1 form({});
        form.styleAction(style.tag)->trigger();
        QList<TextOn> shown;
        OnNextModal([&shown](QDialog *dialog) {
            auto *box = qobject_cast<TInfoDlgForm *>(dialog);
            shown.append({"about box", box->lbMessage->palette().color(QPalette::WindowText),
                          box->palette().color(QPalette::Window)});
            box->bt1->click();
        });
        ShowAboutBox();
        ASSERT_EQ(shown.size(), 1) << style.caption.toStdString();

        std::unique_ptr<QTreeWidget> list(MakeMscList({"Задача", "Срок"}, nullptr));
        const QPalette p = list->palette();
        shown.append({"maintenance list", p.color(QPalette::Text), p.color(QPalette::Base)});
        shown.append({"maintenance list's alternate rows", p.color(QPalette::Text),
                      p.color(QPalette::AlternateBase)});
        QLineEdit filter;
        PaintChosen(&filter, true);
        const QPalette chosen = filter.palette();
        shown.append({"chosen filter", chosen.color(QPalette::Text), chosen.color(QPalette::Base)});
        shown.append({"chosen filter box", chosen.color(QPalette::ButtonText),
                      chosen.color(QPalette::Button)});
        for (const QLabel *label : form.pnlNothing->findChildren<QLabel *>()) {
            const QPalette lp = label->palette();
            shown.append({"main window's empty page",
                          lp.color(label->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   label->foregroundRole()),
                          lp.color(QPalette::Window)});
        }
        expectLegible(style.caption, shown);
    }
}

} // namespace
