// Fuzz target of the reply reader (status line, header, body): the reply arrives in pieces whose
// sizes come from the input's first byte, then the peer closes. The events must equal those of
// the reply read in one piece, and must form one of the defined sequences.
#include "weather/http_reply.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class Recorder : public ConnectionOwner {
public:
    void OnConnectionEvent(ConnectionEvent event, const WeatherDays* eventDays) override
    {
        events.push_back(static_cast<int>(event));
        if ((event == ConnectionEvent::WeatherComplete) != (eventDays != nullptr))
            std::abort();
        if (eventDays)
            days = *eventDays;
    }
    std::vector<int> events;
    WeatherDays days{};
};

void Deliver(std::span<const uint8_t> bytes, uint32_t seed, Recorder& owner)
{
    HttpReply reply;
    for (size_t at = 0; at < bytes.size();) {
        std::span<uint8_t> free = reply.FreeSpace();
        if (free.empty())
            break;
        size_t length = bytes.size() - at;
        if (seed) {
            seed = seed * 1103515245u + 12345u;
            length = std::min<size_t>(length, 1 + (seed >> 16) % 23);
        }
        length = std::min(length, free.size());
        std::copy_n(bytes.data() + at, length, free.data());
        reply.Commit(length);
        reply.Process(owner);
        at += length;
    }
    reply.OnPeerClosed(owner);
}

bool IsDefinedSequence(const std::vector<int>& events)
{
    static const std::vector<std::vector<int>> kSequences = {
        {12}, {9, 12}, {0, 12}, {0, 10, 12}, {0, 14, 8, 1},
    };
    return std::find(kSequences.begin(), kSequences.end(), events) != kSequences.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const uint8_t> reply(data + 1, size - 1);
    Recorder whole, pieces;
    Deliver(reply, 0, whole);
    Deliver(reply, data[0] | 1u, pieces);
    if (whole.events != pieces.events || !IsDefinedSequence(whole.events))
        std::abort();
    if (whole.days != pieces.days)
        std::abort();
    return 0;
}
