/*
 * Turns one row of a colour table into the look of the whole application. A style number selects
 * the row, from which a palette, the bar colours and a style sheet for the menu, tool and status
 * bars are derived. Controls are drawn by Fusion through a proxy that can replace the outline
 * colour, which is needed on dark windows. ApplyVisualStyle puts these parts together, while
 * VisualPalette and VisualBarColours give out the same colours without changing the application.
 */
#include "app/ui/Styles.h"

#include "base/Contrast.h"

#include <QApplication>
#include <QColor>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// What tells the styles apart: the gradient of the bars (menu, tool and status bars), the face
// of windows and controls, and the colours of hot and selected items.
struct StyleColors {
    // The search key of the row, not its position: tag 8 is absent, so tag 9 stands at index 8.
    int tag;
    // Converted with fromLatin1, so it has to stay within Latin-1.
    const char *caption;
    const char *barTop, *barBottom, *barBorder;
    const char *window, *base, *alternateBase, *text, *button;
    const char *highlight, *highlightedText; // selected rows and items
    const char *hot, *hotBorder, *hotText;   // tool buttons and menu items under the mouse
};

// clang-format off
const StyleColors Table[] = {
    {0, "Office2003 Blue", "#dbe9fd", "#8fb2e8", "#6591cd", "#e3efff", "#ffffff", "#f1f6fe",
     "#1b2a41", "#e8f0fc", "#316ac5", "#ffffff", "#ffd68c", "#000080", "#000000"},
    {1, "Office2003 Silver", "#f6f6f9", "#c2c2d4", "#9191ad", "#eeeef4", "#ffffff", "#f5f5f9",
     "#202030", "#f0f0f5", "#6e6e96", "#ffffff", "#ffd68c", "#4b4b6f", "#000000"},
    {2, "Office2003 Olive", "#f4f7de", "#b7c791", "#8ca065", "#eff2de", "#ffffff", "#f6f8ec",
     "#29301a", "#eef2dd", "#5a7030", "#ffffff", "#ffd68c", "#3f5d23", "#000000"},
    {3, "Office2003 Classic", "#f7f6f3", "#d6d3cb", "#a6a295", "#d4d0c8", "#ffffff", "#f3f2ee",
     "#000000", "#dcd8d0", "#0a246a", "#ffffff", "#b6bdd2", "#0a246a", "#000000"},
    {4, "Office2007 Luna", "#e4efff", "#aecdf5", "#8db2e3", "#dfe9f5", "#ffffff", "#eef4fb",
     "#15428b", "#eaf1fb", "#3070c8", "#ffffff", "#ffe394", "#d9ae5c", "#15428b"},
    {5, "Office2007 Obsidian", "#6b6b6b", "#3a3a3a", "#232323", "#4a4a4a", "#2f2f2f", "#383838",
     "#f0f0f0", "#555555", "#e8a33d", "#1b1b1b", "#f2c76a", "#c48a24", "#1b1b1b"},
    {6, "WindowsXP", "#fefefd", "#e2ded0", "#b8b39e", "#ece9d8", "#ffffff", "#f7f6f0",
     "#000000", "#f3f2ea", "#316ac5", "#ffffff", "#c1d2ee", "#316ac5", "#000000"},
    {7, "Whidbey", "#fbfbfa", "#e2e0d6", "#c0beb2", "#f5f4ee", "#ffffff", "#f8f7f3",
     "#1e1e1e", "#f3f2ec", "#4a6eaa", "#ffffff", "#c1d2ee", "#316ac5", "#000000"},
    {9, "Office2007 Silver", "#f5f6f8", "#cbd0d9", "#a3a9b4", "#eceff3", "#ffffff", "#f5f6f8",
     "#2c2c2c", "#f0f2f5", "#5f6e86", "#ffffff", "#ffe394", "#d9ae5c", "#2c2c2c"},
    {10, "Windows Vista", "#f7fafd", "#c9dbef", "#8da9c9", "#eef3fa", "#ffffff", "#f3f7fc",
     "#0b1e36", "#eef3f9", "#1a73d9", "#ffffff", "#d5ebfc", "#7eb4ea", "#000000"},
    {11, "Windows7", "#fbfcfe", "#dce7f5", "#a5bbd8", "#f0f0f0", "#ffffff", "#f6f8fb",
     "#1e1e1e", "#f2f4f7", "#1a73d9", "#ffffff", "#dcebfc", "#7da2ce", "#000000"},
    {12, "Terminal", "#0c0c0c", "#000000", "#00c853", "#000000", "#000000", "#0b140e",
     "#39ff7a", "#0e1a12", "#00e060", "#000000", "#00e060", "#39ff7a", "#000000"},
};
// clang-format on

