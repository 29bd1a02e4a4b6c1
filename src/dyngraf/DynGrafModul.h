#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

// One counter sample: when it was taken, and the module's last update on the server.
struct TDynGrafSample {
    QDateTime local;
    int32_t time = 0; // hhmmss as read
    int32_t date = 0; // yyyymmdd as read
    int64_t counter = 0;
};

// Seconds of a server date (yyyymmdd) and time (hhmmss) on one scale, for spans between them.
int64_t ServerSeconds(int32_t date, int32_t time);

// A module of the dynamic graphs: its tags, the ring of its last samples over one minute of
// server time, and the rate derived from them.
struct TDynGrafModul {
    // Rate state codes.
    static constexpr double RateLookedUp = -1;   // indices just looked up, or no time span
    static constexpr double RateFewSamples = -2; // fewer than two samples
    static constexpr double RateNoClient = -3;   // the data client is not active
    static constexpr int RingSize = 100;
    static constexpr int64_t CounterWrap = 1000000000;
    static constexpr int KeepSeconds = 60;

    // From the MODULES row.
    TDynGrafModul(const QString &name, const QString &descr, double wmul, const QString &dime,
                  double wnorm);

    QString Prefix;    // NAME up to its first ".", trimmed
    QString Descr;     // the row caption
    int32_t CounterNo; // the whole number after the first "." of NAME, else 0
    double Wmul;
    QString Dime;
    double Wnorm;
    int32_t LastTime = 0, LastDate = 0;
    int ErrorFlag = -1, UpdateDate = -1, UpdateTime = -1, CounterHigh = -1, CounterLow = -1;
    bool IndicesOk = false;
    bool LookupLogged = false; // the failed lookup is in the error log
    std::array<TDynGrafSample, RingSize> Samples{};
    int Head = -1, Tail = -1;
    double Rate = RateLookedUp;
    double Shown = 0;

    // "Counter03H" and the like.
    QString CounterTagName(char half) const;
    void ClearSamples() { Head = Tail = -1; }
    int SampleCount() const;
    // Adds a sample unless the newest one has the same server date and time, then drops the
    // samples more than a minute of server time older than it.
    void AddSample(const TDynGrafSample &sample);
    // Rate and Shown from the samples held.
    void ComputeRate();
    // Rate and Shown for a state code.
    void SetState(double code);
};
