// Reads arbitrary bytes as a settings file: the header check, every section decoder at the
// section's offset and at the start of the input, and the shortcut count. Decoding must never
// read outside the input, every text slot must come back terminated, and what was decoded must
// encode and decode to itself.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "settings/envfile/env_layout.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template<size_t N>
void CheckTerminated(const WCHAR (&field)[N])
{
    Check(field[N - 1] == u'\0' && FieldText(field).size() < N);
}

void CheckSettings(const EnvSettings& s)
{
    Check(s.shortcuts.nCount >= 0 && s.shortcuts.nCount <= kEnvShortcutSlots);
    for (const EnvWeatherDay& day : s.weather.days)
        CheckTerminated(day.szComment);
    CheckTerminated(s.owner.szPicture);
    CheckTerminated(s.owner.szText);
    for (const EnvShortcut& slot : s.shortcuts.slots) {
        CheckTerminated(slot.szPath);
        CheckTerminated(slot.szArgs);
        CheckTerminated(slot.szIconFile);
    }
}

// Writes every section of S into a default image and reads it back.
void CheckRoundTrip(const EnvSettings& s)
{
    std::vector<uint8_t> file = DefaultEnvFileImage(EnvCreator::TodayItem);
    auto place = [&file](size_t offset, const auto& bytes) {
        std::copy(bytes.begin(), bytes.end(), file.begin() + long(offset));
    };
    place(kEnvItemListOffset, EncodeItemList(s.items));
    place(kEnvScheduleOffset, EncodeSchedule(s.schedule));
    place(kEnvWeatherOffset, EncodeWeather(s.weather));
    place(kEnvOwnerOffset, EncodeOwner(s.owner));
    place(kEnvAlarmOffset, EncodeAlarm(s.alarm));
    place(kEnvShortcutsOffset, EncodeShortcuts(s.shortcuts));
    Check(file.size() == kEnvFileSize);
    Check(CheckEnvHeader(file) == EnvHeader::Valid);
    Check(DecodeEnvFile(file) == s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    (void)CheckEnvHeader(bytes);

    EnvSettings whole = DecodeEnvFile(bytes);
    CheckSettings(whole);
    CheckRoundTrip(whole);

    // The same bytes as each section on its own, as a reader that seeked there would get them.
    EnvSettings sections;
    sections.items = DefaultItemList();
    DecodeItemList(bytes, sections.items);
    sections.schedule = DecodeSchedule(bytes);
    sections.weather = DecodeWeather(bytes);
    sections.owner = DecodeOwner(bytes);
    sections.alarm = DecodeAlarm(bytes);
    sections.shortcuts = DecodeShortcuts(bytes);
    CheckSettings(sections);
    CheckRoundTrip(sections);
    return 0;
}
