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

    void Int(int32_t& field, int32_t fallback)
    {
        size_t at = Take(4);
        if (at == kMissing) {
            field = fallback;
            return;
        }
        const uint8_t* p = m_bytes.data() + at;
        uint32_t value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                         uint32_t(p[3]) << 24;
        field = static_cast<int32_t>(value);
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

class FieldWriter {
public:
    explicit FieldWriter(std::span<uint8_t> out) : m_out(out) {}

    // The short-read default of the field is the reader's alone.
    void Int(int32_t value, int32_t /*fallback*/ = 0)
    {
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

// One list of fields per section serves both directions: the reader sets each field from the
// file or to the short-read default named here, the writer writes it (and gets const records).
template<typename Coder, typename Entry>
void CodeItemEntry(Coder& c, Entry& entry)
{
    c.Int(entry.nKind, 0);
    c.Int(entry.nHeight, 0);
    c.Int(entry.bShown, 1);
}

template<typename Coder, typename Schedule>
void CodeSchedule(Coder& c, Schedule& s)
{
    c.Int(s.dwHeaderFlags, kShortReadHeaderFlags);
    c.Int(s.bShowTasks, 1);
    c.Int(s.nTapTarget, 0);
    c.Int(s.nFontSize, 1);
    c.Int(s.nAptRange, 2);
    c.Int(s.nAnniRange, 2);
}

template<typename Coder, typename Weather>
void CodeWeather(Coder& c, Weather& w)
{
    c.Int(w.nRegion, 1);
    c.Int(w.nPeriod, kShortReadPeriod);
    for (auto& d : w.days) {
        for (auto* field : {&d.nYear, &d.nMonth, &d.nDay, &d.nType, &d.nTempLow, &d.nTempHigh,
                            &d.nRainAm, &d.nRainPm})
            c.Int(*field, 0);
        c.Text(d.szComment, kEnvCommentChars);
        c.Int(d.nWeekday, 0);
    }
}

template<typename Coder, typename Owner>
void CodeOwner(Coder& c, Owner& o)
{
    const EnvOwner defaults = DefaultOwner();
    c.Int(o.bNoPicture, defaults.bNoPicture);
    c.Int(o.nPictureSize, defaults.nPictureSize);
    c.Int(o.bFrame, defaults.bFrame);
    c.Int(o.crFrame, defaults.crFrame);
    c.Text(o.szPicture, kEnvPictureChars);
    c.Int(o.bPictureLeft, defaults.bPictureLeft);
    c.Text(o.szText, kEnvOwnerTextChars);
}

// The three leading fields of the shortcut section.
template<typename Coder, typename Shortcuts>
void CodeShortcutsHead(Coder& c, Shortcuts& s)
{
    c.Int(s.bSmallIcons, 1);
    c.Int(s.bTwoRows, 0);
    c.Int(s.nCount, 0);
}

template<typename Coder, typename Slot>
void CodeShortcutSlot(Coder& c, Slot& slot)
{
    c.Text(slot.szPath, kEnvShortcutPathChars);
    c.Text(slot.szArgs, kEnvShortcutArgsChars);
    c.Text(slot.szIconFile, kEnvShortcutIconChars);
    c.Int(slot.nIconIndex, 0);
}

std::vector<uint8_t> EncodeShortcutsWithSlots(const EnvShortcuts& shortcuts, int slots)
{
    std::vector<uint8_t> bytes(kEnvShortcutsHeadSize + size_t(slots) * kEnvShortcutSize);
    FieldWriter out(bytes);
    CodeShortcutsHead(out, shortcuts);
    for (int i = 0; i < slots; ++i)
        CodeShortcutSlot(out, shortcuts.slots[size_t(i)]);
    return bytes;
}

template<typename Bytes>
std::vector<uint8_t> Vector(const Bytes& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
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
    if (bytes.size() < sizeof kEnvMagic || std::memcmp(bytes.data(), kEnvMagic, sizeof kEnvMagic) != 0)
        return EnvHeader::BadMagic;
    FieldReader in(bytes.subspan(sizeof kEnvMagic));
    // A missing version is never 1, so the fallback only has to differ from it.
    int32_t version = 0;
    in.Int(version, 0);
    return version == kEnvVersion ? EnvHeader::Valid : EnvHeader::BadVersion;
}

void DecodeItemList(std::span<const uint8_t> bytes, EnvItemList& list)
{
    if (bytes.size() < kEnvItemListSize) {
        for (int i = 0; i < kEnvItemCount; ++i)
            list.entries[size_t(i)].nKind = kDefaultKinds[i];
        return;
    }
    FieldReader in(bytes);
    for (EnvItemEntry& entry : list.entries)
        CodeItemEntry(in, entry);
}

EnvSchedule DecodeSchedule(std::span<const uint8_t> bytes)
{
    FieldReader in(bytes);
    EnvSchedule s;
    CodeSchedule(in, s);
    return s;
}

EnvWeather DecodeWeather(std::span<const uint8_t> bytes)
{
    FieldReader in(bytes);
    EnvWeather w{};
    CodeWeather(in, w);
    return w;
}

EnvOwner DecodeOwner(std::span<const uint8_t> bytes)
{
    FieldReader in(bytes);
    EnvOwner o{};
    CodeOwner(in, o);
    return o;
}

EnvAlarm DecodeAlarm(std::span<const uint8_t> bytes)
{
    FieldReader in(bytes);
    EnvAlarm a;
    in.Int(a.bOneLine, 1);
    return a;
}

EnvShortcuts DecodeShortcuts(std::span<const uint8_t> bytes)
{
    FieldReader in(bytes);
    EnvShortcuts s{};
    CodeShortcutsHead(in, s);
    // The count is trusted only within the twenty slots; a negative count means none.
    s.nCount = std::clamp(s.nCount, 0, kEnvShortcutSlots);
    for (int i = 0; i < s.nCount; ++i)
        CodeShortcutSlot(in, s.slots[size_t(i)]);
    return s;
}

EnvSettings DecodeEnvFile(std::span<const uint8_t> file)
{
    EnvSettings s;
    s.items = DefaultItemList();
    ForEachEnvSection([&](const auto& row) {
        DecodeSection(SectionBytes(file, row.offset), s.*row.member);
    });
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
    for (const EnvItemEntry& entry : list.entries)
        CodeItemEntry(out, entry);
    return bytes;
}

std::array<uint8_t, kEnvScheduleSize> EncodeSchedule(const EnvSchedule& s)
{
    std::array<uint8_t, kEnvScheduleSize> bytes{};
    FieldWriter out(bytes);
    CodeSchedule(out, s);
    return bytes;
}

std::vector<uint8_t> EncodeWeather(const EnvWeather& w)
{
    std::vector<uint8_t> bytes(kEnvWeatherSize);
    FieldWriter out(bytes);
    CodeWeather(out, w);
    return bytes;
}

std::vector<uint8_t> EncodeOwner(const EnvOwner& o)
{
    std::vector<uint8_t> bytes(kEnvOwnerSize);
    FieldWriter out(bytes);
    CodeOwner(out, o);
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

void DecodeSection(std::span<const uint8_t> bytes, EnvItemList& list) { DecodeItemList(bytes, list); }
void DecodeSection(std::span<const uint8_t> bytes, EnvSchedule& s) { s = DecodeSchedule(bytes); }
void DecodeSection(std::span<const uint8_t> bytes, EnvWeather& w) { w = DecodeWeather(bytes); }
void DecodeSection(std::span<const uint8_t> bytes, EnvOwner& o) { o = DecodeOwner(bytes); }
void DecodeSection(std::span<const uint8_t> bytes, EnvAlarm& a) { a = DecodeAlarm(bytes); }
void DecodeSection(std::span<const uint8_t> bytes, EnvShortcuts& s) { s = DecodeShortcuts(bytes); }

std::vector<uint8_t> EncodeSection(const EnvItemList& list) { return Vector(EncodeItemList(list)); }
std::vector<uint8_t> EncodeSection(const EnvSchedule& s) { return Vector(EncodeSchedule(s)); }
std::vector<uint8_t> EncodeSection(const EnvWeather& w) { return EncodeWeather(w); }
std::vector<uint8_t> EncodeSection(const EnvOwner& o) { return EncodeOwner(o); }
std::vector<uint8_t> EncodeSection(const EnvAlarm& a) { return Vector(EncodeAlarm(a)); }
std::vector<uint8_t> EncodeSection(const EnvShortcuts& s) { return EncodeShortcuts(s); }

bool HoldsWholeSection(size_t got, const EnvShortcuts& shortcuts)
{
    return got >= kEnvShortcutsHeadSize + size_t(shortcuts.nCount) * kEnvShortcutSize;
}

EnvSectionBytes EncodeSectionOf(const EnvSettings& s, EnvSection section)
{
    EnvSectionBytes out{0, {}};
    ForEachEnvSection([&](const auto& row) {
        if (row.id == section)
            out = {row.offset, EncodeSection(s.*row.member)};
    });
    return out;
}

std::vector<EnvSectionBytes> EncodeNewSections(const EnvSettings& s)
{
    std::vector<EnvSectionBytes> sections;
    ForEachEnvSection([&](const auto& row) {
        std::vector<uint8_t> bytes = EncodeSection(s.*row.member);
        bytes.resize(row.size);
        sections.push_back({row.offset, std::move(bytes)});
    });
    return sections;
}

std::vector<uint8_t> DefaultEnvFileImage(EnvCreator creator)
{
    std::vector<uint8_t> image;
    image.reserve(kEnvFileSize);
    const auto header = EncodeHeader();
    image.insert(image.end(), header.begin(), header.end());
    for (const EnvSectionBytes& section : EncodeNewSections(DefaultSettings(creator)))
        image.insert(image.end(), section.bytes.begin(), section.bytes.end());
    return image;
}
