#include "db/RowGuard.h"

#include <QDateTime>

RowCondition UnchangedCondition(const RowValues &read) {
    RowCondition c;
    for (const auto &[column, value] : read) {
        if (value.isNull()) {
            c.sql += QStringLiteral(" AND %1 IS NULL").arg(column);
        } else if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) {
            c.sql += QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(column);
        } else if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime second = value.toDateTime();
            const QDateTime whole(second.date(), QTime(second.time().hour(), second.time().minute(),
                                                       second.time().second()));
            c.sql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(column);
            c.params << whole << whole.addSecs(1);
        } else {
            c.sql += QStringLiteral(" AND %1 = ?").arg(column);
            c.params << value;
        }
    }
    return c;
}

QString RowConflictText(RowWrite outcome) {
    return outcome == RowWrite::Gone
               ? QStringLiteral("Запись удалена другим пользователем. Изменения не сохранены.")
               : QStringLiteral("Запись изменена другим пользователем. Изменения не сохранены, "
                                "показаны текущие данные.");
}
