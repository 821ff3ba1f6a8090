// weather/weather_parser.cpp: tokenizer and grammar of the weather reply body.
#include "weather/weather_parser.h"

#include "device/base/codepage.h"

#include <climits>
#include <cstring>

namespace {

// Tells OnText which member of the day record a text belongs to.
enum class Field : uint8_t { Date, Type, Lowest, Highest, Morning, Afternoon, Comment };

struct Element {
    std::string_view open;
    std::string_view close;
    Field field;
    bool leaveOnOtherTag;   // a tag other than the closing one right after the opening one
};

// The elements of one day, in the order they must come.
constexpr Element kElements[] = {
    {"DATE", "/DATE", Field::Date, true},
    {"TYPE", "/TYPE", Field::Type, true},
    {"TL", "/TL", Field::Lowest, false},
    {"TH", "/TH", Field::Highest, false},
    {"RL", "/RL", Field::Morning, false},
    {"RH", "/RH", Field::Afternoon, false},
    {"COMMENT", "/COMMENT", Field::Comment, false},
};
// Taken from the table, so the wrap to the next day follows the table if it changes.
constexpr int kElementCount = static_cast<int>(std::size(kElements));

bool IsBlank(uint8_t c)
{
    // Applied only between tokens; blanks inside a text are kept.
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// The C library's reading of a decimal: leading white space, a sign, digits up to the first
// other character; no digits give 0. Values beyond 32 bits stop at the nearest limit.
int32_t ReadDecimal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    // One sign at most: "+-5" reads as 0, because the digits must follow at once.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at 2,147,483,648 after each digit, so the 64-bit value cannot overflow however long
        // the text is. One above INT_MAX is allowed because the negative limit needs it; the last
        // line brings the positive case down to 2,147,483,647.
        if (value > int64_t(INT_MAX) + 1)
            value = int64_t(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value > INT_MAX ? INT_MAX : value);
}

bool IsDateSeparator(char c)
{
    return c == '-' || c == ' ' || c == ':' || c == '\t';
}

// Splits at runs of separators. One part is the day; two are year and day; three or more are
// year, month and day, and the rest is ignored.
void ReadDate(std::string_view text, EnvWeatherDay& day)
{
    int32_t parts[3] = {};
    int count = 0;
    size_t i = 0;
    while (i < text.size() && count < 3) {
        while (i < text.size() && IsDateSeparator(text[i]))
            ++i;
        // Only separators were left, so a trailing one adds no empty part.
        if (i == text.size())
            break;
        size_t end = i;
        while (end < text.size() && !IsDateSeparator(text[end]))
            ++end;
        parts[count++] = ReadDecimal(text.substr(i, end - i));
        i = end;
    }
    // "2004-12" has two parts and gives year 2004, month 0, day 12; "2004-12-13" fills all three.
    // A text of separators alone sets the whole date to 0.
    day.nYear = count >= 2 ? parts[0] : 0;
    day.nMonth = count >= 3 ? parts[1] : 0;
    day.nDay = count == 0 ? 0 : parts[count - 1];
}

// Code page 949 text to UTF-16, at most 30 characters and a terminator.
void ConvertComment(std::string_view text, WCHAR (&slot)[kEnvCommentChars])
{
    // Large enough for any token value, as a byte gives at most one UTF-16 unit.
    WCHAR wide[WeatherParser::kMaxTokenValue];
    int count = 0;
    if (!text.empty())
        count = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide,
                                    static_cast<int>(std::size(wide)));
    // Cut after the conversion, so characters are counted and not bytes, and a double-byte
    // character is not split here.
    if (count > kEnvCommentMaxStored)
        count = kEnvCommentMaxStored;
    for (int i = 0; i < count; ++i)
        slot[i] = wide[i];
    slot[count] = 0;
}

void ResetDay(EnvWeatherDay& day)
{
    // The type is carried over: a second block that sends no TYPE still shows the type from the
    // first one.
    const int32_t type = day.nType;
    std::memset(&day, 0, sizeof day);
    day.nType = type;
    day.nTempLow = day.nTempHigh = kNoWeatherValue;
    day.nRainAm = day.nRainPm = kNoWeatherValue;
}

} // namespace

void WeatherParser::Reset()
{
    m_scan = Scan::Between;
    m_tokenLength = 0;
    m_lastByte = 0;
    m_textHasBracket = false;
    m_inBlock = false;
    m_failed = false;
    m_element = 0;
    m_phase = Phase::ExpectOpen;
    m_dayIndex = 0;
    // Clears the types too, unlike ResetDay, and leaves zeros where a started block puts the "no
    // value" mark.
    std::memset(m_days.data(), 0, sizeof m_days);
}

