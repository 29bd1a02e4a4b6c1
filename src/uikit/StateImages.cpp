/*
 * Turns an image value or its number into an icon loaded from the program's SVG resources, with an
 * empty icon for values that have none.
 */
#include "uikit/StateImages.h"

#include <QHash>
#include <QString>

QIcon StateIcon(StateImage image) {
    static const QHash<StateImage, QString> files = {
        {StateImage::Report, QStringLiteral("report")},
        {StateImage::Trend, QStringLiteral("trend")},
        {StateImage::NotGranted, QStringLiteral("notgranted")},
        {StateImage::Granted, QStringLiteral("granted")},
        {StateImage::Right, QStringLiteral("right")},
        {StateImage::Module, QStringLiteral("module")},
    };
    const auto it = files.constFind(image);
    return it == files.constEnd() ? QIcon()
                                  : QIcon(QStringLiteral(":/uikit/icons/%1.svg").arg(*it));
}

QIcon StateIcon(int number) {
    // The check relies on the values running without gaps from Report to Module: 1 to 6 pass, 0
    // and 7 give an empty icon.
    if (number < static_cast<int>(StateImage::Report) ||
        number > static_cast<int>(StateImage::Module))
        return {};
    return StateIcon(static_cast<StateImage>(number));
}
