// settings/envfile/env_layout.cpp: defaults, text slots and the field-by-field coding of each
// section of the settings file.
#include "settings/envfile/env_layout.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads fields in file order; a field not present in full takes its default. The position moves
// by the field's width either way, so later fields keep their offsets.
class FieldReader {
public:
    // The reader holds a view and copies nothing, so the bytes must outlive it. An empty span is
    // valid: the first field already lies past the end and takes its default.
    explicit FieldReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    int32_t Int(int32_t fallback)
    {
        size_t at = Take(4);
        if (at == kMissing)
            return fallback;
        const uint8_t* p = m_bytes.data() + at;
        // Building the value from single bytes works at unaligned offsets and on a host of either
        // byte order. Each byte is widened to unsigned before the shift, so a high byte of 0x80 or
        // more cannot overflow a signed int. Bytes 01 02 00 00 give 0x0201, which is 513.
        uint32_t value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                         uint32_t(p[3]) << 24;
        return static_cast<int32_t>(value);
    }

    // Fills FIELD (CAPACITY characters) from a slot of the same capacity; empty when short.
    void Text(WCHAR* field, size_t capacity)
    {
        // The whole slot is zeroed first, so whatever the file holds behind a terminator never
        // reaches memory, and the defaulted comparisons of the records see only the text.
        std::fill(field, field + capacity, u'\0');
        size_t at = Take(capacity * 2);
        if (at == kMissing)
            return;
        const uint8_t* p = m_bytes.data() + at;
        // The loop stops one character short of the capacity, so the last one stays zero even when
        // the file's slot has no terminator: a 32-character slot yields at most 31.
        for (size_t i = 0; i + 1 < capacity; ++i) {
            WCHAR c = static_cast<WCHAR>(p[2 * i] | p[2 * i + 1] << 8);
            if (c == u'\0')
                break;
            field[i] = c;
        }
    }

    void Skip(size_t width) { Take(width); }

private:
    // No field can start at SIZE_MAX, so the value is free to mean that the field is missing.
    static constexpr size_t kMissing = SIZE_MAX;

    // Returns the field's start, or kMissing when its end lies past the bytes. The position only
    // grows, so after one field is missing, every later field with a width is missing too. With 6
    // bytes, a first Int starts at 0 and is read; a second would end at 8 and takes its default.
    size_t Take(size_t width)
    {
        size_t at = m_pos;
        m_pos += width;
        return m_pos <= m_bytes.size() ? at : kMissing;
    }

    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
};

// Counterpart of FieldReader: fields land in the order of the calls, with no padding between them.
// Writes are not bounds-checked, so the caller must size the span for every field it is going to
// write.
class FieldWriter {
public:
    explicit FieldWriter(std::span<uint8_t> out) : m_out(out) {}

    void Int(int32_t value)
    {
        // Converting to unsigned keeps the bit pattern and makes the shifts plain: -2 is written
        // as FE FF FF FF.
        uint32_t v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            m_out[m_pos++] = static_cast<uint8_t>(v >> (8 * i));
    }

    // Writes a slot of CAPACITY characters: the text cut to CAPACITY - 1, then zeros.
    void Text(const WCHAR* field, size_t capacity)
    {
        // FieldText ends at the first zero or at CAPACITY - 1, so at least the last character is
        // written as zero, and old characters behind a terminator in memory do not get into the
        // file.
        std::u16string_view text = FieldText(field, capacity);
        for (size_t i = 0; i < capacity; ++i) {
            WCHAR c = i < text.size() ? text[i] : u'\0';
            // Low byte first, as FieldReader::Text expects: 0xC11C becomes 1C C1.
            m_out[m_pos++] = static_cast<uint8_t>(c & 0xFF);
            m_out[m_pos++] = static_cast<uint8_t>(c >> 8);
        }
    }

    size_t Position() const { return m_pos; }

private:
    std::span<uint8_t> m_out;
    size_t m_pos = 0;
};

// Differs from DefaultSchedule, which has 0 here: a schedule cut short before its first field
// decodes to 6, bits 1 and 2 set.
constexpr int32_t kShortReadHeaderFlags = 6;
// Used whoever is reading, whereas DefaultWeather chooses 0 or 1 by creator.
constexpr int32_t kShortReadPeriod = 1;
// The order in which the sections are listed, with each kind from 1 to 5 once. New lists and short
// item lists both take it from here.
constexpr int32_t kDefaultKinds[kEnvItemCount] = {3, 2, 4, 5, 1};

// Returns everything from OFFSET to the end of the file, not just one section; each decoder stops
// after its own fields. The test is needed because subspan with an offset past the end is
// undefined.
std::span<const uint8_t> SectionBytes(std::span<const uint8_t> file, size_t offset)
{
    return offset < file.size() ? file.subspan(offset) : std::span<const uint8_t>();
}

