// bench/aptview: the appointment view over a store of 65,535 appointments, 200 of them
// recurring (every type, a tenth with a changed and a deleted occurrence), five a day from 1977
// to 2031: a reset with the recurring list read again over stores of 1,000, 10,000 and 65,535
// (beside its limit, one SQLite range statement over the same appointments in the same run on
// the same store.db: x_range), the Today item's seven-day read from a fresh reset, the same with
// the reset's idle load given way to a tap (so the reads load the months), and the parts the time
// goes to: one month from the store, the recurring list from the store, the 200 patterns from the
// object model, and the expansion of the 200 into a month.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/base/store.h"
#include "device/com/bstr.h"
#include "device/db/object_store.h"
#include "device/outlook/pim_registration.h"
#include "device/sys/device_clock.h"
#include "device/win/window_api.h"
#include "pim/frame/library.h"
#include "pim/store/db_store.h"
#include "pim/store/outlook_access.h"
#include "pim/views/apt_view.h"
#include "pim/store/recurrence_reader.h"
#include "pimvale/pimvale.h"

#include "bench/bench_pimvale.h"

namespace {

using bench::kTicksPerDay;
using bench::kTicksPerMinute;
using bench::Prop;

constexpr int kRecurring = 200;
constexpr int kPerDay = 5;
constexpr int64_t kFirstDay = bench::kFirstDay1977;   // the store's first day

// COUNT - kRecurring plain appointments, five a day from the first day.
bool FillPlain(CEOID db, int count)
{
    CEOID oid = db;
    HANDLE h = CeOpenDatabaseEx(nullptr, &oid, nullptr, 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    Transaction tx(*Store::Get());
    for (int i = 0; i < count - kRecurring; ++i) {
        const int64_t start = (kFirstDay + i / kPerDay) * kTicksPerDay +
                              (8 + 2 * (i % kPerDay)) * 60 * kTicksPerMinute - 9 * 60 * kTicksPerMinute;
        CEPROPVAL v[5] = {Prop(0x42230002), Prop(0x0037001F), Prop(0x4208001F), Prop(0x420D0040),
                          Prop(0x42130003)};
        v[1].val.lpwstr = const_cast<LPWSTR>(u"주간 회의와 보고");
        v[2].val.lpwstr = const_cast<LPWSTR>(u"본사 3층 회의실");
        v[3].val.filetime = bench::FileTimeOf(start);
        v[4].val.lVal = i % 7 == 0 ? 1440 * 2 : 60;
        if (!CeWriteRecordProps(h, 0, 5, v))
            return false;
    }
    CloseHandle(h);
    return tx.Commit();
}

// Gives an automation date, whole days with the hour as the fraction, which is what the object
// model's setters take. The weekday may stay 0 because the conversion ignores it.
DATE Day(int y, int m, int d, int h = 0)
{
    SYSTEMTIME st{WORD(y), WORD(m), 0, WORD(d), WORD(h), 0, 0, 0};
    DATE out = 0;
    SystemTimeToVariantTime(&st, &out);
    return out;
}

// One recurring appointment of each type in turn, starting between 2000 and 2004.
bool SaveRecurring(IPOutlookApp* app, int i)
{
    IDispatch* item = nullptr;
    if (FAILED(app->CreateItem(olAppointmentItem, &item)))
        return false;
    IAppointment* apt = nullptr;
    item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(&apt));
    // The appointment interface holds its own reference, so this one can go now.
    item->Release();
    BSTR subject = SysAllocString(u"반복 일정");
    apt->put_Subject(subject);
    SysFreeString(subject);
    // Different moduli spread the series over dates, hours and rules, the same in each run. For i
    // = 30: 3 July 2000, 13:00, 45 minutes, daily, interval 1. Days stop at 28, so the date exists
    // in any month.
    const int year = 2000 + i % 5, month = 1 + i % 12, day = 1 + i % 28;
    apt->put_Start(Day(year, month, day, 7 + i % 12));
    apt->put_Duration(i % 9 == 0 ? 1440 + 60 : 45);
    IRecurrencePattern* p = nullptr;
    apt->GetRecurrencePattern(&p);
    const LONG types[6] = {olRecursDaily, olRecursWeekly, olRecursMonthly, olRecursMonthNth,
                           olRecursYearly, olRecursYearNth};
    // The type goes first: the object model wants it set before the other pattern properties.
    p->put_RecurrenceType(types[i % 6]);
    p->put_Interval(1 + i % 3);
    // The shift binds tighter than the |, so Monday (2) is always in the mask: i % 7 = 0 gives 3,
    // Sunday and Monday, while 1 gives Monday alone.
    p->put_DayOfWeekMask(1 << (i % 7) | 2);
    p->put_DayOfMonth(day);
    p->put_Instance(1 + i % 5);
    p->put_MonthOfYear(month);
    p->put_PatternStartDate(Day(year, month, day));
    p->put_NoEndDate(VARIANT_TRUE);
    p->Release();
    bool saved = SUCCEEDED(apt->Save());
    // Exceptions need a saved series. Since i is even here, only daily, monthly and yearly series
    // get them.
    if (saved && i % 10 == 0) {
        // A changed and a deleted occurrence on the first days that have one.
        IRecurrencePattern* pattern = nullptr;
        apt->GetRecurrencePattern(&pattern);
        int done = 0;
        for (int k = 0; k < 400 && done < 2; ++k) {
            IAppointment* occurrence = nullptr;
            if (FAILED(pattern->GetOccurrence(Day(year, month, day + k, 7 + i % 12), &occurrence)))
                continue;
            // The first occurrence found moves to 20:00, later than any series start (18:00 at
            // most); the second is deleted, and done = 2 ends the loop.
            if (done++ == 0) {
                occurrence->put_Start(Day(year, month, day + k, 20));
                occurrence->Save();
            } else {
                occurrence->Delete();
            }
            occurrence->Release();
        }
        pattern->Release();
    }
    apt->Release();
    return saved;
}

// A device of COUNT appointments with the view made, kept while the benchmarks ask for the same
// count.
bench::PimvaleDevice& TheDevice(int count = bench::kRecordLimit)
{
    return bench::PimvaleDeviceOf(count, [](int n) {
        _stEnvFlag env {};
        env.dwKindMask = 0x13;
        env.dwExtra = 3;
        return std::make_unique<bench::PimvaleDevice>(
            "aptview", (kFirstDay + 10016) * kTicksPerDay, env,   // 2004-06-04
            [n](const bench::PimDatabases& dbs) { return FillPlain(dbs.appointments, n); },
            [] {
                for (int i = 0; i < kRecurring; ++i)
                    if (!SaveRecurring(LibraryOutlook()->App(), i))
                        return false;
                bench::Drain();
                return PVL_APT_GetCurrDay() == 4;   // makes the view
            });
    });
}

bool Ready(benchmark::State& state, int count = bench::kRecordLimit)
{
    if (TheDevice(count).ok)
        return true;
    state.SkipWithError("the device could not be made");
    return false;
}

int ReadSevenDays()
{
    // Reads 4 to 10 June 2004; PVL_Calc_NextDay moves y, m and d on in place.
    int y = 2004, m = 6, d = 4, count = 0;
    for (int i = 0; i < 7; ++i) {
        count += PVL_APT_GetDaysListDay(y, m, d).GetCount();
        PVL_Calc_NextDay(y, m, d);
    }
    return count;
}

// Argument: the appointments in the store.
void BM_ResetWithRecurringReload(benchmark::State& state)
{
    const int count = int(state.range(0));
    if (!Ready(state, count))
        return;
    const bench::PimvaleDevice& device = TheDevice(count);
    bench::ReloadAgainstRange(state, device, device.databases.appointments,
                              [] { PVL_APT_ResetData(1); });
    state.counters["recurring"] = UseAptView()->recurring.GetCount();
}
BENCHMARK(BM_ResetWithRecurringReload)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(65535)
    ->Unit(benchmark::kMillisecond);

void BM_SevenDaysFromAFreshReset(benchmark::State& state)
{
    if (!Ready(state))
        return;
    int count = 0;
    for (auto _ : state) {
        PVL_APT_ResetData(0);       // its idle load reads the three months
        count = ReadSevenDays();
        state.PauseTiming();
        bench::Drain();
        state.ResumeTiming();
    }
    state.counters["appointments"] = count;
}
BENCHMARK(BM_SevenDaysFromAFreshReset)->Unit(benchmark::kMillisecond);

void BM_SevenDaysLoadingAfterATap(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        PostMessageW(TheDevice().host, WM_LBUTTONDOWN, 0, 0);
        PVL_APT_ResetData(0);       // the idle load gives way: nothing is loaded
        bench::Drain();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadSevenDays());   // the first read loads three months in full
    }
}
BENCHMARK(BM_SevenDaysLoadingAfterATap)->Unit(benchmark::kMillisecond);

