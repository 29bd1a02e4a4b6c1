/*
 * Samples the counters of the plant's counter modules on a timer and has them drawn. Each Pass
 * asks the source for a data client, loads the module list once, lets sample update every module
 * in turn and calls OnDraw if none of them broke off the pass. A module first needs its tag
 * indices; it loses them when the client stops or drops its link.
 */
#include "dyngraf/DynGraf.h"

#include "base/ErrorLog.h"
#include "dataclient/DataClient.h"
#include "db/DataMod.h"
#include "db/ReadQuery.h"
#include "db/schema/WesDBSeeds.h"
#include "session/Session.h"

TDynGraf::TDynGraf(DataClientSource source, DynGrafModuleLoader loader, QObject *parent)
    : QObject(parent), source_(std::move(source)), loader_(std::move(loader)) {
    timer_.setInterval(PeriodMs);
    connect(&timer_, &QTimer::timeout, this, &TDynGraf::Pass);
    // The first pass comes one interval later, from the event loop, not from the constructor.
    timer_.start();
}

// Clearing the shared flag tells a Pass still waiting in OnDraw that its object is gone.
TDynGraf::~TDynGraf() {
    timer_.stop();
    *alive_ = false;
}

// No value means "try again at the next pass"; an empty list is a valid answer and ends the
// loading. A failed read drops the rows gathered so far.
std::optional<std::vector<TDynGrafModul>> LoadDynGrafModules() {
    Tdm &data = dm();
    if (!session().IsConnected || data.trnModulesRead.isActive())
        return std::nullopt;
    std::vector<TDynGrafModul> modules;
    try {
        ReadQuery(data.ModulesRead,
                  "SELECT IDM, NAME, DESCR, ENABLED, WMUL, IDMT, DIME, WNORM FROM MODULES",
                  [&](fb::Statement &q) {
                      if (q.value(3).toInt() > 0 && q.value(5).toInt() == CounterModuleTypeId)
                          modules.emplace_back(q.value(1).toString(), q.value(2).toString(),
                                               q.value(4).toDouble(), q.value(6).toString(),
                                               q.value(7).toDouble());
                  });
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return modules;
}

void TDynGraf::lookupIndices(TDynGrafModul &m, TDataClient &client) {
    const QString p = m.Prefix + QLatin1Char('.');
    m.ErrorFlag = client.TagIndex(p + "SYSTEM.ErrorFlag");
    m.UpdateDate = client.TagIndex(p + "SYSTEM.UpdateDate");
    m.UpdateTime = client.TagIndex(p + "SYSTEM.UpdateTime");
    m.CounterHigh = client.TagIndex(p + m.CounterTagName('H'));
    m.CounterLow = client.TagIndex(p + m.CounterTagName('L'));
    m.IndicesOk = m.ErrorFlag >= 0 && m.UpdateDate >= 0 && m.UpdateTime >= 0 &&
                  m.CounterHigh >= 0 && m.CounterLow >= 0;
    // One line per module until its tags turn up, not one every two seconds.
    if (!m.IndicesOk && !m.LookupLogged)
        LogError("Модуль: " + m.Descr + " не найдены индексы тегов");
    // Finding the tags resets the flag, so a later loss is logged once more.
    m.LookupLogged = !m.IndicesOk;
}

// Returns false only for a zero update date, which ends the whole pass without drawing. Freshly
// looked-up indices are first read on the next pass.
bool TDynGraf::sample(TDynGrafModul &m, TDataClient &client) {
    if (!m.IndicesOk) {
        m.ClearSamples();
        m.SetState(TDynGrafModul::RateLookedUp);
        if (client.Active())
            lookupIndices(m, client);
        return true;
    }
    // Checked before the update date: a stopped client's values are not the server's, nor are
    // the last ones of a client that lost its link (the indices are looked up again after it).
    if (!client.Active() || client.NoLink()) {
        m.SetState(TDynGrafModul::RateNoClient);
        // The next pass therefore clears the samples, and no rate is computed across the gap.
        m.IndicesOk = false;
        return true;
    }
    const int32_t date = client.GetInt(m.UpdateDate);
    if (date == 0)
        return false;
    m.LastTime = client.GetInt(m.UpdateTime);
    m.LastDate = date;
    if (client.GetInt(m.ErrorFlag) == 0) {
        TDynGrafSample s;
        // Joins two 16-bit halves: high 2 and low 5 give 131077. Widening comes before the
        // multiplication because a high half of 40000 would overflow 32 bits.
        s.counter =
            int64_t(client.GetInt(m.CounterLow)) + int64_t(client.GetInt(m.CounterHigh)) * 65536;
        s.local = QDateTime::currentDateTime();
        s.time = m.LastTime;
        s.date = m.LastDate;
        // A flag raised while the counter was read spoils the sample.
        if (client.GetInt(m.ErrorFlag) == 0)
            m.AddSample(s);
    }
    m.ComputeRate();
    return true;
}

void TDynGraf::Pass() {
    TDataClient *client = source_ ? source_() : nullptr;
    if (!client || busy_)
        return;
    // Turns away a timer pass that arrives from a nested event loop while the loader or OnDraw is
    // running.
    busy_ = true;
    if (!loaded_ && loader_) {
        std::optional<std::vector<TDynGrafModul>> modules = loader_();
        if (modules) {
            modules_ = std::move(*modules);
            loaded_ = true;
        }
    }
    bool complete = loaded_;
    if (loaded_)
        for (TDynGrafModul &m : modules_)
            if (!sample(m, *client)) {
                complete = false;
                break;
            }
    if (complete && OnDraw) {
        // OnDraw may destroy this object; the local copy keeps the flag readable, and busy_ must
        // not be touched afterwards.
        const std::shared_ptr<bool> alive = alive_;
        OnDraw();
        if (!*alive)
            return;
    }
    busy_ = false;
}