void EncodeShortcutSlot(FieldWriter& out, const EnvShortcut& slot)
{
    out.Text(slot.szPath, kEnvShortcutPathChars);
    out.Text(slot.szArgs, kEnvShortcutArgsChars);
    out.Text(slot.szIconFile, kEnvShortcutIconChars);
    out.Int(slot.nIconIndex);
}

// SLOTS must be within 0 to 20, since it indexes the slots array directly; both callers ensure
// that. Three slots give 12 + 3 × 516 = 1560 bytes.
std::vector<uint8_t> EncodeShortcutsWithSlots(const EnvShortcuts& shortcuts, int slots)
{
    std::vector<uint8_t> bytes(kEnvShortcutsHeadSize + size_t(slots) * kEnvShortcutSize);
    FieldWriter out(bytes);
    out.Int(shortcuts.bSmallIcons);
    out.Int(shortcuts.bTwoRows);
    // The stored count comes from the record and not from SLOTS: a default file has twenty slots
    // behind a count of 0.
    out.Int(shortcuts.nCount);
    for (int i = 0; i < slots; ++i)
        EncodeShortcutSlot(out, shortcuts.slots[size_t(i)]);
    return bytes;
}

} // namespace

EnvItemList DefaultItemList()
{
    EnvItemList list{};
    for (int i = 0; i < kEnvItemCount; ++i)
        list.entries[size_t(i)] = {kDefaultKinds[i], 0, 1};
    return list;
}

EnvSchedule DefaultSchedule()
{
    // The values are matched to the members by position, so reordering EnvSchedule would change
    // the defaults without a compile error.
    return {0, 1, 0, 1, 2, 2};
}

EnvWeather DefaultWeather(EnvCreator creator)
{
    EnvWeather weather{};
    weather.nRegion = 1;
    // The only value that depends on the creator, so the default images of the two creators differ
    // in this one field.
    weather.nPeriod = creator == EnvCreator::TodayItem ? 1 : 0;
    return weather;
}

EnvOwner DefaultOwner()
{
    EnvOwner owner{};
    owner.bNoPicture = 0;
    owner.nPictureSize = 100;
    owner.bFrame = 1;
    // With red in the low byte this is blue, stored as 00 00 FF 00.
    owner.crFrame = 0xFF0000;
    owner.bPictureLeft = 1;
    return owner;
}

EnvAlarm DefaultAlarm()
{
    return {1};
}

EnvShortcuts DefaultShortcuts()
{
    EnvShortcuts shortcuts{};
    shortcuts.bSmallIcons = 1;
    return shortcuts;
}

EnvSettings DefaultSettings(EnvCreator creator)
{
    return {DefaultItemList(), DefaultSchedule(), DefaultWeather(creator),
            DefaultOwner(),    DefaultAlarm(),    DefaultShortcuts()};
}

void CopyFieldText(WCHAR* field, size_t capacity, std::u16string_view text)
{
    // With no room for a terminator nothing can be written, and capacity - 1 would wrap round to
    // the largest size_t.
    if (capacity == 0)
        return;
    size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, field);
    // Filling to the end, not just adding one zero, removes the rest of a longer earlier text,
    // which would otherwise make equal texts compare as different records.
    std::fill(field + n, field + capacity, u'\0');
}

std::u16string_view FieldText(const WCHAR* field, size_t capacity)
{
    size_t n = 0;
    // The last character is never looked at, so a slot without a terminator yields CAPACITY - 1
    // characters. A capacity of 0 gives an empty view without reading the field.
    while (n + 1 < capacity && field[n] != u'\0')
        ++n;
    // The view points into the slot and is valid only as long as the slot is alive and unchanged.
    return {field, n};
}

void SetWeatherComment(EnvWeatherDay& day, std::u16string_view comment)
{
    // The limit of 30 is tighter than the slot, which has room for 31 characters and a terminator.
    // A shorter comment passes through substr whole.
    CopyFieldText(day.szComment, comment.substr(0, kEnvCommentMaxStored));
}

int32_t EffectivePictureSize(int32_t stored)
{
    // Decoding and encoding keep the stored number as it is; only callers of this function see the
    // replacement. 11 stays 11, while 10, 0, -5 and 101 become 100.
    return stored >= 11 && stored <= 100 ? stored : 100;
}

