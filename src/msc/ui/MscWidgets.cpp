/*
 * Shared helpers for building pages: list and button factories, the yellow marking of an active
 * filter, and a prompt that repeats until a name is accepted. Wherever a background colour is
 * fixed here, the text colour is derived from it through textOn, so that a dark application style
 * does not put light text on a light field.
 */
#include "msc/ui/MscWidgets.h"

#include "base/Contrast.h"
#include "base/Dialogs.h"
#include "uikit/ListColumns.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The style's text, in a shade that reads on a background the mode fixes whatever the style.
QColor textOn(const QColor &background) {
    const QColor text = QApplication::palette().color(QPalette::Text);
    return QColor::fromRgb(LegibleVariant(text.rgb(), background.rgb()));
}

} // namespace

QTreeWidget *MakeMscList(const QStringList &headers, QWidget *parent) {
    auto *list = new QTreeWidget(parent);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    const QColor evenRows(0xF6, 0xF6, 0xF6);
    QPalette p = list->palette();
    p.setColor(QPalette::Base, evenRows);
    p.setColor(QPalette::AlternateBase, Qt::white);
    p.setColor(QPalette::Text, textOn(evenRows)); // the darker of the two
    list->setPalette(p);
    // Lists with the same headers in the same order pass the same string here; headers A and B
    // give "A/B".
    ListColumns::attach(list, headers.join(QLatin1Char('/')));
    return list;
}

void PaintChosen(QWidget *widget, bool chosen) {
    // The colours are taken from the application's palette, because the widget's own may still
    // hold the yellow of an earlier call.
    const QPalette style = QApplication::palette();
    const QColor face = chosen ? QColor(Qt::yellow) : style.color(QPalette::Base);
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, face);
    // Both the Base and the Button roles are set, so the same call works for entry fields and for
    // controls drawn as buttons.
    p.setColor(QPalette::Button, chosen ? face : style.color(QPalette::Button));
    p.setColor(QPalette::Text, chosen ? textOn(face) : style.color(QPalette::Text));
    p.setColor(QPalette::ButtonText, chosen ? textOn(face) : style.color(QPalette::ButtonText));
    widget->setPalette(p);
}

QPushButton *MscButton(const char *caption, QWidget *parent, const QString &hint) {
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setToolTip(hint);
    return b;
}

QString Quoted(const QString &text) { return u'"' + text + u'"'; }

std::optional<QString> AskFreeName(const QString &caption, const QString &prompt,
                                   const QString &preset, int maxLength, const QString &clash,
                                   const std::function<bool(const QString &)> &free) {
    QString value = preset;
    for (;;) {
        const std::optional<QString> typed =
            Dialogs::instance().input(caption, prompt, value, maxLength);
        if (!typed)
            return std::nullopt;
        // A refused name becomes the preset of the next prompt, so the user corrects it instead of
        // typing it again.
        value = *typed;
        // The text goes to the check exactly as typed. An empty name is not refused here; that is
        // up to the check.
        if (free(value))
            return value;
        Dialogs::error(clash);
    }
}
