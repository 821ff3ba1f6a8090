// device/outlook/recurrence_codec.cpp: the pattern blob and the occurrence rules.
// Weeks run Sunday to Saturday and are counted from the week of the pattern start; an instance of
// 5 (or any outside 1..4) means the last such weekday of the month; a day of month past the
// month's length gives no occurrence that month.
#include "device/outlook/recurrence_codec.h"

#include <cmath>
#include <cstring>

namespace {

// Turns a recurrence pattern into a little-endian blob and back, and decides which days the
// pattern falls on. Encoder and decoder walk the same fields in the same order, so a change to one
// needs the same change in the other and a new version number. Decoding yields a whole pattern or
// nothing. The occurrence rules work on whole day numbers: a single day is tested against the
// pattern, and finding the n-th occurrence repeats that test day by day from the start.
void Put32(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
void Put64(std::vector<BYTE>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
void PutDouble(std::vector<BYTE>& out, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    Put64(out, bits);
}
void PutText(std::vector<BYTE>& out, const std::u16string& text)
{
    Put32(out, static_cast<uint32_t>(text.size()));
    for (char16_t c : text) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
}

// Reads forward through the blob with bounds checks. m_at never passes the end, so size minus m_at
// cannot wrap. A failed read may already have moved m_at or set part of its output, so the caller
// must give up the whole decode.
class Reader {
public:
    explicit Reader(std::span<const BYTE> bytes) : m_bytes(bytes) {}
    bool U32(uint32_t& v)
    {
        if (m_bytes.size() - m_at < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(m_bytes[m_at + i]) << (8 * i);
        m_at += 4;
        return true;
    }
    bool Long(LONG& v)
    {
        uint32_t u;
        if (!U32(u))
            return false;
        v = static_cast<LONG>(u);
        return true;
    }
    // A flag is stored as 0 or 1; another value is not such a blob.
    bool Flag(bool& v)
    {
        uint32_t u;
        if (!U32(u) || u > 1)
            return false;
        v = u == 1;
        return true;
    }
    bool U64(uint64_t& v)
    {
        uint32_t lo, hi;
        if (!U32(lo) || !U32(hi))
            return false;
        v = (static_cast<uint64_t>(hi) << 32) | lo;
        return true;
    }
    bool Double(double& d)
    {
        uint64_t bits;
        if (!U64(bits))
            return false;
        std::memcpy(&d, &bits, 8);
        // NaN and infinity are refused, so decoded dates are finite, though they may still lie
        // outside the calendar.
        return std::isfinite(d);
    }
    bool Text(std::u16string& text)
    {
        uint32_t count;
        // Dividing the remaining bytes by two, rather than doubling count, keeps a huge count from
        // overflowing the check; it also runs before resize allocates anything.
        if (!U32(count) || (m_bytes.size() - m_at) / 2 < count)
            return false;
        text.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            text[i] = static_cast<char16_t>(m_bytes[m_at + 2 * i] | (m_bytes[m_at + 2 * i + 1] << 8));
        m_at += 2 * static_cast<size_t>(count);
        return true;
    }
    bool Bytes(std::vector<BYTE>& out)
    {
        uint32_t count;
        if (!U32(count) || m_bytes.size() - m_at < count)
            return false;
        out.assign(m_bytes.begin() + m_at, m_bytes.begin() + m_at + count);
        m_at += count;
        return true;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    std::span<const BYTE> m_bytes;
    size_t m_at = 0;
};

// Day numbers are whole DATEs: days since 1899-12-30, which was a Saturday.
int Weekday(int64_t day)
{
    // Gives 0 for Sunday to 6 for Saturday, so 1 << result is the matching mask bit. Day 0 gives
    // 6, Saturday; day 2 gives 8 % 7 = 1, Monday. Adding 7 before the second remainder keeps days
    // before 1899-12-30 in range: day -10 gives -4, then 3, Wednesday.
    return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

// False for a day outside the dates of 100..9999.
bool SplitDay(int64_t day, int& y, int& m, int& d)
{
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(static_cast<DATE>(day), &st))
        return false;
    y = st.wYear;
    m = st.wMonth;
    d = st.wDay;
    return true;
}

int MonthLength(int y, int m)
{
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return lengths[m - 1] + (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0));
}

// The day of month of the instance-th weekday of MASK in (y, m); 0 when there is none.
int NthWeekdayOfMonth(int64_t firstDay, int y, int m, LONG mask, LONG instance)
{
    // Days matching any bit of the mask share one count. With mask 62 (Monday to Friday), instance
    // 1 and a month that begins on a Saturday, days 1 and 2 are skipped and the result is 3.
    int found = 0, last = 0;
    for (int d = 1; d <= MonthLength(y, m); ++d) {
        if (!(mask & (1 << Weekday(firstDay + d - 1))))
            continue;
        last = d;
        if (++found == instance && instance >= 1 && instance <= 4)
            return d;
    }
    return (instance >= 1 && instance <= 4) ? 0 : last;
}

// Dates outside the calendar's range land far outside it, where no day matches.
int64_t WholeDay(DATE date)
{
    // Written as a negated range test so that NaN is caught too and goes to the negative limit;
    // converting such values to an integer directly would be undefined.
    if (!(date > -1e9 && date < 1e9))
        return date > 0 ? 1000000000 : -1000000000;
    return static_cast<int64_t>(std::floor(date));
}

} // namespace

std::vector<BYTE> EncodeRecurrence(const RecurrenceData& data)
{
    std::vector<BYTE> out;
    // The format version, which the decoder requires to be 1. A pattern without exceptions takes
    // 56 bytes: 4 for this, 32 for eight numbers, 16 for two dates and 4 for the count.
    Put32(out, 1);
    for (LONG v : {data.type, data.interval, data.mask, data.dayOfMonth, data.instance, data.monthOfYear,
                   data.occurrences, static_cast<LONG>(data.noEnd)})
        Put32(out, static_cast<uint32_t>(v));
    PutDouble(out, data.patternStart);
    PutDouble(out, data.patternEnd);
    Put32(out, static_cast<uint32_t>(data.exceptions.size()));
    for (const ExceptionData& e : data.exceptions) {
        PutDouble(out, e.originalDate);
        Put32(out, e.deleted ? 1 : 0);
        // A deleted occurrence ends after its date and flag, 12 bytes in all; the decoder skips
        // the same fields.
        if (e.deleted)
            continue;
        Put64(out, static_cast<uint64_t>(e.startUtc));
        for (LONG v : {e.duration, e.allDay, e.busyStatus})
            Put32(out, static_cast<uint32_t>(v));
        PutText(out, e.subject);
        PutText(out, e.location);
        PutText(out, e.body);
        Put32(out, static_cast<uint32_t>(e.note.size()));
        out.insert(out.end(), e.note.begin(), e.note.end());
    }
    return out;
}

std::optional<RecurrenceData> DecodeRecurrence(std::span<const BYTE> bytes)
{
    Reader r(bytes);
    RecurrenceData data;
    uint32_t version, count;
    if (!r.U32(version) || version != 1 || !r.Long(data.type) || !r.Long(data.interval) || !r.Long(data.mask) ||
        !r.Long(data.dayOfMonth) || !r.Long(data.instance) || !r.Long(data.monthOfYear) ||
        !r.Long(data.occurrences) || !r.Flag(data.noEnd) || !r.Double(data.patternStart) ||
        !r.Double(data.patternEnd) || !r.U32(count))
        return std::nullopt;
    // count is not trusted for any allocation: a value too large simply runs out of bytes and
    // fails the decode.
    for (uint32_t i = 0; i < count; ++i) {
        ExceptionData e;
        if (!r.Double(e.originalDate) || !r.Flag(e.deleted))
            return std::nullopt;
        if (!e.deleted) {
            uint64_t start;
            if (!r.U64(start) || !r.Long(e.duration) || !r.Long(e.allDay) || !r.Long(e.busyStatus) ||
                !r.Text(e.subject) || !r.Text(e.location) || !r.Text(e.body) || !r.Bytes(e.note))
                return std::nullopt;
            e.startUtc = static_cast<int64_t>(start);
        }
        data.exceptions.push_back(std::move(e));
    }
    // Leftover bytes mean the blob does not have this layout, so it is rejected.
    if (!r.AtEnd())
        return std::nullopt;
    return data;
}

// Both ends of the pattern are inclusive, and times of day in its dates are dropped. ignoreEnd
// lifts only the end limit; days before the start never match.
bool IsOccurrenceDay(const RecurrenceData& data, int64_t day, bool ignoreEnd)
{
    int64_t start = WholeDay(data.patternStart);
    if (day < start || (!ignoreEnd && !data.noEnd && day > WholeDay(data.patternEnd)))
        return false;
    // An interval below 1 counts as 1, which also keeps the remainders below from dividing by
    // zero.
    LONG interval = data.interval >= 1 ? data.interval : 1;
    int y, m, d, sy, sm, sd;
    if (!SplitDay(day, y, m, d) || !SplitDay(start, sy, sm, sd))
        return false;
    // Calendar months apart, whatever the days: 31 January to 1 March of one year gives 2.
    int64_t months = (y * 12LL + m) - (sy * 12LL + sm);
    switch (data.type) {
    case 0:   // daily
        return (day - start) % interval == 0;
    case 1: {   // weekly
        // Counting from the Sunday of the start week keeps weeks whole. With a Wednesday start and
        // interval 2, the following Monday is 8 days after that Sunday, week 1, and is skipped;
        // the Monday after it is 15 days on, week 2, and can match.
        int64_t weekOfStart = start - Weekday(start);
        return ((day - weekOfStart) / 7) % interval == 0 && (data.mask & (1 << Weekday(day)));
    }
    case 2: return months % interval == 0 && d == data.dayOfMonth;
    // day - d + 1 is the day number of the month's first day.
    case 3: return months % interval == 0 && d == NthWeekdayOfMonth(day - d + 1, y, m, data.mask, data.instance);
    // The yearly kinds compare month and day only; interval plays no part in them.
    case 5: return m == data.monthOfYear && d == data.dayOfMonth;
    case 6:
        return m == data.monthOfYear && d == NthWeekdayOfMonth(day - d + 1, y, m, data.mask, data.instance);
    default: return false;
    }
}

std::optional<int64_t> NthOccurrenceDay(const RecurrenceData& data, LONG count)
{
    int64_t start = WholeDay(data.patternStart);
    LONG seen = 0;
    // The end date is ignored, so it cannot cut the count short. The search stops after 73200
    // days, about 200 years, which bounds patterns that never match, such as a 31st of February. A
    // count of 0 or less is never reached and also gives nullopt.
    for (int64_t day = start; day < start + 200 * 366; ++day)
        if (IsOccurrenceDay(data, day, true) && ++seen == count)
            return day;
    return std::nullopt;
}
