// device/outlook/beam.cpp: vCalendar and vCard texts of items.
#include "device/outlook/beam.h"

#include <cstdio>

#include "device/base/codepage.h"
#include "device/outlook/pim_tags.h"

namespace {

// Turns one item into the lines of a vCard or a vCalendar, without touching the store. Contacts
// return early with a card; appointments and tasks share the calendar's outer lines and differ in
// the block between them. Text properties mostly go through AddText, which leaves out empty ones
// and escapes the rest, while times are stamped from the stored UTC ticks.
constexpr int64_t kTicksPerMinute = 600000000ll;

// Commas, semicolons and backslashes are escaped; line breaks become \n.
std::string Escaped(const std::u16string& text)
{
    std::string out;
    // Works byte by byte on UTF-8, where the bytes of a multi-byte character are all 0x80 or above
    // and so cannot match the characters tested here. Since \r is dropped, \r\n becomes a single
    // \n.
    for (char c : WideToUtf8(text)) {
        if (c == ',' || c == ';' || c == '\\')
            out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c != '\r')
            out.push_back(c);
    }
    return out;
}

std::string UtcStamp(int64_t ticks)
{
    // Shifts ticks counted from 1601 to a DATE, whose day 0 is 30 December 1899: the constant is
    // 109205 days of 864000000000 ticks.
    DATE day = static_cast<double>(ticks - 94353120000000000ll) / 864000000000.0;
    SYSTEMTIME st{};
    VariantTimeToSystemTime(day, &st);
    char text[64];
    std::snprintf(text, sizeof text, "%04u%02u%02uT%02u%02u%02uZ", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
    return text;
}

// The name may bring its own parameters: "TEL;CELL" becomes "TEL;CELL;CHARSET=UTF-8:" and then the
// text.
void AddText(std::vector<std::string>& lines, const char* name, const PropBag& bag, CEPROPID tag)
{
    std::u16string text = bag.Text(tag);
    if (!text.empty())
        lines.push_back(std::string(name) + ";CHARSET=UTF-8:" + Escaped(text));
}

} // namespace

std::vector<std::string> BeamLines(const ItemData& item)
{
    const PropBag& bag = item.bag;
    std::vector<std::string> lines;
    if (item.kind == ItemKind::Contact) {
        lines = {"BEGIN:VCARD", "VERSION:2.1"};
        // The fields of N count by position, so empty ones keep their semicolons; the doubled one
        // leaves the prefix blank. Semicolons inside a name are escaped and do not shift the
        // fields.
        lines.push_back("N;CHARSET=UTF-8:" + Escaped(bag.Text(kTagLastName)) + ";" + Escaped(bag.Text(kTagFirstName)) +
                        ";" + Escaped(bag.Text(kTagMiddleName)) + ";;" + Escaped(bag.Text(kTagSuffix)));
        AddText(lines, "FN", bag, kTagFileAs);
        AddText(lines, "ORG", bag, kTagCompanyName);
        AddText(lines, "TITLE", bag, kTagJobTitle);
        AddText(lines, "TEL;WORK;VOICE", bag, kTagBusinessPhone);
        AddText(lines, "TEL;HOME;VOICE", bag, kTagHomePhone);
        AddText(lines, "TEL;CELL", bag, kTagMobilePhone);
        AddText(lines, "TEL;PAGER", bag, kTagPager);
        AddText(lines, "TEL;CAR", bag, kTagCarPhone);
        AddText(lines, "TEL;WORK;FAX", bag, kTagBusinessFax);
        AddText(lines, "EMAIL;INTERNET", bag, kTagEmail1);
        AddText(lines, "NOTE", bag, kTagBody);
        lines.push_back("END:VCARD");
        return lines;
    }
    lines = {"BEGIN:VCALENDAR", "VERSION:1.0"};
    if (item.kind == ItemKind::Appointment) {
        lines.push_back("BEGIN:VEVENT");
        AddText(lines, "SUMMARY", bag, kTagSubject);
        AddText(lines, "LOCATION", bag, kTagLocation);
        int64_t start = bag.Number(kTagStart);
        lines.push_back("DTSTART:" + UtcStamp(start));
        lines.push_back("DTEND:" + UtcStamp(start + bag.Number(kTagDuration) * kTicksPerMinute));
        AddText(lines, "CATEGORIES", bag, kTagCategoryNames);
        AddText(lines, "DESCRIPTION", bag, kTagBody);
        lines.push_back("END:VEVENT");
    } else {
        lines.push_back("BEGIN:VTODO");
        AddText(lines, "SUMMARY", bag, kTagSubject);
        // The local date serves only to test whether a due date is set; the stamp is made from the
        // raw ticks, which are already UTC.
        DATE due = kNoDate;
        GetLocalDate(bag, kTagDueDate, &due);
        if (due != kNoDate)
            lines.push_back("DUE:" + UtcStamp(bag.Number(kTagDueDate)));
        lines.push_back(std::string("STATUS:") + (bag.Number(kTagComplete) ? "COMPLETED" : "NEEDS ACTION"));
        AddText(lines, "CATEGORIES", bag, kTagCategoryNames);
        AddText(lines, "DESCRIPTION", bag, kTagBody);
        lines.push_back("END:VTODO");
    }
    lines.push_back("END:VCALENDAR");
    return lines;
}
