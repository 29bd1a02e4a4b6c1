#include "dyngraf/DynGrafModul.h"

#include <QDate>

#include <cmath>

int64_t ServerSeconds(int32_t date, int32_t time) {
    const QDate d(date / 10000, date / 100 % 100, date % 100);
    const int64_t days = d.isValid() ? d.toJulianDay() : 0;
    return days * 86400 + time / 10000 * 3600 + time / 100 % 100 * 60 + time % 100;
}

TDynGrafModul::TDynGrafModul(const QString &name, const QString &descr, double wmul,
                             const QString &dime, double wnorm)
    : Prefix(name.section(QLatin1Char('.'), 0, 0).trimmed()), Descr(descr.trimmed()), CounterNo(0),
      Wmul(wmul), Dime(dime.trimmed()), Wnorm(wnorm) {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        bool ok = false;
        const int n = name.mid(dot + 1).trimmed().toInt(&ok);
        CounterNo = ok ? n : 0;
    }
}

QString TDynGrafModul::CounterTagName(char half) const {
    return QStringLiteral("Counter%1%2").arg(CounterNo, 2, 10, QLatin1Char('0')).arg(half);
}

int TDynGrafModul::SampleCount() const {
    if (Head < 0 || Tail < 0)
        return 0;
    return Tail <= Head ? Head - Tail + 1 : Head + RingSize + 1 - Tail;
}

void TDynGrafModul::AddSample(const TDynGrafSample &sample) {
    if (SampleCount() == 0) {
        Head = Tail = 0;
        Samples[0] = sample;
        return;
    }
    const TDynGrafSample &newest = Samples[static_cast<size_t>(Head)];
    if (newest.time == sample.time && newest.date == sample.date)
        return;
    Head = (Head + 1) % RingSize;
    Samples[static_cast<size_t>(Head)] = sample;
    if (Head == Tail)
        Tail = (Tail + 1) % RingSize;
    const int64_t now = ServerSeconds(sample.date, sample.time);
    while (Tail != Head &&
           ServerSeconds(Samples[static_cast<size_t>(Tail)].date,
                         Samples[static_cast<size_t>(Tail)].time) < now - KeepSeconds)
        Tail = (Tail + 1) % RingSize;
}

void TDynGrafModul::SetState(double code) {
    Rate = code;
    Shown = 0;
}

void TDynGrafModul::ComputeRate() {
    if (SampleCount() < 2)
        return SetState(RateFewSamples);
    const TDynGrafSample &head = Samples[static_cast<size_t>(Head)];
    const TDynGrafSample &tail = Samples[static_cast<size_t>(Tail)];
    const int64_t span = ServerSeconds(head.date, head.time) - ServerSeconds(tail.date, tail.time);
    if (span <= 0)
        return SetState(RateLookedUp);
    // The counter wraps at one thousand million.
    const int64_t delta = head.counter >= tail.counter ? head.counter - tail.counter
                                                       : head.counter + CounterWrap - tail.counter;
    Rate = static_cast<double>(delta) / static_cast<double>(span);
    // To the nearest tenth, ties to even (the default rounding mode).
    Shown = std::nearbyint(Rate * Wmul * 3600 * 10) / 10;
}
