// vCard reading and writing: contacts with Korean names and lunar dates round-trip; folding never
// splits a character; cut and unreadable cards are reported, not taken.
#include "tools/calendar-exchange/vcard.h"

#include <gtest/gtest.h>

namespace {

ExchangeContact Kim()
{
    ExchangeContact c;
    c.uid = "kim@contacts.example";
    c.lastName = "김";
    c.firstName = "철수";
    c.company = "누리전자";
    c.department = "개발팀; 2과";
    c.jobTitle = "과장";
    c.mobilePhone = "010-1234-5678";
    c.businessPhone = "02-555-0100";
    c.homePhone = "031-555-0199";
    c.businessFax = "02-555-0101";
    c.email1 = "chulsoo@nuri.example";
    c.email2 = "kim@home.example";
    c.webPage = "http://nuri.example/a,b";
    c.note = "메모, 첫 줄\n둘째 줄\\끝";
    c.birthday = ExchangeDate{1958, 3, 12};
    c.birthdayLunar = true;
    c.anniversary = ExchangeDate{1985, 10, 5};
    return c;
}

TEST(Vcard, RoundTripsEveryField)
{
    ExchangeContact lee;
    lee.lastName = "이";
    lee.firstName = "영희";
    lee.note = std::string(300, 'x') + "한글이 접힌 줄에 걸쳐 있다" + std::string(200, 'y');
    const std::string text = WriteVcards({Kim(), lee});
    for (size_t pos = 0; (pos = text.find("\r\n ", pos)) != std::string::npos; pos += 3)
        EXPECT_NE(0x80, static_cast<unsigned char>(text[pos + 3]) & 0xC0) << "a fold inside a character";
    const VcardReadResult r = ReadVcards(text);
    ASSERT_TRUE(r.readable);
    EXPECT_TRUE(r.problems.empty());
    ASSERT_EQ(2u, r.contacts.size());
    EXPECT_EQ(Kim(), r.contacts[0]);
    EXPECT_FALSE(r.contacts[1].uid.empty());                 // a card without UID is given one
    lee.uid = r.contacts[1].uid;
    EXPECT_EQ(lee, r.contacts[1]);
    EXPECT_NE(std::string::npos, text.find("BDAY;X-NOONLIT-LUNAR=TRUE:1958-03-12"));

    // A note of bytes that are no UTF-8 (continuation bytes only) is still folded and kept.
    ExchangeContact odd = lee;
    odd.note = std::string(200, '\x80');
    const VcardReadResult back = ReadVcards(WriteVcards({odd}));
    ASSERT_EQ(1u, back.contacts.size());
    EXPECT_EQ(odd.note, back.contacts[0].note);
}

TEST(Vcard, ReadsOtherProgramsTypesAndGroups)
{
    const VcardReadResult r = ReadVcards(
        "BEGIN:VCARD\nVERSION:3.0\nN:박;민수;;;\nitem1.TEL;type=CELL;type=VOICE:010-9\n"
        "TEL;TYPE=work:02-1\nEMAIL;TYPE=INTERNET;TYPE=pref:a@b.example\nBDAY:19800229\nEND:VCARD\n");
    ASSERT_EQ(1u, r.contacts.size());
    EXPECT_EQ("010-9", r.contacts[0].mobilePhone);
    EXPECT_EQ("02-1", r.contacts[0].businessPhone);
    EXPECT_EQ("a@b.example", r.contacts[0].email1);
    EXPECT_EQ((ExchangeDate{1980, 2, 29}), r.contacts[0].birthday);
    EXPECT_FALSE(r.contacts[0].birthdayLunar);
}

// Cards without UID (as many programs write them) keep UIDs of their own, the same on every
// read, so that an import neither takes one for another nor adds them again.
TEST(Vcard, GivesCardsWithoutUidUidsOfTheirOwn)
{
    const std::string card = "BEGIN:VCARD\nVERSION:3.0\nN:박;민수\nEND:VCARD\n";
    const std::string text = card + card + "BEGIN:VCARD\nN:최;지우\nEND:VCARD\n";
    const VcardReadResult r = ReadVcards(text);
    ASSERT_EQ(3u, r.contacts.size());
    EXPECT_FALSE(r.contacts[0].uid.empty());
    EXPECT_NE(r.contacts[0].uid, r.contacts[1].uid);
    EXPECT_NE(r.contacts[0].uid, r.contacts[2].uid);
    EXPECT_EQ(r.contacts, ReadVcards(text).contacts);
    EXPECT_EQ(r.contacts, ReadVcards(WriteVcards(r.contacts)).contacts);
}

TEST(Vcard, ReportsCutAndUnreadableCards)
{
    const VcardReadResult r = ReadVcards(
        "BEGIN:VCARD\nUID:bad-date\nN:a;b\nBDAY:1980-13-45\nEND:VCARD\n"
        "BEGIN:VCARD\nUID:fine\nN:c;d\nEND:VCARD\n"
        "BEGIN:VCARD\nUID:cut\nN:e;f\n");
    ASSERT_EQ(1u, r.contacts.size());
    EXPECT_EQ("fine", r.contacts[0].uid);
    ASSERT_EQ(2u, r.problems.size());
    EXPECT_EQ("bad-date", r.problems[0].uid);
    EXPECT_EQ("cut", r.problems[1].uid);
    for (const std::string& text : {std::string(), std::string("garbage\n"), std::string(1 << 20, 'z')}) {
        const VcardReadResult none = ReadVcards(text);
        EXPECT_FALSE(none.readable);
        EXPECT_TRUE(none.contacts.empty());
    }
}

} // namespace