EnvHeader CheckEnvHeader(std::span<const uint8_t> bytes)
{
    // The size is tested first so that memcmp never reads past a short input.
    if (bytes.size() < sizeof kEnvMagic || std::memcmp(bytes.data(), kEnvMagic, sizeof kEnvMagic) != 0)
        return EnvHeader::BadMagic;
    FieldReader in(bytes.subspan(sizeof kEnvMagic));
    // A missing version is never 1, so the fallback only has to differ from it.
    return in.Int(0) == kEnvVersion ? EnvHeader::Valid : EnvHeader::BadVersion;
}

void DecodeItemList(std::span<const uint8_t> bytes, EnvItemList& list)
{
    // All or nothing: with 59 bytes even the four complete entries are ignored. Heights and shown
    // flags are left alone, so the caller must have filled the list beforehand.
    if (bytes.size() < kEnvItemListSize) {
        for (int i = 0; i < kEnvItemCount; ++i)
            list.entries[size_t(i)].nKind = kDefaultKinds[i];
        return;
    }
    FieldReader in(bytes);
    for (EnvItemEntry& entry : list.entries) {
        // The fallbacks here are never used, as the size check has already ensured all sixty
        // bytes.
        entry.nKind = in.Int(0);
        entry.nHeight = in.Int(0);
        entry.bShown = in.Int(1);
    }
}

EnvSchedule DecodeSchedule(std::span<const uint8_t> bytes)
{
    FieldReader in(bytes);
    // Left uninitialised because all six members are assigned below. Each read is its own
    // statement, since the order of the reads is the file layout.
    EnvSchedule s;
    s.dwHeaderFlags = in.Int(kShortReadHeaderFlags);
    s.bShowTasks = in.Int(1);
    s.nTapTarget = in.Int(0);
    s.nFontSize = in.Int(1);
    s.nAptRange = in.Int(2);
    s.nAnniRange = in.Int(2);
    return s;
}

EnvWeather DecodeWeather(std::span<const uint8_t> bytes)
{
    FieldReader in(bytes);
    EnvWeather w{};
    w.nRegion = in.Int(1);
    w.nPeriod = in.Int(kShortReadPeriod);
    for (EnvWeatherDay& d : w.days) {
        d.nYear = in.Int(0);
        d.nMonth = in.Int(0);
        d.nDay = in.Int(0);
        d.nType = in.Int(0);
        d.nTempLow = in.Int(0);
        d.nTempHigh = in.Int(0);
        d.nRainAm = in.Int(0);
        d.nRainPm = in.Int(0);
        // The comment takes bytes 32 to 95 of the day. If the file ends inside it, the eight
        // numbers before it are kept, the comment is empty and the weekday is 0.
        in.Text(d.szComment, kEnvCommentChars);
        d.nWeekday = in.Int(0);
    }
    return w;
}

EnvOwner DecodeOwner(std::span<const uint8_t> bytes)
{
    // Using the new-file defaults as fallbacks makes an empty owner section decode to exactly
    // DefaultOwner.
    const EnvOwner defaults = DefaultOwner();
    FieldReader in(bytes);
    EnvOwner o{};
    o.bNoPicture = in.Int(defaults.bNoPicture);
    o.nPictureSize = in.Int(defaults.nPictureSize);
    o.bFrame = in.Int(defaults.bFrame);
    o.crFrame = in.Int(defaults.crFrame);
    in.Text(o.szPicture, kEnvPictureChars);
    o.bPictureLeft = in.Int(defaults.bPictureLeft);
    in.Text(o.szText, kEnvOwnerTextChars);
    return o;
}

EnvAlarm DecodeAlarm(std::span<const uint8_t> bytes)
{
    FieldReader in(bytes);
    return {in.Int(1)};
}

EnvShortcuts DecodeShortcuts(std::span<const uint8_t> bytes)
{
    FieldReader in(bytes);
    EnvShortcuts s{};
    s.bSmallIcons = in.Int(1);
    s.bTwoRows = in.Int(0);
    // The count is trusted only within the twenty slots; a negative count means none.
    s.nCount = std::clamp(in.Int(0), 0, kEnvShortcutSlots);
    // Slots from the count on stay zero from the initialisation above, even where the file still
    // holds old entries. A file that ends early does not lower the count: the slots it lacks come
    // out empty.
    for (int i = 0; i < s.nCount; ++i) {
        EnvShortcut& slot = s.slots[size_t(i)];
        in.Text(slot.szPath, kEnvShortcutPathChars);
        in.Text(slot.szArgs, kEnvShortcutArgsChars);
        in.Text(slot.szIconFile, kEnvShortcutIconChars);
        slot.nIconIndex = in.Int(0);
    }
    return s;
}