const StyleColors &colorsOf(int styleNumber) {
    // Searches by tag because the tags have a gap: 9 finds "Office2007 Silver", while 8 or -1
    // matches nothing and gets the first row.
    for (const StyleColors &c : Table)
        if (c.tag == styleNumber)
            return c;
    return Table[0];
}

// HSL lightness runs from 0 to 255. Window #4a4a4a gives 74 and counts as dark, #d4d0c8 gives 206
// and does not.
bool isDark(const QColor &colour) { return colour.lightness() < 128; }

// The faintest blend of text towards base that still stands out from base and window by
// contrast: hints and secondary texts (shown on both), and frames.
QColor muted(const QColor &text, const QColor &base, const QColor &window,
             double contrast = LegibleContrast) {
    // Both backgrounds must pass, since the same colour may be drawn on either of them.
    const auto standsOut = [&](const QColor &c) {
        return ContrastRatio(c.rgb(), base.rgb()) >= contrast &&
               ContrastRatio(c.rgb(), window.rgb()) >= contrast;
    };
    // Tries blends of 10 to 90 percent and keeps the last one that passes before the first
    // failure. If 40 passes and 50 fails, the 40 percent blend is returned; if 10 already fails,
    // text comes back unchanged.
    QColor best = text;
    for (int percent = 10; percent < 100; percent += 10) {
        const QColor blend = QColor::fromRgb(BlendColour(text.rgb(), base.rgb(), percent));
        if (!standsOut(blend))
            break;
        best = blend;
    }
    return best;
}

// Fusion outlines fields, check boxes, spin and combo boxes a shade darker than the window, which
// a dark window swallows: there they are drawn as on a window that shade lighter than a frame
// colour that stands out.
class OutlinedFusion : public QProxyStyle {
  public:
    // The proxy takes ownership of the Fusion style created here.
    OutlinedFusion() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // An invalid colour leaves Fusion's own outline.
    void setFrame(const QColor &frame) {
        // Fusion darkens the window colour for its outline, so the frame is lightened beforehand
        // to land near the wanted colour: a brightness of 100 becomes 140, and 140 / 1.4 is 100
        // again.
        outlineWindow_ = frame.isValid() ? frame.lighter(140) : frame;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override {
        // The qualified call goes straight to the base class; an unqualified one would come back
        // to this override and recurse without end.
        const auto draw = [&](const QStyleOption *o) {
            QProxyStyle::drawPrimitive(element, o, painter, widget);
        };
        // drawOutlined returns true once it has painted, so the plain drawing below runs only for
        // other elements or when no outline is set.
        const bool outlined =
            ((element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton) &&
             drawOutlined<QStyleOptionButton>(option, draw)) ||
            (element == PE_FrameLineEdit && drawOutlined<QStyleOptionFrame>(option, draw));
        if (!outlined)
            draw(option);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override {
        const auto draw = [&](const QStyleOption *o) {
            // The cast holds because draw receives either the original complex option or a copy of
            // a spin box or combo box option, and both types derive from QStyleOptionComplex.
            QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex *>(o),
                                            painter, widget);
        };
        const bool outlined =
            (control == CC_SpinBox && drawOutlined<QStyleOptionSpinBox>(option, draw)) ||
            (control == CC_ComboBox && drawOutlined<QStyleOptionComboBox>(option, draw));
        if (!outlined)
            draw(option);
    }

  private:
    // Draws with a copy of the option whose window colour is replaced, leaving the caller's option
    // untouched. Returns false without painting when no outline colour is set or the option is not
    // of type Option, and the caller must then draw it itself.
    template <typename Option, typename Draw>
    bool drawOutlined(const QStyleOption *option, const Draw &draw) const {
        const auto *typed = qstyleoption_cast<const Option *>(option);
        if (!outlineWindow_.isValid() || !typed)
            return false;
        Option copy(*typed);
        copy.palette.setColor(QPalette::Window, outlineWindow_);
        draw(&copy);
        return true;
    }

    // Invalid until setFrame gets a valid colour, which means Fusion's own outline.
    QColor outlineWindow_;
};

QPalette paletteOf(const StyleColors &c) {
    const QColor text(c.text), window(c.window), base(c.base);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(c.alternateBase));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(c.button));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(Qt::red));
    p.setColor(QPalette::Highlight, QColor(c.highlight));
    p.setColor(QPalette::HighlightedText, QColor(c.highlightedText));
    p.setColor(QPalette::ToolTipBase, QColor(c.hot));
    p.setColor(QPalette::ToolTipText, QColor(c.hotText));
    p.setColor(QPalette::PlaceholderText, muted(text, base, window));
    p.setColor(QPalette::Link, QColor(c.highlight));
    p.setColor(QPalette::Light, window.lighter(150));
    p.setColor(QPalette::Midlight, window.lighter(115));
    p.setColor(QPalette::Mid, window.darker(130));
    p.setColor(QPalette::Dark, window.darker(160));
    p.setColor(QPalette::Shadow, window.darker(300));
    // Disabled text on a dark window is the normal text darkened: #f0f0f0 has brightness 240, and
    // 240 / 1.6 gives 150, about #969696. Light windows use the bar border colour instead.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role,
                   isDark(window) ? text.darker(160) : QColor(c.barBorder));
    return p;
}

