// weather/weather_parser.h: reads the weather server's reply body, a small tag language, while it
// arrives, and fills eight forecast days.
//
// Body:  <WEATHER> day... </WEATHER>, each day
//        <DATE>y-m-d</DATE> <TYPE>n</TYPE> <TL>n</TL> <TH>n</TH> <RL>n</RL> <RH>n</RH>
//        <COMMENT>text</COMMENT>
// Rules of the tokenizer:
// 1. Between tokens tab, line feed, carriage return and blank are skipped.
// 2. '<' starts a tag token that ends at the next '>'; its value is the text between.
//    Any other byte starts a text token that ends before the next '<'; its value drops one final
//    line feed. A token is taken only once its end has arrived, so tokens may span any number of
//    Feed calls. Values longer than 255 bytes are cut to 255.
// Rules of the grammar (tag names compared with case):
// 3. Outside a block every token but the tag WEATHER is ignored. WEATHER resets the eight days
//    (dates 0, values -1000, comments empty; the type only at the start of the reply), sets the
//    day index to 0 and expects DATE. The tag /WEATHER ends the block in any state.
// 4. Each element is opening tag, optional text, closing tag. Right after <DATE> or <TYPE> a tag
//    other than the closing one leaves the block silently. Any other token out of place, and a
//    text token holding '>', is a syntax error: the parser stops and reports it for good.
// 5. /COMMENT ends a day; days after the eighth are checked but not written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "settings/envfile/env_layout.h"

// -1000 in a temperature or chance field: the server sent no value.
inline constexpr int32_t kNoWeatherValue = -1000;

enum class WeatherParse { Ok, SyntaxError };

class WeatherParser {
public:
    WeatherParser() { Reset(); }

    // Back to the start of a reply: no block, days zeroed, type 0.
    void Reset();

    // Consumes BYTES. After a syntax error every call returns SyntaxError and reads nothing.
    [[nodiscard]] WeatherParse Feed(std::span<const uint8_t> bytes);

    bool Failed() const { return m_failed; }
    const std::array<EnvWeatherDay, kEnvWeatherDays>& Days() const { return m_days; }

    static constexpr size_t kMaxTokenValue = 255;

private:
    enum class Scan : uint8_t { Between, Tag, Text };
    enum class Phase : uint8_t { ExpectOpen, Value, ExpectClose };

    void TakeTag();
    void TakeText();
    void OnTag(std::string_view name);
    void OnText(std::string_view text);
    void NextElement();
    void StartBlock();
    void Fail();

    // Tokenizer: the token being read, its first 256 bytes kept (one more than a value holds,
    // so a text token's final line feed can still be dropped before the cut).
    Scan m_scan;
    uint8_t m_token[kMaxTokenValue + 1];
    size_t m_tokenLength;           // bytes of the token so far, uncut
    uint8_t m_lastByte;
    bool m_textHasBracket;          // a '>' inside a text token

    // Grammar.
    bool m_inBlock;
    bool m_failed;
    int m_element;                  // index into the element table, DATE first
    Phase m_phase;
    int m_dayIndex;                 // [0, 8]; 8: further days are not written
    std::array<EnvWeatherDay, kEnvWeatherDays> m_days;
};
