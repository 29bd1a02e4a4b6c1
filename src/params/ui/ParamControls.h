#pragma once

#include "params/ParamKinds.h"
#include "params/ui/ParamStock.h"

#include <QTimer>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QVBoxLayout;

// The controls of the parameter kinds; each shows its kind's logic and writes the user's
// changes back into it.

// A caption above a control, the shape most kinds share.
class LabelledWesPrm : public TBaseWesPrm {
  public:
    using TBaseWesPrm::TBaseWesPrm;

  protected:
    void addLabelled(const QString &label, QWidget *control);
};

class TUnknownWesPrm : public TBaseWesPrm {
  public:
    explicit TUnknownWesPrm(QWidget *panel);

  protected:
    void buildControls() override;
};

// The invisible kinds (COMMANDS, VIEWMODULESLIST): zero width.
class TInvisibleWesPrm : public TBaseWesPrm {
  public:
    TInvisibleWesPrm(std::unique_ptr<ParamLogic> logic, QWidget *panel);
    QSize sizeHint() const override { return {0, 0}; }
};

// CMB_MODULE, COMBOBOX and SQL_COMBOBOX: a drop-down list of the logic's entries.
class TChoiceWesPrm : public LabelledWesPrm {
  public:
    using LabelledWesPrm::LabelledWesPrm;
    QComboBox *combo() const { return combo_; }

  protected:
    void buildControls() override;

  private:
    QComboBox *combo_ = nullptr;
};

class TGetModuleWesPrm : public TChoiceWesPrm {
  public:
    explicit TGetModuleWesPrm(QWidget *panel);
};

class TComboboxWesPrm : public TChoiceWesPrm {
  public:
    explicit TComboboxWesPrm(QWidget *panel);
};

class TSqlComboboxWesPrm : public TChoiceWesPrm {
  public:
    explicit TSqlComboboxWesPrm(QWidget *panel);
};

class TEditWesPrm : public LabelledWesPrm {
  public:
    explicit TEditWesPrm(QWidget *panel);
    QLineEdit *edit() const { return edit_; }

  protected:
    void buildControls() override;

  private:
    QLineEdit *edit_ = nullptr;
};

class TDateTimeWesPrm : public LabelledWesPrm {
  public:
    explicit TDateTimeWesPrm(QWidget *panel);
    QDateEdit *dateEdit() const { return date_; }
    QTimeEdit *timeEdit() const { return time_; }

  protected:
    void buildControls() override;

  private:
    QDateEdit *date_ = nullptr;
    QTimeEdit *time_ = nullptr;
};

class TTestWesPrm : public TBaseWesPrm {
  public:
    explicit TTestWesPrm(QWidget *panel);

  protected:
    void buildControls() override;
};

class TUpdateWesPrm : public TBaseWesPrm {
  public:
    explicit TUpdateWesPrm(QWidget *panel);
    QSize sizeHint() const override { return {16, 16}; }
    const QTimer &timer() const { return timer_; }
    // Asks for the interval in seconds and applies it.
    void askInterval();

  protected:
    void buildControls() override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    void applyInterval();
    void paintIndicator(const QColor &colour);
    void tick();

    QTimer timer_;
};

class TSqlProcButtonWesPrm : public TBaseWesPrm {
  public:
    explicit TSqlProcButtonWesPrm(QWidget *panel);
    QPushButton *button() const { return button_; }

  protected:
    void buildControls() override;

  private:
    QPushButton *button_ = nullptr;
};
