/*
 * Turns band and object kinds into the Russian labels the designer shows. BandKindCaption is the
 * base: BandCaption starts from its text and appends whatever the band has filled in. BandKinds
 * supplies a fixed list of kinds to offer. Nothing here changes a band or keeps state apart from
 * that one constant list.
 */
#include "reports/designer/document/BandCaptions.h"

namespace report::design {

const std::vector<BandKind> &BandKinds() {
    // Built on the first call and then shared, so the returned reference stays valid. This order
    // is for offering kinds only; kindRank decides where a new band lands, and there GroupHeader
    // precedes MasterData.
    static const std::vector<BandKind> kinds = {
        BandKind::ReportTitle,  BandKind::PageHeader,   BandKind::MasterHeader,
        BandKind::MasterData,   BandKind::MasterFooter, BandKind::GroupHeader,
        BandKind::GroupFooter,  BandKind::DetailHeader, BandKind::DetailData,
        BandKind::DetailFooter, BandKind::Summary,      BandKind::PageFooter,
    };
    return kinds;
}

QString BandKindCaption(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("Заголовок отчета");
    case BandKind::PageHeader:
        return QStringLiteral("Заголовок страницы");
    case BandKind::PageFooter:
        return QStringLiteral("Подвал страницы");
    case BandKind::MasterHeader:
        return QStringLiteral("Заголовок данных 1 уровня");
    case BandKind::MasterData:
        return QStringLiteral("Данные 1 уровня");
    case BandKind::MasterFooter:
        return QStringLiteral("Подвал данных 1 уровня");
    case BandKind::GroupHeader:
        return QStringLiteral("Заголовок группы");
    case BandKind::GroupFooter:
        return QStringLiteral("Подвал группы");
    case BandKind::DetailHeader:
        return QStringLiteral("Заголовок данных 2 уровня");
    case BandKind::DetailData:
        return QStringLiteral("Данные 2 уровня");
    case BandKind::DetailFooter:
        return QStringLiteral("Подвал данных 2 уровня");
    case BandKind::Summary:
        return QStringLiteral("Итог отчета");
    }
    // Reached only by a value outside the cases above, which gets an empty caption.
    return {};
}

QString BandCaption(const Band &band) {
    // Empty parts leave no separator behind. A MasterData band named Goods with source Stock and
    // no condition reads "Данные 1 уровня: Goods [Stock]".
    QString text = BandKindCaption(band.kind);
    if (!band.name.isEmpty())
        text += QStringLiteral(": ") + band.name;
    if (!band.dataSource.isEmpty())
        text += QStringLiteral(" [%1]").arg(band.dataSource);
    if (!band.condition.isEmpty())
        text += QStringLiteral(" %1").arg(band.condition);
    return text;
}

QString ObjectKindCaption(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("Текст");
    case ObjectKind::Line:
        return QStringLiteral("Линия");
    case ObjectKind::Rectangle:
        return QStringLiteral("Прямоугольник");
    case ObjectKind::Picture:
        return QStringLiteral("Рисунок");
    }
    return {};
}

} // namespace report::design
