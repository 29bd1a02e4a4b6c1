/*
 * Gives several parameter kinds their working part, with no controls involved. SetupKind restores
 * the saved state and takes the tokens the kind knows, GetValue turns the result into text for
 * SQL, and WriteState stores it again. State is read and written under the same pair, the kind's
 * keyword and the parameter's name, so a renamed parameter starts afresh. The procedure button
 * keeps no state: it prepares its call at setup and runs it when pressed.
 */
#include "params/ParamKinds.h"

#include "base/DelphiFormat.h"
#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "db/DataMod.h"
#include "db/TransactionScope.h"
#include "session/Session.h"
#include "sqltext/ExpandSql.h"

// Matching is case-sensitive, so the markers must stand in upper case in the text.
QString ReplaceUserConstants(QString text) {
    text.replace(QLatin1String("@CURIDUSER"), QString::number(session().CurrentUserId));
    text.replace(QLatin1String("@CURUSERNAME"), session().CurrentUserName);
    return text;
}

void EditParam::SetupKind(const IniFile &state) {
    text_ = state.readString(keyword(), name());
    if (const auto t = take(QStringLiteral("LABEL")))
        label_.label = t->text;
}

void EditParam::WriteState(IniFile &state) const { state.writeString(keyword(), name(), text_); }

void DateTimeParam::SetupKind(const IniFile &state) {
    const QDateTime now = QDateTime::currentDateTime();
    // With nothing saved the parameter starts at today, midnight.
    const QDateTime saved =
        state.readDateTime(keyword(), name(), QDateTime(now.date(), QTime(0, 0)));
    date_ = saved.date();
    time_ = saved.time();
    if (const auto t = take(QStringLiteral("LABEL")))
        label_.label = t->text;
    showTime_ = !takeFlag(QStringLiteral("DATE"));
    label_.autoUpdate = takeFlag(QStringLiteral("AUTOUPDATE"));
    if (const auto t = take(QStringLiteral("FORMAT")))
        format_ = t->text;
}

QString DateTimeParam::GetValue() const {
    const QDateTime moment(date_, QTime(0, 0));
    if (!format_)
        return FormatDateTime(QStringLiteral("yyyy.mm.dd"), moment);
    // The format is cut at its first lower-case "h": "yyyy-mm-dd hh:nn" gives the date part
    // "yyyy-mm-dd " and the time part "hh:nn". With the time switched off by DATE the second part
    // is dropped, the space before it stays.
    const qsizetype h = format_->indexOf(u'h');
    const QString dateFormat = h < 0 ? *format_ : format_->left(h);
    if (showTime_ && h >= 0)
        return FormatDateTime(dateFormat, moment) +
               FormatDateTime(format_->mid(h), QDateTime(date_, time_));
    return FormatDateTime(dateFormat, moment);
}

void DateTimeParam::WriteState(IniFile &state) const {
    state.writeDateTime(keyword(), name(), QDateTime(date_, time_));
}

void TestParam::SetupKind(const IniFile &) {
    // Read before the two takes below, since a taken token no longer counts as remaining; the hint
    // thus still shows CAPTION and XY.
    hint_ = remainingTokens();
    if (const auto t = take(QStringLiteral("CAPTION")))
        caption_ = t->text;
    xy_ = takeFlag(QStringLiteral("XY"));
}

// Modules 3 and 7 give "3,7"; a user without modules gives "-1", so the SQL text still receives a
// number.
QString ViewModulesListParam::GetValue() const {
    const QList<int> &modules = session().UserModules;
    if (modules.isEmpty())
        return QStringLiteral("-1");
    QStringList ids;
    for (int idm : modules)
        ids << QString::number(idm);
    return ids.join(u',');
}

void UpdateParam::SetupKind(const IniFile &state) {
    // The interval is in milliseconds and 0, the default without saved state, means off; the hint
    // divides by 1000.
    setInterval(state.readInteger(keyword(), name(), 0));
}

void UpdateParam::WriteState(IniFile &state) const {
    state.writeInteger(keyword(), name(), interval_);
}

QString UpdateParam::hint() const {
    const QString head = QStringLiteral("Автоматическое обновление ");
    if (interval_ == 0)
        return head + QStringLiteral("отключено");
    return head + QStringLiteral("включено (%1 сек.)").arg(interval_ / 1000);
}

void SqlProcButtonParam::SetupKind(const IniFile &) {
    // User constants are filled in once, here; the panel's values are expanded afresh at each
    // press.
    if (const auto t = take(QStringLiteral("PROC")))
        call_ = ReplaceUserConstants(t->text);
}

// Takes the first row of the result as the answer: column 0 is a code, column 1, if there is one,
// a message. A negative code shows the message as an error, a positive one as information, and 0
// or no row shows nothing. The dialogs open after the transaction scope has ended, so a waiting
// user does not hold it open.
void SqlProcButtonParam::Press(const QList<QPair<QString, QString>> &panelValues) const {
    const QString sql = QStringLiteral("SELECT * FROM ") + ExpandSqlText(panelValues, call_);
    fb::Statement &q = dm().Query;
    int code = 0;
    QString message;
    try {
        fb::TransactionScope scope(q.transaction());
        q.prepare(sql);
        q.execute();
        if (q.fetch()) {
            code = q.value(0).toInt();
            message = q.columnCount() > 1 ? q.value(1).toString() : QString();
        }
        q.close();
        scope.commit();
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("SQL ERROR: ") + sql + u'\n' + QStringLiteral("MESSAGE: ") +
                       e.text());
        return;
    }
    if (code < 0)
        Dialogs::error(message);
    else if (code > 0)
        Dialogs::info(message);
}