EnvSettings DecodeEnvFile(std::span<const uint8_t> file)
{
    EnvSettings s;
    // Must come before DecodeItemList, which on a short file sets the kinds only.
    s.items = DefaultItemList();
    DecodeItemList(SectionBytes(file, kEnvItemListOffset), s.items);
    s.schedule = DecodeSchedule(SectionBytes(file, kEnvScheduleOffset));
    s.weather = DecodeWeather(SectionBytes(file, kEnvWeatherOffset));
    s.owner = DecodeOwner(SectionBytes(file, kEnvOwnerOffset));
    s.alarm = DecodeAlarm(SectionBytes(file, kEnvAlarmOffset));
    s.shortcuts = DecodeShortcuts(SectionBytes(file, kEnvShortcutsOffset));
    return s;
}

std::array<uint8_t, kEnvHeaderSize> EncodeHeader()
{
    std::array<uint8_t, kEnvHeaderSize> bytes{};
    std::memcpy(bytes.data(), kEnvMagic, sizeof kEnvMagic);
    FieldWriter out(std::span<uint8_t>(bytes).subspan(sizeof kEnvMagic));
    out.Int(kEnvVersion);
    return bytes;
}

std::array<uint8_t, kEnvItemListSize> EncodeItemList(const EnvItemList& list)
{
    std::array<uint8_t, kEnvItemListSize> bytes{};
    FieldWriter out(bytes);
    for (const EnvItemEntry& entry : list.entries) {
        out.Int(entry.nKind);
        out.Int(entry.nHeight);
        out.Int(entry.bShown);
    }
    return bytes;
}

std::array<uint8_t, kEnvScheduleSize> EncodeSchedule(const EnvSchedule& s)
{
    std::array<uint8_t, kEnvScheduleSize> bytes{};
    FieldWriter out(bytes);
    for (int32_t v : {s.dwHeaderFlags, s.bShowTasks, s.nTapTarget, s.nFontSize, s.nAptRange, s.nAnniRange})
        out.Int(v);
    return bytes;
}

std::vector<uint8_t> EncodeWeather(const EnvWeather& w)
{
    std::vector<uint8_t> bytes(kEnvWeatherSize);
    FieldWriter out(bytes);
    out.Int(w.nRegion);
    out.Int(w.nPeriod);
    for (const EnvWeatherDay& d : w.days) {
        for (int32_t v : {d.nYear, d.nMonth, d.nDay, d.nType, d.nTempLow, d.nTempHigh, d.nRainAm, d.nRainPm})
            out.Int(v);
        out.Text(d.szComment, kEnvCommentChars);
        out.Int(d.nWeekday);
    }
    return bytes;
}

std::vector<uint8_t> EncodeOwner(const EnvOwner& o)
{
    std::vector<uint8_t> bytes(kEnvOwnerSize);
    FieldWriter out(bytes);
    out.Int(o.bNoPicture);
    out.Int(o.nPictureSize);
    out.Int(o.bFrame);
    out.Int(o.crFrame);
    out.Text(o.szPicture, kEnvPictureChars);
    out.Int(o.bPictureLeft);
    out.Text(o.szText, kEnvOwnerTextChars);
    return bytes;
}

std::array<uint8_t, kEnvAlarmSize> EncodeAlarm(const EnvAlarm& alarm)
{
    std::array<uint8_t, kEnvAlarmSize> bytes{};
    FieldWriter out(bytes);
    out.Int(alarm.bOneLine);
    return bytes;
}

std::vector<uint8_t> EncodeShortcuts(const EnvShortcuts& shortcuts)
{
    // The clamp bounds the slots written: a count of 25 writes twenty, and -1 writes just the 12
    // leading bytes.
    return EncodeShortcutsWithSlots(shortcuts, std::clamp(shortcuts.nCount, 0, kEnvShortcutSlots));
}

std::vector<uint8_t> EncodeShortcutsInFull(const EnvShortcuts& shortcuts)
{
    return EncodeShortcutsWithSlots(shortcuts, kEnvShortcutSlots);
}

std::vector<uint8_t> DefaultEnvFileImage(EnvCreator creator)
{
    const EnvSettings s = DefaultSettings(creator);
    std::vector<uint8_t> image;
    image.reserve(kEnvFileSize);
    auto append = [&image](const auto& bytes) { image.insert(image.end(), bytes.begin(), bytes.end()); };
    // No offsets are used here: a section lands where the sizes before it add up to, 9 + 60 = 69
    // for the schedule, so the appends must stay in file order.
    append(EncodeHeader());
    append(EncodeItemList(s.items));
    append(EncodeSchedule(s.schedule));
    append(EncodeWeather(s.weather));
    append(EncodeOwner(s.owner));
    append(EncodeAlarm(s.alarm));
    // The full form is needed because the default count is 0: EncodeShortcuts would add only 12
    // bytes and end the image at 2217.
    append(EncodeShortcutsInFull(s.shortcuts));
    return image;
}
