// bench-calendar: PVL_Sol2Lun, PVL_Lun2Sol and PVL_Calc_DayGap over random dates of 1845..2040,
// the same conversions through ICU's Korean calendar ("dangi") and through the table walk that
// sums the table on every call. Ends with our conversion rate as a multiple of ICU's.
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "pim/calendar/tests/lunar_walk.h"
#include "pimvale/pimvale.h"

namespace {

// Measures solar-to-lunar and lunar-to-solar conversion and day gaps over fixed sets of
// pseudo-random dates, then compares conversion rates. The library, the table walk and ICU get the
// same dates in the same order, so their rates can be set against each other. Each benchmark
// reports its iterations as items processed; RateReporter picks up the resulting items_per_second
// by benchmark name, and main prints the ratios once the runs are over.
struct Date { int y, m, d; };

constexpr size_t kDates = 4096;   // a power of two: the index wraps with a mask

// Random solar dates of 1845..2040 and random lunar dates (day 1..29) of the same years.
const std::vector<Date>& SolarDates()
{
    // Built on the first call and kept. The benchmarks call this before their loop, so the
    // generation is not timed, and the fixed seed repeats the same dates in each run.
    static const std::vector<Date> dates = [] {
        std::mt19937 random(1845);
        std::vector<Date> out;
        while (out.size() < kDates) {
            const int y = std::uniform_int_distribution(1845, 2040)(random);
            const int m = std::uniform_int_distribution(1, 12)(random);
            // The day is drawn last because its upper bound depends on the year and month, 29
            // February included.
            const int d = std::uniform_int_distribution(1, PVL_Calc_GetDaysInMonth(y, m))(random);
            out.push_back({y, m, d});
        }
        return out;
    }();
    return dates;
}

const std::vector<Date>& LunarDates()
{
    static const std::vector<Date> dates = [] {
        std::mt19937 random(2040);
        std::vector<Date> out;
        while (out.size() < kDates)
            out.push_back({std::uniform_int_distribution(1845, 2040)(random),
                           std::uniform_int_distribution(1, 12)(random),
                           std::uniform_int_distribution(1, 29)(random)});
        return out;
    }();
    return dates;
}

void BM_Sol2Lun(benchmark::State& state)
{
    const std::vector<Date>& dates = SolarDates();
    size_t i = 0;
    for (auto _ : state) {
        // The mask replaces a modulo: i = 4095 takes the last date and i = 4096 wraps to index 0.
        // This holds only while kDates is a power of two.
        const Date& s = dates[i++ & (kDates - 1)];
        int y, m, d;
        PVL_Sol2Lun(s.y, s.m, s.d, y, m, d);
        // Using the sum of the three results keeps the compiler from dropping the conversion as
        // dead code.
        benchmark::DoNotOptimize(y + m + d);
    }
    // Makes the library compute items_per_second, the counter that RateReporter looks for; without
    // it the summary would have no rate for this benchmark.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Sol2Lun);

void BM_Lun2Sol(benchmark::State& state)
{
    const std::vector<Date>& dates = LunarDates();
    size_t i = 0;
    for (auto _ : state) {
        const Date& l = dates[i++ & (kDates - 1)];
        int y, m, d;
        PVL_Lun2Sol(l.y, l.m, l.d, y, m, d);
        benchmark::DoNotOptimize(y + m + d);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Lun2Sol);

void BM_DayGap(benchmark::State& state)
{
    const std::vector<Date>& dates = SolarDates();
    size_t i = 0;
    for (auto _ : state) {
        // Pairs neighbouring dates, so gaps of either sign occur; at i = 4095 the partner wraps to
        // the first date.
        const Date& a = dates[i & (kDates - 1)];
        const Date& b = dates[(i + 1) & (kDates - 1)];
        ++i;
        benchmark::DoNotOptimize(PVL_Calc_DayGap(a.y, a.m, a.d, b.y, b.m, b.d));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DayGap);

void BM_WalkSol2Lun(benchmark::State& state)
{
    const std::vector<Date>& dates = SolarDates();
    size_t i = 0;
    for (auto _ : state) {
        const Date& s = dates[i++ & (kDates - 1)];
        int y, m, d;
        // Same dates and loop as BM_Sol2Lun, so the difference in rate comes from the conversion
        // itself.
        walk::Sol2Lun(s.y, s.m, s.d, y, m, d);
        benchmark::DoNotOptimize(y + m + d);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WalkSol2Lun);

void BM_WalkLun2Sol(benchmark::State& state)
{
    const std::vector<Date>& dates = LunarDates();
    size_t i = 0;
    for (auto _ : state) {
        const Date& l = dates[i++ & (kDates - 1)];
        int y, m, d;
        walk::Lun2Sol(l.y, l.m, l.d, y, m, d);
        benchmark::DoNotOptimize(y + m + d);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WalkLun2Sol);

// ICU's Gregorian and Korean calendars in UTC; the dangi extended year is the Gregorian year
// plus 2333.
struct IcuCalendars {
    std::unique_ptr<icu::Calendar> gregorian;
    std::unique_ptr<icu::Calendar> dangi;

    bool Open()
    {
        UErrorCode status = U_ZERO_ERROR;
        // createInstance takes ownership of the time zone it is given, while getGMT returns a
        // shared one, hence the clone. Both calls use one status, so a failure in either shows in
        // the final test.
        gregorian.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                      icu::Locale("en_US@calendar=gregorian"),
                                                      status));
        dangi.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                  icu::Locale("ko_KR@calendar=dangi"), status));
        return U_SUCCESS(status) && gregorian && dangi;
    }
};
constexpr int kDangiYearOffset = 2333;

void BM_IcuDangiSol2Lun(benchmark::State& state)
{
    // Opened once before the loop, so that only conversions are timed and not the costly creation
    // of the calendars.
    IcuCalendars icu;
    if (!icu.Open()) {
        state.SkipWithError("ICU calendars unavailable");
        return;
    }
    const std::vector<Date>& dates = SolarDates();
    size_t i = 0;
    UErrorCode status = U_ZERO_ERROR;
    for (auto _ : state) {
        const Date& s = dates[i++ & (kDates - 1)];
        // Clearing first removes fields left from the previous date, milliseconds among them.
        // Months count from 0 in ICU, hence the - 1 here and the + 1 on reading. Noon keeps the
        // instant well away from a change of day.
        icu.gregorian->clear();
        icu.gregorian->set(s.y, s.m - 1, s.d, 12, 0);
        icu.dangi->setTime(icu.gregorian->getTime(status), status);
        // The extended year runs on without cycles, so one subtraction gives the Gregorian-style
        // number: 4337 - 2333 = 2004.
        const int y = icu.dangi->get(UCAL_EXTENDED_YEAR, status) - kDangiYearOffset;
        const int m = icu.dangi->get(UCAL_MONTH, status) + 1;
        const int d = icu.dangi->get(UCAL_DATE, status);
        benchmark::DoNotOptimize(y + m + d);
    }
    // ICU calls do nothing once the status holds an error, so a failure in any pass is still there
    // after the loop and one check is enough.
    if (U_FAILURE(status))
        state.SkipWithError("ICU conversion failed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IcuDangiSol2Lun);

void BM_IcuDangiLun2Sol(benchmark::State& state)
{
    IcuCalendars icu;
    if (!icu.Open()) {
        state.SkipWithError("ICU calendars unavailable");
        return;
    }
    const std::vector<Date>& dates = LunarDates();
    size_t i = 0;
    UErrorCode status = U_ZERO_ERROR;
    for (auto _ : state) {
        const Date& l = dates[i++ & (kDates - 1)];
        icu.dangi->clear();
        icu.dangi->set(UCAL_EXTENDED_YEAR, l.y + kDangiYearOffset);
        icu.dangi->set(UCAL_MONTH, l.m - 1);
        // Asks for the regular month, since a leap month carries the same month number as the one
        // before it.
        icu.dangi->set(UCAL_IS_LEAP_MONTH, 0);
        icu.dangi->set(UCAL_DATE, l.d);
        icu.dangi->set(UCAL_HOUR_OF_DAY, 12);
        // set only records fields; getTime resolves them into an instant, which the Gregorian
        // calendar then splits into a date.
        icu.gregorian->setTime(icu.dangi->getTime(status), status);
        const int y = icu.gregorian->get(UCAL_YEAR, status);
        const int m = icu.gregorian->get(UCAL_MONTH, status) + 1;
        const int d = icu.gregorian->get(UCAL_DATE, status);
        benchmark::DoNotOptimize(y + m + d);
    }
    if (U_FAILURE(status))
        state.SkipWithError("ICU conversion failed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IcuDangiLun2Sol);

// Prints as the console does and keeps each benchmark's items per second for the summary.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("items_per_second");
            // Keyed by the full run name, so a later run with the same name replaces the earlier
            // rate.
            if (it != run.counters.end())
                m_rates[run.benchmark_name()] = it->second.value;
        }
    }

    void PrintRatio(const char* what, const std::string& ours, const std::string& peer) const
    {
        const auto a = m_rates.find(ours), b = m_rates.find(peer);
        // Prints nothing when a side did not run, for instance because a filter left it out, or
        // when the peer's rate would make the division meaningless.
        if (a == m_rates.end() || b == m_rates.end() || b->second <= 0)
            return;
        std::printf("%-34s %10.0f× (%.3g vs %.3g conversions/s)\n", what, a->second / b->second,
                    a->second, b->second);
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the library's own flags out of argv, so whatever is left is a
    // mistake on the command line.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // The names must match the registered function names exactly, or the line is silently left
    // out.
    reporter.PrintRatio("PVL_Sol2Lun / ICU dangi", "BM_Sol2Lun", "BM_IcuDangiSol2Lun");
    reporter.PrintRatio("PVL_Lun2Sol / ICU dangi", "BM_Lun2Sol", "BM_IcuDangiLun2Sol");
    reporter.PrintRatio("PVL_Sol2Lun / table walk", "BM_Sol2Lun", "BM_WalkSol2Lun");
    reporter.PrintRatio("PVL_Lun2Sol / table walk", "BM_Lun2Sol", "BM_WalkLun2Sol");
    benchmark::Shutdown();
    return 0;
}
