// Fuzz target of the calendar exchange readers: any text read as iCalendar and as vCard; what was
// read, written and read again must come back the same.
#include "tools/calendar-exchange/ics_reader.h"
#include "tools/calendar-exchange/ics_writer.h"
#include "tools/calendar-exchange/lunar_pimvale.h"
#include "tools/calendar-exchange/vcard.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IcsReadOptions readOptions;
    readOptions.lunar = PimvaleLunar();
    const IcsReadResult first = ReadIcs(text, readOptions);
    if (first.readable) {
        IcsWriteOptions writeOptions;
        writeOptions.lunar = readOptions.lunar;
        writeOptions.firstYear = 2026;
        const IcsReadResult second = ReadIcs(WriteIcs(first.calendar, writeOptions), readOptions);
        if (!second.readable || second.calendar.tasks != first.calendar.tasks ||
            second.calendar.events != first.calendar.events ||
            second.calendar.anniversaries != first.calendar.anniversaries)
            std::abort();
    }
    const VcardReadResult cards = ReadVcards(text);
    if (cards.readable && !cards.contacts.empty()) {
        const VcardReadResult again = ReadVcards(WriteVcards(cards.contacts));
        if (again.contacts != cards.contacts)
            std::abort();
    }
    return 0;
}
