#include "input/InputModules.h"

#include "db/schema/Rights.h"
#include "input/StatPeriods.h"
#include "shifts/ShortStatements.h"

QList<InputModule> LoadInputModules(fb::Database &db, int idUser) {
    QList<InputModule> modules;
    const auto rows = ReadRows(db,
                               QStringLiteral("SELECT M.IDM, M.DESCR FROM MODULES M, USERMDL U "
                                              "WHERE M.IDM=U.IDM AND U.INPENABLE=1 AND U.IDUSER=?"),
                               {idUser});
    for (const QVariantList &row : rows)
        modules << InputModule{row.value(0).toInt(), row.value(1).toString()};
    return modules;
}

QList<InputShift> LoadModuleShifts(fb::Database &db, int idm) {
    QList<InputShift> shifts;
    const auto rows =
        ReadRows(db,
                 QStringLiteral("SELECT S.SMENANUM, S.NAME, S.TIMEBEG, S.TIMEEND FROM SMENAS S, "
                                "MODULES M WHERE S.IDSL=M.IDSL AND M.IDM=? ORDER BY SMENANUM"),
                 {idm});
    for (const QVariantList &row : rows)
        shifts << InputShift{row.value(0).toInt(), row.value(1).toString(), row.value(2).toInt(),
                             row.value(3).toInt()};
    return shifts;
}

InputGrant CheckInputGrant(fb::Database &db, const QString &userName, int idm) {
    const QVariantList user =
        ReadFirstRow(db, QStringLiteral("SELECT IDUSER FROM USERS WHERE NAME=?"), {userName});
    if (user.isEmpty())
        return {0, QStringLiteral("Пользователь \"%1\" не найден").arg(userName)};
    const int idUser = user.value(0).toInt();
    const QVariantList right = ReadFirstRow(
        db, QStringLiteral("SELECT COUNT(*) FROM USERPREV WHERE IDUSER=? AND IDPREV=?"),
        {idUser, int(Right::ManualInput)});
    if (right.value(0).toLongLong() == 0)
        return {
            idUser,
            QStringLiteral("У пользователя \"%1\" нет права на ручной ввод данных").arg(userName)};
    const QVariantList granted = ReadFirstRow(
        db, QStringLiteral("SELECT COUNT(*) FROM USERMDL WHERE IDUSER=? AND IDM=? AND INPENABLE=1"),
        {idUser, idm});
    if (granted.value(0).toLongLong() == 0)
        return {idUser, QStringLiteral("Модуль %1 не открыт пользователю \"%2\" для ручного ввода")
                            .arg(idm)
                            .arg(userName)};
    return {idUser, {}};
}

ShiftTotalAs ShiftTotalEntryAs(fb::Database &db, const QString &userName, int idm,
                               const QDate &date, int shiftNumber, const QString &kgText,
                               const QString &countText) {
    const InputGrant grant = CheckInputGrant(db, userName, idm);
    if (!grant.refusal.isEmpty())
        return {grant.refusal, {}};
    for (const InputShift &shift : LoadModuleShifts(db, idm)) {
        if (shift.number == shiftNumber)
            return {{},
                    {idm, date, shift, kgText, countText, grant.idUser,
                     ShownTotal{ReadShiftTotal(db, idm, ShiftPeriod(date, shiftNumber))}}};
    }
    return {QStringLiteral("У модуля %1 нет смены %2").arg(idm).arg(shiftNumber), {}};
}