BarColours barColoursOf(const StyleColors &c) {
    // The values follow the field order of BarColours; all are QColor, so a swapped pair would
    // still compile. Text on a dark bar is a fixed light grey: style 12 has a black bar bottom and
    // gets #f0f0f0 there, not its green text colour.
    const QColor bottom(c.barBottom);
    return {QColor(c.barTop),    bottom,
            QColor(c.barBorder), isDark(bottom) ? QColor(0xf0, 0xf0, 0xf0) : QColor(c.text),
            QColor(c.hot),       QColor(c.hotBorder),
            QColor(c.hotText),   QColor(c.hot).darker(112)};
}

QString styleSheetOf(const StyleColors &c) {
    const BarColours b = barColoursOf(c);
    const QString bars = QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
                                        "stop:1 %2)")
                             .arg(b.top.name(), b.bottom.name());
    // The arguments at the end fill %1 to %7 in order: gradient, text, border, hot, hot text, hot
    // border, pressed. A new marker needs its argument at the same place in that list. popupMode 1
    // is a button with a separate menu arrow, and its 13px of right padding leaves room for the
    // 12px arrow part.
    return QStringLiteral(R"(
QMenuBar { background: %1; color: %2; border-bottom: 1px solid %3; }
QMenuBar::item { background: transparent; padding: 3px 9px; border: 1px solid transparent; }
QMenuBar::item:selected, QMenuBar::item:pressed { background: %4; color: %5; border-color: %6; }
QToolBar { background: %1; border: 1px solid %3; border-radius: 3px; spacing: 2px; padding: 2px; }
QToolBar::separator { background: %3; width: 1px; margin: 4px 3px; }
QToolBar QToolButton { color: %2; border: 1px solid transparent; border-radius: 3px; padding: 2px; }
QToolBar QToolButton:hover { background: %4; color: %5; border-color: %6; }
QToolBar QToolButton:checked, QToolBar QToolButton:pressed { background: %7; color: %5; border-color: %6; }
QToolBar QToolButton[popupMode="1"] { padding-right: 13px; }
QToolBar QToolButton::menu-button { background: transparent; border: none; width: 12px; }
QToolBar QToolButton::menu-button:hover { border-left: 1px solid %6; }
QStatusBar { background: %1; color: %2; border-top: 1px solid %3; }
QStatusBar::item { border: none; }
QStatusBar QLabel { color: %2; padding: 0 4px; }
QMainWindow::separator { background: %3; width: 1px; height: 1px; }
)")
        .arg(bars, b.text.name(), b.border.name(), b.hot.name(), b.hotText.name(),
             b.hotBorder.name(), b.pressed.name());
}

} // namespace

// Built from the table on the first call and kept, so the returned reference stays valid and the
// menu order is the table order.
const QList<VisualStyle> &VisualStyles() {
    static const QList<VisualStyle> styles = [] {
        QList<VisualStyle> list;
        for (const StyleColors &c : Table)
            list.append({c.tag, QString::fromLatin1(c.caption)});
        return list;
    }();
    return styles;
}

QPalette VisualPalette(int styleNumber) { return paletteOf(colorsOf(styleNumber)); }

BarColours VisualBarColours(int styleNumber) { return barColoursOf(colorsOf(styleNumber)); }

void ApplyVisualStyle(int styleNumber) {
    auto *fusion = dynamic_cast<OutlinedFusion *>(QApplication::style());
    // A new proxy is made only when the current application style is not one already; setStyle
    // takes ownership of it.
    if (!fusion) {
        fusion = new OutlinedFusion;
        QApplication::setStyle(fusion);
    }
    const StyleColors &c = colorsOf(styleNumber);
    const QColor window(c.window), base(c.base);
    // Only a dark window gets a frame colour, with a contrast of at least 3.0 asked of each blend.
    // The invalid colour for light windows also clears a frame set earlier on this object.
    // setFrame repaints nothing itself, so it comes before the palette and style sheet, whose
    // change redraws the widgets.
    fusion->setFrame(isDark(window) ? muted(QColor(c.text), base, window, 3.0) : QColor());
    QApplication::setPalette(paletteOf(c));
    qApp->setStyleSheet(styleSheetOf(c));
}
