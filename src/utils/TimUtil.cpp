/*
 * Turns second and millisecond counts, and the distance between two moments, into short texts for
 * the interface. The functions keep no state. The two clock formats share one zero-padding helper,
 * while the age is worked out by whole-number division against a moment passed in, so a caller can
 * fix what counts as now.
 */
#include "TimUtil.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// The 2 is a minimum width: 7 gives "07", and a longer number is kept whole.
QString twoDigits(qint64 value)
{
    return u"%1"_s.arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

QString TimUtil::stringForSeconds(std::optional<double> seconds)
{
    if (!seconds || *seconds == 0.0)
        return u"00:00"_s;
    // Both parts are cut, not rounded: 125.9 gives 2 and 5, so "2:05". Minutes never roll over
    // into hours, so 3600 gives "60:00".
    const auto minutes = qint64(std::trunc(*seconds / 60));
    const auto rest = qint64(std::trunc(*seconds)) % 60;
    return QString::number(minutes) + u':' + twoDigits(rest);
}

QString TimUtil::timeFormatter(qint64 milliseconds)
{
    const qint64 hours = milliseconds / 3'600'000 % 60;
    const qint64 minutes = milliseconds / 60'000 % 60;
    const qint64 seconds = milliseconds / 1'000 % 60;
    return twoDigits(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(seconds);
}

QString TimUtil::timeAgoSinceDate(qint64 seconds, const QDateTime &now)
{
    const qint64 elapsedMs = QDateTime::fromSecsSinceEpoch(seconds).msecsTo(now);
    if (elapsedMs < 0)
        return u"Just now"_s;
    const qint64 days = elapsedMs / 86'400'000;
    const qint64 hours = elapsedMs / 3'600'000;
    const qint64 minutes = elapsedMs / 60'000;
    const qint64 secs = elapsedMs / 1'000;

    if (days / 365 >= 2)
        return u"%1 yrs"_s.arg(days / 365);
    if (days / 365 == 1)
        return u"1 yr"_s;
    if (days / 30 >= 1)
        return u"1 month"_s;
    if (days / 7 >= 2)
        return u"%1 wks"_s.arg(days / 7);
    if (days / 7 == 1)
        return u"1 wk"_s;
    if (days >= 2)
        return u"%1 days"_s.arg(days);
    if (days == 1)
        return u"1 day"_s;
    if (hours >= 2)
        return u"%1 hrs"_s.arg(hours);
    if (hours == 1)
        return u"1 hr"_s;
    if (minutes >= 2)
        return u"%1 mins"_s.arg(minutes);
    if (minutes == 1)
        return u"1 min"_s;
    if (secs >= 3)
        return u"%1 scnds"_s.arg(secs);
    return u"Just now"_s;
}
