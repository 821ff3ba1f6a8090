// bench/exchange: noonlit-pim's import of 10,000 events from an iCalendar text (read with libical,
// stored in one transaction with their UIDs) against its peer, the same appointments written
// straight through the object model in one transaction; the ratio is the import's cost over the
// peer's.
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/store.h"
#include "device/com/bstr.h"
#include "device/outlook/pim_registration.h"
#include "tools/calendar-exchange/ics_reader.h"
#include "tools/calendar-exchange/lunar_pimvale.h"
#include "tools/noonlit-pim/outlook_session.h"
#include "tools/noonlit-pim/pim_exchange.h"

#include "bench/bench_device.h"

namespace {

// Measures what importing an iCalendar text costs against writing the same appointments directly.
// CalendarText builds the text once, and each iteration then starts two new devices in turn: on
// the first, ReadIcs parses the text and StoreCalendar stores the result; on the second,
// WriteDirectly sends the parsed events through the object model. Both devices use the same
// folder, which FreshDevice empties, so one side must be finished before the other starts. Parsing
// counts towards the import and is left out of the peer's time.
constexpr int kEvents = 10000;

std::string CalendarText()
{
    std::ostringstream text;
    text << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//KO\r\n";
    for (int i = 0; i < kEvents; ++i) {
        // The day turns fastest, the month after 28 events and the year after 336 (12 x 28);
        // stopping at day 28 keeps the date valid in every month. Event 335 falls on 2000-12-28,
        // event 336 on 2001-01-01 and the last, 9999, on 2029-10-04 at 17:00.
        const int day = i % 28 + 1, month = i / 28 % 12 + 1, year = 2000 + i / 336;
        char start[32];
        std::snprintf(start, sizeof start, "%04d%02d%02dT%02d0000", year, month, day, 8 + i % 10);
        text << "BEGIN:VEVENT\r\nUID:bench-" << i << "@example\r\nDTSTAMP:20260101T000000Z\r\n"
             << "SUMMARY:주간 회의 " << i << "\r\nLOCATION:본사 3층 회의실\r\nDTSTART:" << start
             << "\r\nDURATION:PT1H\r\nEND:VEVENT\r\n";
    }
    text << "END:VCALENDAR\r\n";
    return text.str();
}

std::filesystem::path FreshDevice()
{
    const std::filesystem::path folder = bench::StartNewDevice("exchange");
    // Either failure gives an empty path, which is all the callers test.
    if (folder.empty() || !InstallPimstore())
        return {};
    return folder;
}

// The peer: the same appointments through the object model, in one transaction.
bool WriteDirectly(IPOutlookApp* app, const ExchangeCalendar& calendar)
{
    // Opened before the first item so that one commit covers all the writes; a failing event
    // returns before Commit is reached.
    Transaction tx(*Store::Get());
    for (const ExchangeEvent& e : calendar.events) {
        IDispatch* item = nullptr;
        IAppointment* apt = nullptr;
        if (FAILED(app->CreateItem(olAppointmentItem, &item)) ||
            FAILED(item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(&apt))))
            return false;
        // QueryInterface gave apt a reference of its own, so the item's can go here.
        item->Release();
        BSTR subject = SysAllocString(Utf8ToWide(e.summary).c_str());
        BSTR location = SysAllocString(Utf8ToWide(e.location).c_str());
        SYSTEMTIME st {WORD(e.start.date.year), WORD(e.start.date.month), 0, WORD(e.start.date.day),
                       WORD(e.start.hour), WORD(e.start.minute), 0, 0};
        DATE start = 0;
        SystemTimeToVariantTime(&st, &start);
        // The chain stops at the first failing call, so Save runs only once every property is set.
        // The result is kept until the strings and the appointment have been released.
        const bool ok = SUCCEEDED(apt->put_Subject(subject)) && SUCCEEDED(apt->put_Location(location)) &&
                        SUCCEEDED(apt->put_Start(start)) && SUCCEEDED(apt->put_Duration(e.minutes)) &&
                        SUCCEEDED(apt->Save());
        SysFreeString(subject);
        SysFreeString(location);
        apt->Release();
        if (!ok)
            return false;
    }
    return tx.Commit();
}

void ImportOfTenThousandEvents(benchmark::State& state)
{
    const std::string text = CalendarText();
    IcsReadOptions options;
    options.lunar = PimvaleLunar();
    double importSeconds = 0, peerSeconds = 0, readSeconds = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        if (FreshDevice().empty()) {
            state.SkipWithError("no device");
            return;
        }
        std::ostringstream err;
        {
            // The inner scope ends this session before the next FreshDevice stops the device under
            // it.
            Session session;
            if (!session.Start(err)) {
                state.SkipWithError("no object model");
                return;
            }
            const auto begin = Clock::now();
            const IcsReadResult read = ReadIcs(text, options);
            readSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
            ExchangeCounts counts;
            std::string problem;
            // An import that adds fewer than all the events would look fast, so the count is
            // checked before its time is used.
            if (!StoreCalendar(session.App(), read.calendar, counts, problem) || counts.added != kEvents) {
                state.SkipWithError(problem.c_str());
                return;
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            importSeconds += seconds;
            // Only the import is handed to the framework as the iteration's time; the peer shows
            // up in the counters alone.
            state.SetIterationTime(seconds);
        }
        if (FreshDevice().empty()) {
            state.SkipWithError("no device");
            return;
        }
        {
            Session session;
            if (!session.Start(err)) {
                state.SkipWithError("no object model");
                return;
            }
            // The text is parsed again for the peer, but before its clock starts.
            const IcsReadResult read = ReadIcs(text, options);
            const auto begin = Clock::now();
            if (!WriteDirectly(session.App(), read.calendar)) {
                state.SkipWithError("the direct writes failed");
                return;
            }
            peerSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["import_ms"] = importSeconds / n * 1000;
    state.counters["read_ms"] = readSeconds / n * 1000;   // libical's part of the import
    state.counters["object_model_ms"] = peerSeconds / n * 1000;
    state.counters["ratio"] = importSeconds / peerSeconds;   // goal: under 2
    StopDevice();
}

} // namespace

// Manual time keeps the device set-ups and the peer's run out of the reported figure.
BENCHMARK(ImportOfTenThousandEvents)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_MAIN();