WeatherParse WeatherParser::Feed(std::span<const uint8_t> bytes)
{
    // The scan state lives in members, so a token may be split between calls at any byte. After a
    // failure the remaining bytes are not looked at.
    for (size_t i = 0; i < bytes.size() && !m_failed; ++i) {
        const uint8_t c = bytes[i];
        switch (m_scan) {
        case Scan::Between:
            if (IsBlank(c))
                break;
            m_tokenLength = 0;
            m_textHasBracket = false;
            if (c == '<') {
                m_scan = Scan::Tag;
                break;
            }
            // Falls through so that the first byte of the text is stored like the others.
            m_scan = Scan::Text;
            [[fallthrough]];
        case Scan::Text:
            // This "<" both ends the text and opens the next tag. A text with no "<" after it is
            // therefore never handed on.
            if (c == '<') {
                TakeText();
                m_scan = Scan::Tag;
                m_tokenLength = 0;
                break;
            }
            if (c == '>')
                m_textHasBracket = true;
            // Bytes beyond the buffer are dropped, but the length keeps counting, so the cut and
            // the line feed check work with the true length.
            if (m_tokenLength < sizeof m_token)
                m_token[m_tokenLength] = c;
            ++m_tokenLength;
            // Kept apart from the buffer, because the last byte of a long text may not have been
            // stored.
            m_lastByte = c;
            break;
        case Scan::Tag:
            if (c == '>') {
                TakeTag();
                m_scan = Scan::Between;
                break;
            }
            if (m_tokenLength < sizeof m_token)
                m_token[m_tokenLength] = c;
            ++m_tokenLength;
            break;
        }
    }
    return m_failed ? WeatherParse::SyntaxError : WeatherParse::Ok;
}

void WeatherParser::TakeTag()
{
    // A tag name is cut as well, so an overlong one simply matches no known name.
    const size_t length = m_tokenLength < kMaxTokenValue ? m_tokenLength : kMaxTokenValue;
    OnTag(std::string_view(reinterpret_cast<const char*>(m_token), length));
}

void WeatherParser::TakeText()
{
    size_t length = m_tokenLength;
    // Dropped before the cut: 255 bytes and a line feed keep all 255.
    if (length > 0 && m_lastByte == '\n')
        --length;
    if (length > kMaxTokenValue)
        length = kMaxTokenValue;
    // Outside a block a stray bracket is harmless and the text is ignored below.
    if (m_inBlock && m_textHasBracket) {
        Fail();
        return;
    }
    OnText(std::string_view(reinterpret_cast<const char*>(m_token), length));
}

void WeatherParser::StartBlock()
{
    // A later block starts again at the first record and replaces the days of the one before.
    m_inBlock = true;
    m_dayIndex = 0;
    m_element = 0;
    m_phase = Phase::ExpectOpen;
    for (EnvWeatherDay& day : m_days)
        ResetDay(day);
}

void WeatherParser::Fail()
{
    // The days written so far stay as they are; only Reset clears the failure.
    m_inBlock = false;
    m_failed = true;
}

void WeatherParser::NextElement()
{
    m_phase = Phase::ExpectOpen;
    if (++m_element < kElementCount)
        return;
    m_element = 0;
    // Stops at the number of records, which OnText reads as "no record left".
    if (m_dayIndex < kEnvWeatherDays)
        ++m_dayIndex;
}

void WeatherParser::OnTag(std::string_view name)
{
    if (!m_inBlock) {
        if (name == "WEATHER")
            StartBlock();
        return;
    }
    // Comes before the phase check, so the block may end in the middle of a day without an error,
    // and that day keeps its remaining defaults.
    if (name == "/WEATHER") {
        m_inBlock = false;
        return;
    }
    const Element& element = kElements[m_element];
    // Each element goes from ExpectOpen to Value, and with a text to ExpectClose. An empty one
    // goes from Value straight to the next element.
    switch (m_phase) {
    case Phase::ExpectOpen:
        if (name == element.open)
            m_phase = Phase::Value;
        else
            Fail();
        return;
    case Phase::Value:
        if (name == element.close)
            NextElement();                        // empty element: the default stays
        else if (element.leaveOnOtherTag)
            m_inBlock = false;                    // silent leave: the days so far stand
        else
            Fail();
        return;
    case Phase::ExpectClose:
        if (name == element.close)
            NextElement();
        else
            Fail();
        return;
    }
}

void WeatherParser::OnText(std::string_view text)
{
    if (!m_inBlock)
        return;
    // A text is allowed only right after an opening tag.
    if (m_phase != Phase::Value) {
        Fail();
        return;
    }
    // Moves on before the record limit is checked, so surplus days pass through the same grammar
    // and can still fail, though nothing of them is stored.
    m_phase = Phase::ExpectClose;
    if (m_dayIndex >= kEnvWeatherDays)
        return;
    EnvWeatherDay& day = m_days[m_dayIndex];
    switch (kElements[m_element].field) {
    case Field::Date:      ReadDate(text, day); break;
    case Field::Type:      day.nType = ReadDecimal(text); break;
    case Field::Lowest:    day.nTempLow = ReadDecimal(text); break;
    case Field::Highest:   day.nTempHigh = ReadDecimal(text); break;
    case Field::Morning:   day.nRainAm = ReadDecimal(text); break;
    case Field::Afternoon: day.nRainPm = ReadDecimal(text); break;
    case Field::Comment:   ConvertComment(text, day.szComment); break;
    }
}
