// Tests of the reply reader: status line, Content-Length, pieces, the ring's wrap, early close.
#include "weather/http_reply.h"

#include "weather/tests/event_recorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Events = std::vector<int>;

// Pushes TEXT through the ring in pieces of at most PIECE bytes, handling after each.
void Deliver(HttpReply& reply, EventRecorder& owner, const std::string& text, size_t piece)
{
    // FreeSpace is asked anew for each piece because the free stretch can be shorter than the
    // piece. The assertion also keeps a full ring from looping forever, as a piece of length 0
    // would not advance.
    for (size_t at = 0; at < text.size();) {
        std::span<uint8_t> free = reply.FreeSpace();
        ASSERT_FALSE(free.empty());
        const size_t length = std::min({piece, free.size(), text.size() - at});
        std::copy_n(text.data() + at, length, free.data());
        reply.Commit(length);
        reply.Process(owner);
        at += length;
    }
}

// 122 bytes.
const std::string kBody = "<WEATHER><DATE>2004-12-12</DATE><TYPE>3</TYPE><TL>-5</TL><TH>7</TH>"
                          "<RL>10</RL><RH>20</RH><COMMENT>ok</COMMENT></WEATHER>\r\n";

// The Server line puts another header line between the status and the length, so the reader has to
// search for Content-Length.
std::string Reply(const std::string& statusLine, const std::string& lengthLine,
                  const std::string& body = kBody)
{
    return statusLine + "\r\nServer: test\r\n" + lengthLine + "\r\n\r\n" + body;
}

TEST(HttpReply, ChecksStatusLineAndContentLength)
{
    struct Case { const char* what; std::string reply; Events events; };
    // A good reply starts with event 0 and a failing one ends with 12. A bad status gives 12
    // alone, an unusable length 9 before it. The body error case sends 23 of its announced 24
    // bytes, so the mismatched closing tag must be reported before the length is reached.
    const Case cases[] = {
        {"HTTP/1.1 200", Reply("HTTP/1.1 200 OK", "Content-Length: 122"), {0, 14, 8, 1}},
        {"HTTP/1.0 200", Reply("HTTP/1.0 200 OK", "Content-Length: 122"), {0, 14, 8, 1}},
        {"lower-case name", Reply("HTTP/1.1 200 OK", "content-length: 122"), {0, 14, 8, 1}},
        {"mixed case, no blank", Reply("HTTP/1.1 200 OK", "CONTENT-length:122"), {0, 14, 8, 1}},
        {"blanks between words", Reply("HTTP/1.1   200   OK", "Content-Length: 122"),
         {0, 14, 8, 1}},
        {"404", Reply("HTTP/1.1 404 Not Found", "Content-Length: 122"), {12}},
        {"2000 is not 200", Reply("HTTP/1.1 2000 OK", "Content-Length: 122"), {12}},
        {"lower-case protocol", Reply("http/1.1 200 OK", "Content-Length: 122"), {12}},
        {"no Content-Length", Reply("HTTP/1.1 200 OK", "Content-Type: text/plain"), {9, 12}},
        {"Content-Length 0", Reply("HTTP/1.1 200 OK", "Content-Length: 0"), {9, 12}},
        {"Content-Length without digits", Reply("HTTP/1.1 200 OK", "Content-Length: none"),
         {9, 12}},
        {"body error", Reply("HTTP/1.1 200 OK", "Content-Length: 24", "<WEATHER><DATE>1</TL>xx"),
         {0, 10, 12}},
        // The length ends the body: the broken rest is never read.
        {"bytes past the length", Reply("HTTP/1.1 200 OK", "Content-Length: 122", kBody + "<TL>"),
         {0, 14, 8, 1}},
    };
    for (const Case& c : cases) {
        // The events must not depend on how the text is cut. Pieces of 1 and 7 split lines and
        // tags, while 100000 is longer than any case and offers the whole reply at once.
        for (size_t piece : {size_t(1), size_t(7), size_t(100000)}) {
            SCOPED_TRACE(testing::Message() << c.what << ", pieces of " << piece);
            HttpReply reply;
            EventRecorder owner;
            // Delivery goes on after a failure, so this also checks that later bytes raise no
            // further event and still find free space.
            Deliver(reply, owner, c.reply, piece);
            EXPECT_EQ(c.events, owner.events);
            if (owner.days) {
                EXPECT_EQ(2004, (*owner.days)[0].nYear);
                EXPECT_EQ(-5, (*owner.days)[0].nTempLow);
                // The body holds a single WEATHER element, so the second record must stay zero.
                EXPECT_EQ(0, (*owner.days)[1].nYear);
            }
        }
    }
}

