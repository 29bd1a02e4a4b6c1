/*
 * Keeps the registry of parameter kinds and builds panels from it. A panel's controls are its
 * direct children, and no separate list is held: saving, collecting values and rebuilding look
 * them up anew. BuildParamPanel turns each line of a list into a control by asking the factories
 * in turn, then sets the control up, which may also change the panel itself. The registry is
 * filled before the first panel is built.
 */
#include "params/ui/ParamStock.h"

#include "params/ParamKinds.h"
#include "params/ParamLine.h"
#include "params/ParamSet.h"
#include "params/ui/ParamPanelLayout.h"

#include <QColor>
#include <QPalette>

namespace {

// keywords and descriptions run in parallel, index by index. factories has its own order and also
// holds the fallback.
struct Registry {
    std::vector<ParamFactory> factories;
    QStringList keywords;
    QStringList descriptions;
};

Registry &registry() {
    // Created on first use, so kinds can register regardless of the order in which static objects
    // are initialised.
    static Registry r;
    return r;
}

// What the parameters of a panel asked of the panel itself.
constexpr const char *HiddenByParams = "gravoltHiddenByParams";

QList<TBaseWesPrm *> paramsOf(QWidget *panel) {
    // Direct children come in the order they were created, which is what keeps the values in list
    // order.
    return panel->findChildren<TBaseWesPrm *>(Qt::FindDirectChildrenOnly);
}

} // namespace

TBaseWesPrm::TBaseWesPrm(std::unique_ptr<ParamLogic> logic, QWidget *panel)
    : QFrame(panel), logic_(std::move(logic)) {
    setFrameShape(QFrame::NoFrame);
}

// The order matters: the tokens must be read before the general ones can be applied, and
// buildControls reads what both steps left.
void TBaseWesPrm::Setup(int itemId, const QString &name, const QString &tokenText) {
    logic_->Setup(itemId, name, tokenText);
    applyGeneralTokens();
    buildControls();
}

void TBaseWesPrm::applyGeneralTokens() {
    const GeneralTokens &g = logic_->general();
    if (g.color) {
        // A colour number holds blue in its high byte and red in its low one.
        const int c = *g.color;
        setAutoFillBackground(true);
        QPalette p = palette();
        // 255 gives pure red and 16711680 (0xFF0000) pure blue.
        p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        setPalette(p);
    }
    if (QWidget *panel = parentWidget()) {
        if (g.panelHeight)
            panel->setFixedHeight(*g.panelHeight);
        if (g.hidePanel)
            panel->setProperty(HiddenByParams, true);
    }
    if (g.fontSize) {
        QFont f = font();
        f.setPointSize(*g.fontSize);
        setFont(f);
    }
}

int TBaseWesPrm::wantedWidth() const {
    if (const auto w = logic_->general().width)
        return *w;
    return sizeHint().width();
}

void RegisterParamKind(const QString &keyword, const QString &description, ParamFactory factory) {
    Registry &r = registry();
    if (keyword.isEmpty()) {
        r.factories.push_back(std::move(factory));
        return;
    }
    // New kinds go to the front and the fallback to the back, so the fallback is asked last, and
    // of two kinds with one keyword the later one wins.
    r.factories.insert(r.factories.begin(), std::move(factory));
    // The kind list keeps the kinds' own order even when a view registers its kind later.
    const auto rank = [](const QString &word) {
        const auto &kinds = ParamKindList();
        qsizetype i = 0;
        while (i < qsizetype(kinds.size()) && kinds[size_t(i)].keyword != word)
            ++i;
        return i;
    };
    // Walks back past keywords that rank higher. A keyword missing from the kind list ranks after
    // the listed ones and so ends up behind them.
    qsizetype at = r.keywords.size();
    while (at > 0 && rank(r.keywords[at - 1]) > rank(keyword))
        --at;
    r.keywords.insert(at, keyword);
    r.descriptions.insert(at, description);
}

const QStringList &RegisteredParamKeywords() { return registry().keywords; }
const QStringList &RegisteredParamDescriptions() { return registry().descriptions; }

void SaveParamStates(QWidget *panel) {
    for (TBaseWesPrm *p : paramsOf(panel))
        p->SaveState();
}

void BuildParamPanel(QWidget *panel, int itemId, const QString &paramList) {
    RegisterStandardParamKinds();
    panel->hide();
    // State must be saved before the controls are deleted, because their logic goes with them. On
    // a first build there is nothing to save.
    SaveParamStates(panel);
    qDeleteAll(paramsOf(panel));
    if (!dynamic_cast<ParamPanelLayout *>(panel->layout())) {
        // A widget accepts a new layout only when the old one is gone.
        delete panel->layout();
        new ParamPanelLayout(panel);
    }
    // Cleared so that a hide request from the previous list does not outlast it.
    panel->setProperty(HiddenByParams, false);
    for (const QString &line : ParamListLines(paramList)) {
        const ParamLine p = SplitParamLine(line);
        const QString keyword = p.keyword.trimmed().toUpper();
        // The first factory to return a control wins; with the fallback at the end, a line with an
        // unknown keyword still gets a control.
        for (const ParamFactory &factory : registry().factories) {
            if (TBaseWesPrm *control = factory(panel, keyword)) {
                panel->layout()->addWidget(control);
                // The panel layout skips hidden controls, so each is shown explicitly while the
                // panel itself is still hidden.
                control->show();
                control->Setup(itemId, p.name, p.tokens);
                break;
            }
        }
    }
    panel->setVisible(!panel->property(HiddenByParams).toBool());
}

ParamValues CollectParamValues(QWidget *panel) {
    ParamValues values;
    for (TBaseWesPrm *p : paramsOf(panel))
        values.append({p->name(), p->GetValue()});
    return values;
}

QString ExpandSqlText(QWidget *panel, const QString &text) {
    return ExpandSqlText(CollectParamValues(panel), text);
}
