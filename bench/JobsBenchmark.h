#pragma once

// What the jobs benchmarks share: timing an operation against its baseline, and the site
// work orders they store (job j is site "S<j>" with work order "WO<j>", its tasks the
// sectors A, B, ... at azimuths 0, 10, ...).

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <vector>

struct Medians
{
    double measured;
    double baseline;
};

template <class Operation>
double Microseconds(Operation operation)
{
    QElapsedTimer timer;
    timer.start();
    operation();
    return double(timer.nsecsElapsed()) / 1000.0;
}

inline double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The operation and its baseline take turns, so that a change in the machine's load
// during the run weighs on both alike.
template <class Operation, class Baseline>
Medians MedianMicroseconds(int runs, Operation operation, Baseline baseline)
{
    std::vector<double> measured;
    std::vector<double> base;
    for (int run = 0; run < runs; ++run) {
        measured.push_back(Microseconds(operation));
        base.push_back(Microseconds(baseline));
    }
    return {Median(measured), Median(base)};
}

inline QString Site(int job) { return QStringLiteral("S%1").arg(job); }
inline QString Sector(int task) { return QString(QChar('A' + task)); }
inline QString WorkOrder(int job) { return QStringLiteral("WO%1").arg(job); }

inline QJsonObject Test(int job, int task)
{
    return QJsonObject{{"type", "AntennaAlign"},
                       {"testPlanIndex", task},
                       {"configuration", QJsonObject{{"siteId", Site(job)}, {"sector", Sector(task)}, {"antenna", "1"},
                                                     {"target", QJsonObject{{"azimuth", 10.0 * task}, {"tilt", -2}, {"roll", 0}}}}}};
}
