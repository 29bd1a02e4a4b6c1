#pragma once

#include "params/ParamLogic.h"
#include "sqltext/ExpandSql.h"

#include <QFrame>

#include <functional>
#include <memory>

// One parameter control of a panel: a borderless frame showing the state of its kind's logic.
class TBaseWesPrm : public QFrame {
    Q_OBJECT

  public:
    TBaseWesPrm(std::unique_ptr<ParamLogic> logic, QWidget *panel);

    // Stores the item id, name and token text, applies the general tokens (to this control and
    // to the panel that holds it), then the kind's own tokens and saved state.
    void Setup(int itemId, const QString &name, const QString &tokenText);
    QString GetValue() const { return logic_->GetValue(); }
    void SaveState() const { logic_->SaveState(); }

    const ParamLogic &logic() const { return *logic_; }
    const QString &name() const { return logic_->name(); }
    int align() const { return logic_->general().align; }
    // The width the control asks for: the WIDTH/SIZEX token, else what its content needs.
    int wantedWidth() const;

  protected:
    // Builds the kind's own widgets once the logic is set up.
    virtual void buildControls() {}
    template <class Kind> Kind &kind() const { return static_cast<Kind &>(*logic_); }

  private:
    void applyGeneralTokens();

    std::unique_ptr<ParamLogic> logic_;
};

// Makes a control for an upper-cased keyword, or nullptr when the keyword is not its own.
using ParamFactory = std::function<TBaseWesPrm *(QWidget *panel, const QString &keyword)>;

// Named kinds go in front of all others; a kind without keyword is appended and so catches
// every keyword no named kind takes.
void RegisterParamKind(const QString &keyword, const QString &description, ParamFactory factory);
const QStringList &RegisteredParamKeywords();
const QStringList &RegisteredParamDescriptions();
// Registers the kinds of this library once (the fallback first); later calls do nothing.
void RegisterStandardParamKinds();

// Replaces the panel's parameters by those of the list; the states of the old ones are saved.
void BuildParamPanel(QWidget *panel, int itemId, const QString &paramList);
void SaveParamStates(QWidget *panel);
ParamValues CollectParamValues(QWidget *panel);
QString ExpandSqlText(QWidget *panel, const QString &text);