TEST(HttpReply, WaitsForThirtyTwoBytesAndTheBlankLine)
{
    HttpReply reply;
    EventRecorder owner;
    Deliver(reply, owner, "HTTP/1.1 404 Not", 100);
    EXPECT_EQ(Events{}, owner.events);             // 16 bytes: the status is not judged yet
    // Now 38 bytes have arrived, past the 32 needed. The 404 is refused at once, without waiting
    // for the end of the header.
    Deliver(reply, owner, " Found\r\nContent-Length", 100);
    EXPECT_EQ(Events{12}, owner.events);

    HttpReply waiting;
    EventRecorder second;
    // Also 38 bytes, but with a good status: acceptance has to wait for the blank line.
    Deliver(waiting, second, "HTTP/1.1 200 OK\r\nContent-Length: 122\r\n", 100);
    EXPECT_EQ(Events{}, second.events);
    EXPECT_FALSE(waiting.HeaderDone());
    // The blank line completes the header and 50 of the 122 body bytes follow, so only event 0 is
    // due.
    Deliver(waiting, second, "\r\n" + kBody.substr(0, 50), 100);
    EXPECT_EQ(Events{0}, second.events);
    // The peer closes before the announced length: the transfer fails, once.
    waiting.OnPeerClosed(second);
    waiting.OnPeerClosed(second);
    EXPECT_EQ((Events{0, 12}), second.events);
    // The missing 72 bytes would complete the body, but a failed transfer must stay failed.
    Deliver(waiting, second, kBody.substr(50), 100);
    EXPECT_EQ((Events{0, 12}), second.events);
}

TEST(HttpReply, ReadsABodyThatWrapsAroundTheRing)
{
    const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 000000\r\n\r\n";
    // Blanks up to three bytes before the ring's end, so "<WE" lies before the wrap and
    // "ATHER>" after it.
    const size_t padding = HttpReply::kRingSize - header.size() - 3;
    const std::string body = std::string(padding, ' ') + kBody;
    std::string text = header;
    // The six zeros hold the place of the real length. A number of another width would shift the
    // body and move the wrap away from the tag.
    const std::string length = std::to_string(body.size());
    ASSERT_EQ(6u, length.size());                 // the header keeps its size
    text.replace(text.find("000000"), 6, length);
    text += body;
    HttpReply reply;
    EventRecorder owner;
    Deliver(reply, owner, text, 65536);
    EXPECT_EQ((Events{0, 14, 8, 1}), owner.events);
    ASSERT_TRUE(owner.days);
    // Both values lie behind the wrap, so they show that reading goes on correctly after the split
    // tag.
    EXPECT_EQ(12, (*owner.days)[0].nDay);
    EXPECT_EQ(20, (*owner.days)[0].nRainPm);
}

TEST(HttpReply, KeepsEightBytesFreeWhileTheHeaderFillsTheRing)
{
    HttpReply reply;
    EventRecorder owner;
    // The text before the filler is 20 bytes, so the total is the ring size less 8: the ring
    // counts as full with eight bytes unused.
    Deliver(reply, owner, "HTTP/1.1 200 OK\r\nX: " + std::string(HttpReply::kRingSize - 28, 'x'),
            1 << 20);
    EXPECT_TRUE(reply.FreeSpace().empty());
    EXPECT_EQ(Events{}, owner.events);            // no header end fits: the reply timer decides
}

} // namespace
