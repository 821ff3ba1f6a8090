// weather/http_reply.h: one HTTP reply as it arrives: the receive ring, the status line and
// Content-Length checks, and the body fed to the weather parser.
//
// 1. The ring holds 512,000 bytes and always keeps 8 of them free. Each reply starts at the
//    ring's base, so the header never wraps; body bytes go to the parser as they arrive (the
//    parser keeps a token that spans the wrap), and only header bytes stay in the ring.
// 2. Once 32 bytes are in, the first line (to CR or LF, within those 32 bytes) split at blanks
//    must start with a word beginning "HTTP" and a second word "200", else TransferFailed.
// 3. The header ends with CR LF CR LF. Inside it "Content-Length" is found without regard to
//    case; the digits after the first digit that follows it are the length. Missing or 0:
//    HeaderRejected, TransferFailed.
// 4. Then HeaderAccepted; body bytes up to the length go to the parser (a syntax error gives
//    BodyError, TransferFailed; bytes past the length are ignored). When the whole length is in,
//    the reply state is reset and WeatherComplete, EndOfData and Finished follow.
// 5. After TransferFailed or Finished the reply has ended: later bytes are dropped unread.
// 6. A peer that closes before the reply ended makes it TransferFailed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "weather/connection_events.h"
#include "weather/weather_parser.h"

class HttpReply {
public:
    static constexpr size_t kRingSize = 512000;
    static constexpr size_t kKeepFree = 8;
    static constexpr size_t kStatusBytes = 32;

    HttpReply();

    // Where the next bytes received go: the free run at the write position (to the ring's end,
    // then from its base). Empty when the ring is full.
    std::span<uint8_t> FreeSpace();
    // COUNT bytes were written at the start of FreeSpace().
    void Commit(size_t count);
    // Handles everything received so far, reporting events in order.
    void Process(ConnectionOwner& owner);
    // The peer closed the connection.
    void OnPeerClosed(ConnectionOwner& owner);

    bool HeaderDone() const { return m_headerDone; }
    bool Ended() const { return m_ended; }
    // Back to the start of a reply (the ended mark stays).
    void ResetReply();

private:
    bool CheckStatus() const;
    bool FindHeaderEnd();
    uint64_t ContentLength(bool& found) const;
    void FeedBody(ConnectionOwner& owner);
    void End(ConnectionOwner& owner);

    std::unique_ptr<uint8_t[]> m_ring;
    size_t m_read = 0;               // next byte not yet handled
    size_t m_write = 0;              // next byte to fill
    uint64_t m_total = 0;            // bytes received for this reply
    bool m_headerDone = false;
    size_t m_headerLength = 0;       // up to and including the blank line
    size_t m_headerScan = 0;         // the blank line does not start before this
    uint64_t m_contentLength = 0;
    uint64_t m_bodyFed = 0;          // body bytes given to the parser
    bool m_ended = false;
    WeatherParser m_parser;
};
