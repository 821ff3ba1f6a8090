// weather/http_reply.cpp: the reply's ring, header checks and body feeding.
#include "weather/http_reply.h"

#include <cstring>
#include <string_view>

namespace {

// Folds ASCII letters only: 'C' (0x43) becomes 'c' (0x63), and bytes outside A to Z pass
// unchanged, whatever the locale.
char Lower(uint8_t c)
{
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

constexpr std::string_view kContentLength = "content-length";
constexpr uint64_t kLengthLimit = uint64_t(1) << 48;   // longer reads as this much

} // namespace

HttpReply::HttpReply() : m_ring(new uint8_t[kRingSize]) {}

// Both positions return to 0 because CheckStatus, FindHeaderEnd and ContentLength index from the
// ring's base, not from m_read.
void HttpReply::ResetReply()
{
    m_read = m_write = 0;
    m_total = 0;
    m_headerDone = false;
    m_headerLength = 0;
    m_headerScan = 0;
    m_contentLength = 0;
    m_bodyFed = 0;
    m_parser.Reset();
}

std::span<uint8_t> HttpReply::FreeSpace()
{
    // Adding kRingSize first keeps the unsigned difference from going below zero: write 10 and
    // read 511,990 give 20 used bytes.
    const size_t used = (m_write + kRingSize - m_read) % kRingSize;
    // The reserve keeps the write position from catching up with the read position, so equal
    // positions can only mean an empty ring.
    const size_t free = kRingSize - used - kKeepFree;
    // With read 100 and write 511,000, free is 1,092 but the run to the ring's end is 1,000; the
    // next call offers the rest from the base.
    size_t run = m_write >= m_read ? kRingSize - m_write : m_read - m_write;
    if (run > free)
        run = free;
    return {m_ring.get() + m_write, run};
}

void HttpReply::Commit(size_t count)
{
    m_write = (m_write + count) % kRingSize;
    m_total += count;
}

bool HttpReply::CheckStatus() const
{
    // The header never wraps: the first 32 bytes lie at the ring's base.
    std::string_view line(reinterpret_cast<const char*>(m_ring.get()), kStatusBytes);
    const size_t end = line.find_first_of("\r\n");
    if (end != std::string_view::npos)
        line = line.substr(0, end);
    std::string_view words[2];
    int count = 0;
    for (size_t at = 0; at < line.size() && count < 2;) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        size_t stop = line.find(' ', at);
        if (stop == std::string_view::npos)
            stop = line.size();
        words[count++] = line.substr(at, stop - at);
        at = stop;
    }
    return count == 2 && words[0].starts_with("HTTP") && words[1] == "200";
}

bool HttpReply::FindHeaderEnd()
{
    const uint8_t* base = m_ring.get();
    // The scan position is kept between calls, so no byte pair is searched twice. It stops while
    // fewer than four bytes are left, so an end mark split over two receives is still found.
    for (; m_headerScan + 4 <= m_write; ++m_headerScan) {
        if (std::memcmp(base + m_headerScan, "\r\n\r\n", 4) == 0) {
            m_headerLength = m_headerScan + 4;
            return true;
        }
    }
    return false;
}

uint64_t HttpReply::ContentLength(bool& found) const
{
    const uint8_t* header = m_ring.get();
    found = false;
    for (size_t i = 0; i + kContentLength.size() <= m_headerLength; ++i) {
        size_t k = 0;
        while (k < kContentLength.size() && Lower(header[i + k]) == kContentLength[k])
            ++k;
        if (k < kContentLength.size())
            continue;
        size_t at = i + k;
        while (at < m_headerLength && (header[at] < '0' || header[at] > '9'))
            ++at;
        uint64_t value = 0;
        for (; at < m_headerLength && header[at] >= '0' && header[at] <= '9'; ++at) {
            found = true;
            value = value * 10 + (header[at] - '0');
            // Clamping after each digit keeps value * 10 + 9 far inside 64 bits, however many
            // digits the header holds.
            if (value > kLengthLimit)
                value = kLengthLimit;
        }
        return value;
    }
    return 0;
}

void HttpReply::End(ConnectionOwner& owner)
{
    // The mark is set and the ring emptied before the event, so the owner already sees Ended() as
    // true inside its handler.
    m_ended = true;
    m_read = m_write;
    owner.OnConnectionEvent(ConnectionEvent::TransferFailed, nullptr);
}

void HttpReply::Process(ConnectionOwner& owner)
{
    if (m_ended) {
        m_read = m_write;
        return;
    }
    if (!m_headerDone) {
        if (m_total < kStatusBytes)
            return;
        if (!CheckStatus()) {
            End(owner);
            return;
        }
        if (!FindHeaderEnd())
            return;
        bool found = false;
        m_contentLength = ContentLength(found);
        if (!found || m_contentLength == 0) {
            owner.OnConnectionEvent(ConnectionEvent::HeaderRejected, nullptr);
            End(owner);
            return;
        }
        m_headerDone = true;
        m_read = m_headerLength;
        owner.OnConnectionEvent(ConnectionEvent::HeaderAccepted, nullptr);
    }
    // Body bytes that came in together with the header are handled in this same call.
    FeedBody(owner);
}

void HttpReply::FeedBody(ConnectionOwner& owner)
{
    while (m_read != m_write && !m_ended) {
        const size_t run = m_write > m_read ? m_write - m_read : kRingSize - m_read;
        // This cannot go below zero, as take never exceeds it and m_bodyFed grows by take alone.
        const uint64_t wanted = m_contentLength - m_bodyFed;
        const size_t take = run < wanted ? run : static_cast<size_t>(wanted);
        if (take > 0 && m_parser.Feed({m_ring.get() + m_read, take}) != WeatherParse::Ok) {
            owner.OnConnectionEvent(ConnectionEvent::BodyError, nullptr);
            End(owner);
            return;
        }
        m_bodyFed += take;
        m_read = (m_read + run) % kRingSize;       // bytes past the length are dropped
    }
    // The loop has emptied the ring, so the received count decides: a 120-byte header with length
    // 500 is complete at 620 bytes.
    if (m_ended || m_total < m_headerLength + m_contentLength)
        return;
    // The days are copied out first because ResetReply also resets the parser; the events then
    // point at this copy.
    const WeatherDays days = m_parser.Days();
    ResetReply();
    m_ended = true;
    owner.OnConnectionEvent(ConnectionEvent::WeatherComplete, &days);
    owner.OnConnectionEvent(ConnectionEvent::EndOfData, nullptr);
    owner.OnConnectionEvent(ConnectionEvent::Finished, nullptr);
}

void HttpReply::OnPeerClosed(ConnectionOwner& owner)
{
    if (!m_ended)
        End(owner);
}
