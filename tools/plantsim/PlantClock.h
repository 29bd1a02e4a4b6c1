#pragma once

#include <QDateTime>

#include <chrono>

// The plant's clock: wall-clock fields as seconds (no zone, so every hour exists once), running
// `speed` times faster than real time from `start`.
class PlantClock {
  public:
    static constexpr qint64 HourSeconds = 3600;
    static constexpr qint64 DaySeconds = 86400;

    PlantClock(qint64 startSeconds, double speed)
        : start_(startSeconds), speed_(speed), began_(std::chrono::steady_clock::now()) {}

    // The plant's seconds now.
    qint64 Now() const {
        const double real =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
        return start_ + qint64(real * speed_);
    }
    double Speed() const { return speed_; }

    // The local wall clock now, as plant seconds.
    static qint64 WallNow() { return Seconds(QDateTime::currentDateTime()); }
    static qint64 Seconds(const QDateTime &t) {
        return QDateTime(t.date(), t.time(), Qt::UTC).toSecsSinceEpoch();
    }
    // A timestamp as the database stores it: local fields, no zone conversion.
    static QDateTime Stamp(qint64 seconds) {
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        return QDateTime(utc.date(), utc.time());
    }

  private:
    qint64 start_;
    double speed_;
    std::chrono::steady_clock::time_point began_;
};
