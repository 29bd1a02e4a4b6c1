#pragma once

#include "params/ParamLogic.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>

#include <memory>
#include <vector>

// The logic of every parameter kind (the trend navigator lives with the trend chart).

// Any keyword no named kind takes.
class UnknownParam : public ParamLogic {
  public:
    UnknownParam() : ParamLogic(QString()) {}
};

// An invisible panel; does nothing.
class CommandsParam : public ParamLogic {
  public:
    CommandsParam() : ParamLogic(QStringLiteral("COMMANDS")) {}
};

// A list to choose one entry from; the chosen index is the saved state. Entries past the
// values read (an error entry) count as no choice.
class ChoiceParam : public ParamLogic {
  public:
    using ParamLogic::ParamLogic;

    const QStringList &items() const { return items_; }
    int index() const { return index_; }
    // Outside the list: no entry chosen.
    void setIndex(int index) { index_ = index >= 0 && index < items_.size() ? index : -1; }
    const LabelTokens &labelTokens() const { return label_; }

  protected:
    void restoreIndex(const IniFile &state);
    void takeLabelTokens();
    void WriteState(IniFile &state) const override;

    QStringList items_;
    int index_ = -1;
    LabelTokens label_;
};

// CMB_MODULE: the modules the current user may see; the value is the chosen IDM, "0" for none.
class ModuleParam : public ChoiceParam {
  public:
    ModuleParam() : ChoiceParam(QStringLiteral("CMB_MODULE")) {}
    QString GetValue() const override;

  protected:
    void SetupKind(const IniFile &state) override;

  private:
    QList<int> ids_;
};

// COMBOBOX: fixed items from ADD tokens; the value is the chosen index, "-1" for none.
class ComboboxParam : public ChoiceParam {
  public:
    ComboboxParam() : ChoiceParam(QStringLiteral("COMBOBOX")) {}
    QString GetValue() const override { return QString::number(index_); }

  protected:
    void SetupKind(const IniFile &state) override;
};

// SQL_COMBOBOX: entries read by a query (text, value); the value per the RESULT token.
class SqlComboboxParam : public ChoiceParam {
  public:
    SqlComboboxParam() : ChoiceParam(QStringLiteral("SQL_COMBOBOX")) {}
    QString GetValue() const override;
    const QString &sql() const { return sql_; }

  protected:
    void SetupKind(const IniFile &state) override;

  private:
    QString result_ = QStringLiteral("ID");
    QString sql_;
    QStringList values_;
};

// EDIT: a line of text, kept as typed.
class EditParam : public ParamLogic {
  public:
    EditParam() : ParamLogic(QStringLiteral("EDIT")) {}
    QString GetValue() const override { return text_; }
    void setText(const QString &text) { text_ = text; }
    const QString &text() const { return text_; }
    const LabelTokens &labelTokens() const { return label_; }

  protected:
    void SetupKind(const IniFile &state) override;
    void WriteState(IniFile &state) const override;

  private:
    QString text_;
    LabelTokens label_;
};

// DATETIME: a date and a time of day; the value formatted by FORMAT.
class DateTimeParam : public ParamLogic {
  public:
    DateTimeParam() : ParamLogic(QStringLiteral("DATETIME")) {}
    QString GetValue() const override;

    QDate date() const { return date_; }
    QTime time() const { return time_; }
    void setDate(const QDate &date) { date_ = date; }
    void setTime(const QTime &time) { time_ = time; }
    bool showTime() const { return showTime_; }
    const LabelTokens &labelTokens() const { return label_; }

  protected:
    void SetupKind(const IniFile &state) override;
    void WriteState(IniFile &state) const override;

  private:
    QDate date_;
    QTime time_{0, 0};
    bool showTime_ = true;
    std::optional<QString> format_;
    LabelTokens label_;
};

// TEST: a button whose hint is the token text left after the general tokens.
class TestParam : public ParamLogic {
  public:
    TestParam() : ParamLogic(QStringLiteral("TEST")) {}
    QString GetValue() const override { return QStringLiteral("test"); }
    const QString &hint() const { return hint_; }
    const QString &caption() const { return caption_; }
    bool xy() const { return xy_; }

  protected:
    void SetupKind(const IniFile &state) override;

  private:
    QString hint_;
    QString caption_ = QStringLiteral("Test");
    bool xy_ = false;
};

// VIEWMODULESLIST: the user's module ids joined by ",", "-1" when there are none.
class ViewModulesListParam : public ParamLogic {
  public:
    ViewModulesListParam() : ParamLogic(QStringLiteral("VIEWMODULESLIST")) {}
    QString GetValue() const override;
};

// UPDATE: the interval of the auto-refresh timer in milliseconds; 0 is off.
class UpdateParam : public ParamLogic {
  public:
    UpdateParam() : ParamLogic(QStringLiteral("UPDATE")) {}
    QString GetValue() const override { return QString::number(interval_); }
    int interval() const { return interval_; }
    void setInterval(int ms) { interval_ = ms < 0 ? 0 : ms; }
    QString hint() const;

  protected:
    void SetupKind(const IniFile &state) override;
    void WriteState(IniFile &state) const override;

  private:
    int interval_ = 0;
};

// SQL_PROC_BUTTON: runs a stored procedure with the panel's values.
class SqlProcButtonParam : public ParamLogic {
  public:
    SqlProcButtonParam() : ParamLogic(QStringLiteral("SQL_PROC_BUTTON")) {}
    const QString &call() const { return call_; }
    // Runs "SELECT * FROM " + the expanded call: a code below 0 shows the message as an error
    // box, above 0 as an information box; a failed statement shows the statement and the error.
    void Press(const QList<QPair<QString, QString>> &panelValues) const;

  protected:
    void SetupKind(const IniFile &state) override;

  private:
    QString call_;
};

// "@CURIDUSER" and "@CURUSERNAME" replaced by the current user's id and name.
QString ReplaceUserConstants(QString text);

// The named kinds in registration order, with the description the parameter dialog shows.
struct ParamKindInfo {
    QString keyword;
    QString description;
};
const std::vector<ParamKindInfo> &ParamKindList();
// The kind's logic for an upper-cased keyword; the fallback kind for any keyword no named
// kind takes (TREND_NAVIGATOR is the trend chart's own).
std::unique_ptr<ParamLogic> CreateParamLogic(const QString &keyword);
