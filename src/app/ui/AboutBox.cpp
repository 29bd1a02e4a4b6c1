/*
 * Fills one message text with the product title, version and web address, the last two fixed at
 * build time, and shows it in the application palette's button colours.
 */
#include "app/ui/AboutBox.h"

#include "app/globals.h"
#include "uikit/InfoDlg.h"

#include <QApplication>
#include <QPalette>

void ShowAboutBox() {
    const QString text = QStringLiteral("%1\n\nВерсия %2\n\n%3")
                             .arg(ProductTitle(), QStringLiteral(GRAVOLT_VERSION),
                                  QStringLiteral(GRAVOLT_WEB_ADDRESS));
    ShowInfoDialog(text, QStringLiteral("О программе"), QStringLiteral("Закрыть"), QString(),
                   QString(), QApplication::palette().color(QPalette::Button),
                   QApplication::palette().color(QPalette::ButtonText));
}
