#pragma once

// The date-time numbers of the program's files (libraries, windows
// databases, projects): days counted from day 0, 30 December 1899, with the
// time of day as the fraction.

#include <QDate>
#include <QDateTime>
#include <QTime>

// Day 0 of the date-time numbers.
inline QDate DayCountEpoch()
{
    return QDate(1899, 12, 30);
}

// Midnight at the start of day 0, in local time or, with Qt::UTC, in UTC.
inline QDateTime DayCountEpochStart(Qt::TimeSpec spec = Qt::LocalTime)
{
    return QDateTime(DayCountEpoch(), QTime(0, 0), spec);
}

// The milliseconds of one day of the count.
inline constexpr double MSecsPerDay = 86400000.0;
