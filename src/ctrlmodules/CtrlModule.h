#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TDataClient;

// Where a control-module object finds the data client: the process-wide one in the program, a
// client of their own in tests. May give nullptr.
using DataClientSource = std::function<TDataClient *()>;

// One controller of the plant, watched and commanded through the data client by tag names built
// from the module name. Indices are -1 for tags the server does not list; reads of such tags give
// the kind's default and commands to them are not sent.
class TCtrlModuleBase {
  public:
    virtual ~TCtrlModuleBase() = default;
    TCtrlModuleBase(const TCtrlModuleBase &) = delete;
    TCtrlModuleBase &operator=(const TCtrlModuleBase &) = delete;

    QString Name;     // MODULES.NAME
    int Scale = 1000; // divisor of the weights shown

    virtual QString TypeName() const = 0;
    virtual QString TypeCaption() const = 0;
    // Looks every tag of the kind up by name; all -1 without a data client.
    virtual void LookupTags();
    // Looks the tags up again when the client's tag list was replaced since (a reconnection,
    // a list that came after the lookup).
    void EnsureTags();
    // The server's link to the controller: its error flag is 0 (false when the flag is missing).
    bool LinkOk() const;
    virtual int32_t Weight1() const = 0;
    virtual int32_t Weight2() const { return 0; }
    virtual int32_t Output() const { return -1; }
    virtual bool HasOutputLimit() const { return false; }
    virtual int32_t OutputLimit() const { return 0; }
    virtual void SetOutputLimit(int32_t) {}
    virtual QString StateText() const = 0;
    virtual void CmdStart() = 0;
    virtual void CmdStop() = 0;
    virtual bool HasTask() const { return false; }
    virtual bool TaskActive() const { return false; }
    virtual void SetTask(int32_t) {}
    virtual int32_t TaskRemaining() const { return 0; }
    virtual int32_t TaskCounter() const { return 0; }
    virtual int32_t TaskRequired() const { return 0; }
    virtual int32_t TaskDone() const { return 0; }
    virtual void Refresh() {}

    // The local time at which a value of the module was last seen to change (invalid before the
    // first value); updated by NoteValues on every refresh of the view.
    void NoteValues(const QDateTime &now);
    const QDateTime &LastValueTime() const { return lastValueTime_; }

  protected:
    TCtrlModuleBase(int scale, DataClientSource source);

    // The tags of the kind: name suffix and the index it is looked up into.
    using TagSlots = std::vector<std::pair<const char *, int *>>;
    virtual TagSlots Tags() = 0;
    virtual QString TagPrefix() const { return Name; }

    // The client when there is one and it is active.
    TDataClient *ActiveClient() const;
    int32_t Read(int index, int32_t missing) const;
    // (High × 65536 + Low) as a signed 32-bit value; missing when either half is missing.
    int32_t ReadHalves(int high, int low, int32_t missing) const;
    // The error code as text, "?" when missing.
    QString ReadText(int index) const;
    void Write(int index, int32_t value);

    int errorFlag_ = -1;

  private:
    DataClientSource source_;
    int listVersion_ = -1; // of the client's list at the last lookup
    QString lastValues_;
    QDateTime lastValueTime_;
};

// State table A: 0 "Стоп", 1 "Работа", 2 "Авария. Код - " + the error code; else "?".
QString StateTextA(bool hasState, int32_t state, const QString &errorCode);
// State table B of the Vantor.DozKkorm controllers.
QString StateTextB(bool hasState, int32_t state, bool hasErrorCode, const QString &errorCode);

