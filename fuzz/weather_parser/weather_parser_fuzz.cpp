// Fuzz target of the weather reply parser: the body arrives in chunks whose sizes come from the
// input's first byte; the result must equal that of the body read in one piece.
#include "weather/weather_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    uint32_t seed = data[0] | 1u;
    const std::span<const uint8_t> body(data + 1, size - 1);

    WeatherParser whole;
    const WeatherParse wholeResult = whole.Feed(body);

    WeatherParser pieces;
    WeatherParse piecesResult = WeatherParse::Ok;
    for (size_t at = 0; at < body.size();) {
        seed = seed * 1103515245u + 12345u;
        const size_t length = std::min<size_t>(body.size() - at, (seed >> 16) % 17);
        piecesResult = pieces.Feed(body.subspan(at, length));
        at += length;
    }
    if (piecesResult != wholeResult)
        std::abort();
    if (wholeResult == WeatherParse::Ok && whole.Days() != pieces.Days())
        std::abort();
    for (const EnvWeatherDay& day : whole.Days()) {
        int length = 0;
        while (length < kEnvCommentChars && day.szComment[length])
            ++length;
        if (length > kEnvCommentMaxStored)
            std::abort();
    }
    return 0;
}
