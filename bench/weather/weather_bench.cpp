// Weather reply parsing speed: megabytes of repeated days through the parser, next to a plain
// memchr scan for '<' over the same bytes, the limit of any reader that looks at every tag.
#include "weather/weather_parser.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// About 4 MB: one block of repeated days (only the first eight are written).
const std::string& LargeBody()
{
    static const std::string body = [] {
        const std::string day =
            "<DATE>2004-12-12</DATE><TYPE>3</TYPE><TL>-5</TL><TH>7</TH><RL>10</RL><RH>20</RH>"
            "<COMMENT>\xB8\xBC\xC0\xBD \xC8\xE5\xB8\xAE\xB0\xED \xBA\xF1</COMMENT>\r\n";
        std::string text = "<WEATHER>\r\n";
        while (text.size() < (4u << 20))
            text += day;
        return text + "</WEATHER>\r\n";
    }();
    return body;
}

void ParseBody(benchmark::State& state)
{
    const std::string& body = LargeBody();
    const size_t piece = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        WeatherParser parser;
        for (size_t at = 0; at < body.size(); at += piece) {
            const size_t length = std::min(piece, body.size() - at);
            if (parser.Feed({reinterpret_cast<const uint8_t*>(body.data()) + at, length}) !=
                WeatherParse::Ok)
                state.SkipWithError("syntax error");
        }
        benchmark::DoNotOptimize(parser.Days());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
// Whole body at once, and the ring's typical pieces.
BENCHMARK(ParseBody)->Arg(4 << 20)->Arg(1460)->Unit(benchmark::kMillisecond);

void MemchrScan(benchmark::State& state)
{
    const std::string& body = LargeBody();
    for (auto _ : state) {
        size_t tags = 0;
        const char* at = body.data();
        const char* end = body.data() + body.size();
        while ((at = static_cast<const char*>(std::memchr(at, '<', end - at))) != nullptr) {
            ++tags;
            ++at;
        }
        benchmark::DoNotOptimize(tags);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(MemchrScan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
