#include "learning/Clock.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace {
// Days from civil and back, proleptic Gregorian (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// 0 = Sunday; 1970-01-01 was a Thursday.
int Weekday(std::int64_t dayNumber) {
    return static_cast<int>(((dayNumber % 7) + 11) % 7);
}

std::int64_t LastSundayAt0100Utc(int year, unsigned month, unsigned lastDay) {
    const std::int64_t last = DaysFromCivil(year, month, lastDay);
    return (last - Weekday(last)) * 86400 + 3600;
}
} // namespace

TDate TDate::FromDayNumber(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return TDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

std::int64_t TDate::DayNumber() const {
    return DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

std::string TDate::ToIso() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

std::string TDate::ToGerman() const {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d, m, y);
    return text;
}

std::int64_t TSystemClock::Now() const {
    return static_cast<std::int64_t>(std::time(nullptr));
}

TDate TSystemClock::LocalDate(std::int64_t t) const {
    const std::time_t when = static_cast<std::time_t>(t);
    std::tm local{};
    if (!::localtime_r(&when, &local))
        return TDate::FromDayNumber(FloorDiv(t, 86400));
    return TDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

const TClock& SystemClock() {
    static const TSystemClock clock;
    return clock;
}

TFakeClock::TFakeClock(std::int64_t now, int utcOffsetSeconds) : now(now) {
    SetUtcOffset(utcOffsetSeconds);
}

void TFakeClock::SetUtcOffset(int seconds) {
    rule = [seconds](std::int64_t) { return seconds; };
}

void TFakeClock::SetOffsetRule(TOffsetRule newRule) {
    rule = std::move(newRule);
}

int TFakeClock::UtcOffset(std::int64_t t) const {
    return rule(t);
}

TDate TFakeClock::LocalDate(std::int64_t t) const {
    return TDate::FromDayNumber(FloorDiv(t + UtcOffset(t), 86400));
}

std::int64_t TFakeClock::LocalToUtc(const TDate& date, int hour, int minute, int second) const {
    const std::int64_t local = date.DayNumber() * 86400 + hour * 3600 + minute * 60 + second;
    // Offsets change at most a few times a year: the ones a day before and after cover every case.
    const int before = UtcOffset(local - 86400 * 2);
    const int after = UtcOffset(local + 86400 * 2);
    std::int64_t best = 0;
    bool found = false;
    for (const int offset : {before, after, UtcOffset(local)}) {
        const std::int64_t t = local - offset;
        if (t + UtcOffset(t) == local && (!found || t < best)) {
            best = t;
            found = true;
        }
    }
    // A local time the change skips: read it with the offset before the change.
    return found ? best : local - before;
}

TFakeClock::TOffsetRule TFakeClock::CentralEuropeanRule() {
    return [](std::int64_t t) {
        const int year = TDate::FromDayNumber(FloorDiv(t, 86400)).y;
        const bool summer = t >= LastSundayAt0100Utc(year, 3, 31) && t < LastSundayAt0100Utc(year, 10, 31);
        return summer ? 7200 : 3600;
    };
}