void BM_PartMonthFromTheStore(benchmark::State& state)
{
    if (!Ready(state))
        return;
    int count = 0;
    for (auto _ : state) {
        // A new month for each pass keeps entries from piling up. Making it, freeing it and
        // counting its entries all fall within the measured time.
        auto month = NewAptMonth(2004, 6);
        LibraryStore()->LoadMonthApt(2004, 6, month->slots);
        count = 0;
        for (const AptDaySlot& slot : month->slots)
            count += slot.appointments.GetCount();
    }
    state.counters["copies"] = count;
}
BENCHMARK(BM_PartMonthFromTheStore)->Unit(benchmark::kMillisecond);

void BM_PartRecurringListFromTheStore(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        CkPtrList list(10);
        LibraryStore()->LoadRecurApt(list);
        // The list holds untyped pointers, so the units are deleted here through their real type,
        // with the clock stopped.
        state.PauseTiming();
        while (!list.IsEmpty())
            delete static_cast<_stRecurrUnit*>(list.RemoveHead());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PartRecurringListFromTheStore)->Unit(benchmark::kMillisecond);

void BM_PartPatternsFromTheObjectModel(benchmark::State& state)
{
    if (!Ready(state))
        return;
    // This is the view's own list, borrowed by reference, so nothing in the loop may reset the
    // view.
    const CkPtrList& recurring = UseAptView()->recurring;
    for (auto _ : state) {
        for (void* pos = recurring.GetHeadPosition(); pos;) {
            // Works on a copy to leave the view's unit alone. The copied exception pointer is
            // cleared at once; otherwise FreeRecurExceptions below would free exceptions that the
            // view still holds.
            _stRecurrUnit unit = *static_cast<const _stRecurrUnit*>(recurring.GetNext(pos));
            unit.pExceptions = nullptr;
            IRecurrencePattern* pattern = LibraryOutlook()->GetRecurPattern(unit.stNode.dwOid);
            if (pattern) {
                ReadRecurPattern(*LibraryOutlook(), *pattern, unit);
                pattern->Release();
            }
            FreeRecurExceptions(unit);
        }
    }
}
BENCHMARK(BM_PartPatternsFromTheObjectModel)->Unit(benchmark::kMillisecond);

void BM_PartExpandingIntoAMonth(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const CkPtrList& recurring = UseAptView()->recurring;
    int count = 0;
    for (auto _ : state) {
        auto month = NewAptMonth(2004, 6);
        ExpandRecurring(*month, recurring);
        count = 0;
        // Counts day entries rather than series, so one series can add many: a daily one with
        // interval 1 has an occurrence on each day of June.
        for (const AptDaySlot& slot : month->slots)
            count += slot.appointments.GetCount();
    }
    state.counters["copies"] = count;
}
BENCHMARK(BM_PartExpandingIntoAMonth)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
