#pragma once

#include "ctrlmodules/CtrlModule.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace fb {
class Statement;
}

// The control-module objects of the logged-in user's modules, one per module whose type is a
// known kind, with the tree rows the window shows.
class TCtrlModules {
  public:
    struct Row {
        QString name;            // MODULES.NAME
        QString descr;           // MODULES.DESCR: the tree path
        TCtrlModuleBase *object; // nullptr for a type of no known kind
    };

    explicit TCtrlModules(DataClientSource source);

    // Reads the user's modules on the shared read statement and makes their objects, then looks
    // their tags up. On a failure shows "Ошибка запроса списка контролируемых модулей!" and
    // leaves the list empty; returns whether the list was read.
    bool Fill(fb::Statement &query, int userId);
    void Clear();

    const std::vector<Row> &Rows() const { return rows_; }
    const std::vector<std::unique_ptr<TCtrlModuleBase>> &Objects() const { return objects_; }

    // The 500 ms tick: with an active client, refreshes every object and notes its values.
    void Refresh(const QDateTime &now = QDateTime::currentDateTime());
    // The data client, when there is one and it is active.
    TDataClient *ActiveClient() const;

  private:
    DataClientSource source_;
    std::vector<Row> rows_;
    std::vector<std::unique_ptr<TCtrlModuleBase>> objects_;
};

// What the control view shows for the selected object: every caption's text, and which blocks
// are shown.
struct CtrlModuleViewText {
    QString serverLink; // "есть" / "нет"
    QString typeCaption;
    bool moduleBlock = false;
    bool stale = false; // no link to the data server: the values are its last ones
    bool linkOk = false;
    QString link; // "есть" / "нет"
    QString state;
    QString weight1;
    QString output;
    QString weight2;
    QString lastValue; // time of the last value seen, "-" before any
    bool outputLimitButton = false;
    bool taskBlock = false;
    bool taskActive = false;
    QString taskMode; // "Включен" / "Выключен"
    QString taskCounter;
    QString taskRequired;
    QString taskDone;

    bool operator==(const CtrlModuleViewText &) const = default;
};

CtrlModuleViewText DescribeCtrlModule(const TDataClient *activeClient,
                                      const TCtrlModuleBase *current);

// "Производит.": the answer as the new limit in register units (× 1000, to the nearest, ties to
// even); nullopt for an answer that is not a number with "." decimals or does not fit.
std::optional<int32_t> ParseOutputLimit(const QString &answer);
// "Задание": a whole number of kilograms ≥ 0 as grams; nullopt otherwise.
std::optional<int32_t> ParseTaskWeight(const QString &answer);

// The default of the "Производит." input box: the limit / 1000 with three decimals.
QString OutputLimitText(int32_t limit);
