#pragma once

#include "params/ParamLogic.h"
#include "params/ui/ParamStock.h"
#include "trends/TrendNavigator.h"

#include <memory>

class QAbstractButton;
class QDateEdit;
class QSpinBox;
class QTimeEdit;
class QToolButton;
class QWidget;
class TrendChart;

// TREND_NAVIGATOR without its control: the period value, the footer it writes on the trend
// chart, its state. Also used by the headless trend run.
class TrendNavigatorParam : public ParamLogic {
  public:
    TrendNavigatorParam() : ParamLogic(QStringLiteral("TREND_NAVIGATOR")) {}

    // The period; on-line it ends now. Writes the footer of the trend chart.
    QString GetValue() const override;
    TrendNavigator &navigator() { return navigator_; }
    const TrendNavigator &navigator() const { return navigator_; }

  protected:
    void SetupKind(const IniFile &state) override;
    void WriteState(IniFile &state) const override;

  private:
    mutable TrendNavigator navigator_;
};

// The logic of the kinds a trend's parameter list may hold, the navigator included.
std::unique_ptr<ParamLogic> CreateTrendParamLogic(const QString &keyword);

// The chart the navigators work on: the trend view's (or a headless run's).
void SetNavigatedChart(TrendChart *chart);
TrendChart *NavigatedChart();

// The navigation bar: on-line toggle, zoom in and out, period editor, previous and next page,
// go-to editor, last archived data. An open editor widens the parameter.
class TTrdNavigatorWesPrm : public TBaseWesPrm {
    Q_OBJECT

  public:
    explicit TTrdNavigatorWesPrm(QWidget *panel);

    QToolButton *button(int index) const { return buttons_[index]; }
    enum Button { Online, ZoomIn, ZoomOut, Period, Previous, Next, GoTo, LastArchive, Count };

    void setOnline(bool online);
    void openPeriodEditor();
    void openGoToEditor();
    // "Ок" of the open editor; does nothing when none is open.
    void confirmEditor();
    void cancelEditor();
    QSpinBox *periodDays() const { return days_; }
    QTimeEdit *periodTime() const { return periodTime_; }
    QDateEdit *goToDate() const { return goDate_; }
    QTimeEdit *goToTime() const { return goTime_; }
    bool editorOpen() const;

  protected:
    void buildControls() override;

  private:
    TrendNavigator &nav() { return kind<TrendNavigatorParam>().navigator(); }
    void page(bool forward);
    void lastArchive();
    void reload();
    void closeEditors();
    void fitWidth();

    QToolButton *buttons_[Count] = {};
    QWidget *periodEditor_ = nullptr;
    QWidget *goToEditor_ = nullptr;
    QSpinBox *days_ = nullptr;
    QTimeEdit *periodTime_ = nullptr;
    QDateEdit *goDate_ = nullptr;
    QTimeEdit *goTime_ = nullptr;
};

// Registers TREND_NAVIGATOR with the parameter kinds once; later calls do nothing.
void RegisterTrendNavigatorKind();