class TCtrlModuleVantor : public TCtrlModuleBase {
  public:
    explicit TCtrlModuleVantor(DataClientSource source);
    static QString KindName() { return QStringLiteral("Vantor"); }
    QString TypeName() const override { return KindName(); }
    QString TypeCaption() const override { return QStringLiteral("Vantor 149"); }
    int32_t Weight1() const override;
    int32_t Output() const override { return Read(outputKg_, -1); }
    bool HasOutputLimit() const override { return outputLimit_ >= 0; }
    int32_t OutputLimit() const override { return Read(outputLimit_, 0); }
    void SetOutputLimit(int32_t value) override;
    QString StateText() const override;
    void CmdStart() override { Write(setCmd_, 1); }
    void CmdStop() override { Write(setCmd_, 2); }
    bool HasTask() const override { return true; }
    bool TaskActive() const override { return taskOn_; }
    void SetTask(int32_t value) override;
    int32_t TaskRemaining() const override;
    int32_t TaskCounter() const override { return counter_; }
    int32_t TaskRequired() const override { return required_; }
    int32_t TaskDone() const override;
    // Takes the counter and ends a reached task with Stop, again on every refresh until the
    // task is switched off.
    void Refresh() override;
    // Every tag the task needs is known; looks the tags up once more when not.
    bool TagsComplete();

  protected:
    TagSlots Tags() override;

  private:
    int curHigh_ = -1, curLow_ = -1, setCmd_ = -1, state_ = -1, errorCode_ = -1;
    int sumHigh_ = -1, sumLow_ = -1, outputKg_ = -1, outputLimit_ = -1;
    int32_t counter_ = 0, startCounter_ = 0, required_ = 0;
    bool taskOn_ = false;
};

class TCtrlModuleVantorDozKkorm : public TCtrlModuleBase {
  public:
    explicit TCtrlModuleVantorDozKkorm(DataClientSource source);
    static QString KindName() { return QStringLiteral("Vantor.DozKkorm"); }
    QString TypeName() const override { return KindName(); }
    QString TypeCaption() const override { return QStringLiteral("Vantor Дозатор Комбикормовый"); }
    int32_t Weight1() const override { return Read(curWeight_, 0); }
    QString StateText() const override;
    void CmdStart() override {}
    void CmdStop() override {}

  protected:
    TagSlots Tags() override;
    // The name without a last all-digit field (the controller's bunker number).
    QString TagPrefix() const override;

  private:
    int curWeight_ = -1, state_ = -1, errorCode_ = -1;
};

class TCtrlModuleDozKRT : public TCtrlModuleBase {
  public:
    explicit TCtrlModuleDozKRT(DataClientSource source);
    static QString KindName() { return QStringLiteral("DozKRT"); }
    QString TypeName() const override { return KindName(); }
    QString TypeCaption() const override { return QStringLiteral("Дозатор"); }
    // Cuts Name at its first point, then looks the tags up.
    void LookupTags() override;
    int32_t Weight1() const override { return ReadHalves(net1High_, net1Low_, 0); }
    int32_t Weight2() const override { return ReadHalves(net2High_, net2Low_, 0); }
    QString StateText() const override;
    void CmdStart() override { Write(cmd_, 1); }
    void CmdStop() override { Write(cmd_, 2); }

  protected:
    TagSlots Tags() override;

  private:
    int net1High_ = -1, net1Low_ = -1, net2High_ = -1, net2Low_ = -1, cmd_ = -1, state_ = -1,
        errorCode_ = -1;
};

class TCtrlModuleStandard : public TCtrlModuleBase {
  public:
    explicit TCtrlModuleStandard(DataClientSource source);
    static QString KindName() { return QStringLiteral("Standard"); }
    QString TypeName() const override { return KindName(); }
    QString TypeCaption() const override { return QStringLiteral("Standard"); }
    int32_t Weight1() const override { return Read(curWeight_, 0); }
    int32_t Output() const override { return Read(outputKg_, 0); }
    bool HasOutputLimit() const override { return outputLimit_ >= 0; }
    int32_t OutputLimit() const override { return Read(outputLimit_, 0); }
    void SetOutputLimit(int32_t value) override;
    QString StateText() const override;
    void CmdStart() override {}
    void CmdStop() override {}

  protected:
    TagSlots Tags() override;

  private:
    int curWeight_ = -1, setCmd_ = -1, status1_ = -1, status2_ = -1, sumHigh_ = -1, sumLow_ = -1,
        outputKg_ = -1, outputLimit_ = -1;
};

// The object of the kind whose type name equals typeName exactly; nullptr for any other name.
std::unique_ptr<TCtrlModuleBase> CreateCtrlModule(const QString &typeName, DataClientSource source);
