// The anniversary database: creation on first use, the list's load and insertion order, the
// writers and what they store, the post to the Today item's window, the appointment view's days
// after a delete, and a library that does not serve anniversaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/base/last_error.h"
#include "pim/store/anni_db.h"
#include "pim/store/record_props.h"
#include "pim/views/tests/view_test_support.h"

namespace {

using namespace storetest;
using viewtest::AptViewTest;

// Drives the anniversary exports and looks at the outcome from two sides: the in-memory list that
// PVL_ANNI_GetAnniList returns, and the stored properties read through the test's own handle on
// DaylarkAnniDB. Start comes before the exports and fixes the clock's date. First use of the list
// creates the database, so a test touches the list before it calls OpenAnniDb. Putting an
// anniversary on a day is a separate step taken when a month loads, which is why the placement
// tests call PVL_APT_ResetData before they count.
constexpr CEPROPID kMonth = 0x10310002;
constexpr CEPROPID kDay = 0x10320002;
constexpr CEPROPID kSolar = 0x10330002;
constexpr CEPROPID kSpecial = 0x10200002;
constexpr CEPROPID kTitle = 0x1034001F;
constexpr CEPROPID kHasYear = 0x10460002;
constexpr CEPROPID kYear = 0x10470002;
constexpr CEPROPID kEveryYear = 0x10480002;
// The low word of a property id is its value type: 0002 a signed 16-bit integer, 001F a string,
// 0012 an unsigned 16-bit integer, 0040 a file time. That is why the version is read from uiVal
// and the writing time as ticks.
constexpr CEPROPID kVersion = 0x10910012;
constexpr CEPROPID kWritten = 0x10920040;

// 2004-05-15 12:00 as a file time of the local clock, without a zone shift.
constexpr int64_t LocalTicks(int64_t days, int minutes)
{
    // A file time counts 100 ns units, so a minute is 60 * 10,000,000 = 600,000,000 of them. DAYS
    // is 64 bits wide, which keeps the whole product from overflowing an int.
    return (days * 1440 + minutes) * 600000000LL;
}

_stAnniversaryNode Anni(const char16_t* title, int month, int day, int solar = 1)
{
    _stAnniversaryNode a{};
    // copy writes no terminator; the zeroed node supplies it, and the limit of 63 keeps room for
    // it.
    std::u16string(title).copy(a.szTitle, 63);
    a.nMonth = month;
    a.nDay = day;
    a.bSolar = solar;
    a.bEveryYear = 1;
    return a;
}

// Titles in list order, so that one comparison checks both the contents and the sorting. GetNext
// returns the element at pos and moves pos on, to null after the last.
std::vector<std::u16string> Titles()
{
    std::vector<std::u16string> out;
    const CkPtrList& list = PVL_ANNI_GetAnniList();
    for (void* pos = list.GetHeadPosition(); pos;)
        out.emplace_back(static_cast<const _stAnniversaryNode*>(list.GetNext(pos))->szTitle);
    return out;
}

class AnniDbTest : public AptViewTest {
protected:
    // Opens DaylarkAnniDB for the test's own reads and writes.
    HANDLE OpenAnniDb()
    {
        // With an oid of zero the database is looked up by name, and the call writes the oid it
        // found back here.
        CEOID oid = 0;
        // Opening by kMonth needs a sort order on that property. The flags are 0, so a read leaves
        // the seek position where it is.
        HANDLE h = CeOpenDatabaseEx(nullptr, &oid, const_cast<LPWSTR>(u"DaylarkAnniDB"), kMonth, 0,
                                    nullptr);
        // Kept for CeOidGetInfoEx, which asks for the database by oid and not by handle.
        m_db = oid;
        if (h != INVALID_HANDLE_VALUE)
            m_handles.push_back(h);
        return h;
    }

    // A Today item's window named VARNOWSUN, second on the third level below the desktop.
    HWND MakeTodayWindows()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = u"DesktopExplorerWindow";
        RegisterClassW(&wc);
        HWND desktop = CreateWindowExW(0, u"DesktopExplorerWindow", u"Desktop", 0, 0, 0, 240, 320,
                                       nullptr, nullptr, nullptr, nullptr);
        HWND parent = desktop;
        // Two nested hosts below the desktop; parent ends as the inner one, so the windows made
        // next lie on the third level.
        for (int level = 0; level < 2; ++level)
            parent = CreateWindowExW(0, u"PvlTestHost", u"", WS_CHILD, 0, 0, 240, 320, parent,
                                     nullptr, nullptr, nullptr);
        // A sibling with another title, so that reaching the right level is not enough to find the
        // target.
        CreateWindowExW(0, u"PvlTestHost", u"Other", WS_CHILD, 0, 0, 240, 20, parent, nullptr,
                        nullptr, nullptr);
        return CreateWindowExW(0, u"PvlTestHost", u"VARNOWSUN", WS_CHILD, 0, 20, 240, 20, parent,
                               nullptr, nullptr, nullptr);
    }

    // Takes the waiting 1528 messages out of the queue while counting them, so a call counts just
    // what came since the call before.
    static int Posts(HWND hwnd) { return int(storetest::TakeWaiting(hwnd, 1528, 1528).size()); }

    CEOID m_db = 0;
};

TEST_F(AnniDbTest, CreatesTheDatabaseOnFirstUseWithoutAMessage)
{
    Start(2004, 5, 15);
    // This call is the first use that creates the database; opening it below would fail without
    // it.
    EXPECT_EQ(0, PVL_ANNI_GetSize());
    EXPECT_TRUE(ShownBoxes().empty());
    ASSERT_NE(INVALID_HANDLE_VALUE, OpenAnniDb());
    CEOIDINFO info{};
    ASSERT_TRUE(CeOidGetInfoEx(nullptr, m_db, &info));
    EXPECT_EQ(1159u, info.infDatabase.dwDbaseType);
    // Asserted, since the three entries compared next are valid only up to this count.
    ASSERT_EQ(3, info.infDatabase.wNumSortOrder);
    EXPECT_EQ(kMonth, info.infDatabase.rgSortSpecs[0].propid);
    EXPECT_EQ(kDay, info.infDatabase.rgSortSpecs[1].propid);
    EXPECT_EQ(kSolar, info.infDatabase.rgSortSpecs[2].propid);

    // Counts the host's direct children of this class; a comparison adds 0 or 1.
    int reporters = 0;
    for (HWND child = GetWindow(m_host, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[32] = {};
        GetClassNameW(child, name, 32);
        reporters += std::u16string(name) == u"NOTIWNDANNI";
    }
    EXPECT_EQ(1, reporters);
}

TEST_F(AnniDbTest, LoadsRecordsByDateWithALaterReadFirstAmongEqualDates)
{
    Start(2004, 5, 15);
    // Makes the library create the database before the test opens it to write records of its own.
    ASSERT_EQ(0, PVL_ANNI_GetSize());
    HANDLE db = OpenAnniDb();
    ASSERT_NE(INVALID_HANDLE_VALUE, db);
    // A record oid of 0 makes a new record. These writes go past the library's list, so
    // LoadAnniList has to run before they show there.
    auto write = [db](std::vector<CEPROPVAL> props) {
        return CeWriteRecordProps(db, 0, WORD(props.size()), props.data());
    };
    write({I2(kMonth, 3), I2(kDay, 1), I2(kSolar, 1), Text(kTitle, u"first")});
    write({I2(kMonth, 1), I2(kDay, 1), Text(kTitle, u"")});    // no solar, no every-year mark
    write({I2(kMonth, 3), I2(kDay, 1), I2(kSolar, 0), Text(kTitle, u"second"), I2(kHasYear, 1),
           I2(kYear, 1999), I2(kEveryYear, 0), I2(kSpecial, 1)});
    ASSERT_TRUE(LoadAnniList());

    // 1-1 sorts before 3-1, and an empty title is shown as the untitled text. Of the two on 3-1,
    // the one read later stands in front, although one is solar and the other is not.
    EXPECT_EQ((std::vector<std::u16string>{u"제목없음", u"second", u"first"}), Titles());
    const CkPtrList& list = PVL_ANNI_GetAnniList();
    const auto* jan = static_cast<const _stAnniversaryNode*>(list.GetHead());
    // Properties missing from the record take defaults: solar and every-year become 1, special and
    // has-year 0.
    EXPECT_EQ(1, jan->bSolar);
    EXPECT_EQ(1, jan->bEveryYear);
    EXPECT_EQ(0, jan->bSpecial);
    EXPECT_EQ(0, jan->bHasYear);
    const auto* second = static_cast<const _stAnniversaryNode*>(list.GetAt(list.FindIndex(1)));
    EXPECT_EQ(0, second->bSolar);
    EXPECT_EQ(0, second->bEveryYear);
    EXPECT_EQ(1, second->bSpecial);
    EXPECT_EQ(1, second->bHasYear);
    EXPECT_EQ(1999, second->nYear);
    // A loaded node carries no change flags, and its date for this year stays 0 until a month load
    // places it.
    EXPECT_EQ(0u, second->dwChange);
    EXPECT_EQ(0, second->nMonthThisYear);
}

// An insert puts the new node behind those of the same date, the opposite of what loading does
// with equal dates.
TEST_F(AnniDbTest, InsertStoresTheTenPropertiesAndListsTheNodeAfterEqualDates)
{
    Start(2004, 5, 15);
    for (auto a : {Anni(u"a", 1, 1), Anni(u"b", 3, 1), Anni(u"c", 5, 5)})
        ASSERT_EQ(1, PVL_InsertAnniDetail(&a));
    _stAnniversaryNode added = Anni(u"new", 3, 1, 0);
    added.bHasYear = 7;         // any non-zero mark is stored as 1
    added.nYear = 1975;
    added.bSpecial = 1;
    ASSERT_EQ(1, PVL_InsertAnniDetail(&added));
    // The new record's oid is written back into the caller's node; later changes and deletes need
    // it.
    EXPECT_NE(0u, added.dwOid);
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"b", u"new", u"c"}), Titles());

    HANDLE db = OpenAnniDb();
    ASSERT_EQ(added.dwOid, CeSeekDatabaseEx(db, CEDB_SEEK_CEOID, added.dwOid, 1, nullptr));
    RecordProps props;
    ASSERT_EQ(added.dwOid, props.Read(db, {kMonth, kDay, kSolar, kSpecial, kTitle, kHasYear, kYear,
                                           kEveryYear, kVersion, kWritten}));
    EXPECT_EQ(3, props.Int(kMonth));
    EXPECT_EQ(1, props.Int(kDay));
    EXPECT_EQ(0, props.Int(kSolar, -1));
    EXPECT_EQ(1, props.Int(kSpecial));
    EXPECT_EQ(std::u16string(u"new"), props.Text(kTitle));
    EXPECT_EQ(1, props.Int(kHasYear));
    EXPECT_EQ(1975, props.Int(kYear));
    EXPECT_EQ(1, props.Int(kEveryYear));
    ASSERT_TRUE(props.Has(kVersion));
    EXPECT_EQ(3, props.Find(kVersion)->val.uiVal);
    int64_t written = 0;
    ASSERT_TRUE(props.Ticks(kWritten, written));
    // The stamp is the clock's local time, noon on the day given to Start, with no shift to UTC.
    EXPECT_EQ(LocalTicks(DaysFrom1601(2004, 5, 15), 12 * 60), written);
}

TEST_F(AnniDbTest, ModifyWritesOnlyTheGroupsOfItsChangeFlags)
{
    Start(2004, 5, 15);
    _stAnniversaryNode node = Anni(u"wedding", 6, 10);
    ASSERT_EQ(1, PVL_InsertAnniDetail(&node));
    // One hour in milliseconds, moving the clock from 12:00 to 13:00 so that the stamp of the
    // change differs from that of the insert.
    AdvanceClock(60 * 60 * 1000);

    node.nMonth = 7;
    std::u16string(u"changed").copy(node.szTitle, 63);
    // With no flag set the call still succeeds and renews the writing time, but leaves the other
    // groups in the record alone.
    node.dwChange = 0;
    ASSERT_EQ(1, PVL_ModifyAnniDetail(&node));
    HANDLE db = OpenAnniDb();
    auto read = [&](RecordProps& props) {
        CeSeekDatabaseEx(db, CEDB_SEEK_CEOID, node.dwOid, 1, nullptr);
        return props.Read(db, {kMonth, kTitle, kWritten});
    };
    {
        RecordProps props;
        ASSERT_EQ(node.dwOid, read(props));
        EXPECT_EQ(6, props.Int(kMonth));                    // the date group was not chosen
        EXPECT_EQ(std::u16string(u"wedding"), props.Text(kTitle));
        int64_t written = 0;
        ASSERT_TRUE(props.Ticks(kWritten, written));
        EXPECT_EQ(LocalTicks(DaysFrom1601(2004, 5, 15), 13 * 60), written);
    }
    // The two bits together let the month and the title through, with the values still in the node
    // from before.
    node.dwChange = 0x1 | 0x2;
    ASSERT_EQ(1, PVL_ModifyAnniDetail(&node));
    {
        RecordProps props;
        ASSERT_EQ(node.dwOid, read(props));
        EXPECT_EQ(7, props.Int(kMonth));
        EXPECT_EQ(std::u16string(u"changed"), props.Text(kTitle));
    }
    EXPECT_EQ(std::vector<std::u16string>{u"changed"}, Titles());   // the node is copied over

    _stAnniversaryNode stranger = node;
    stranger.dwOid = 0;
    EXPECT_EQ(0, PVL_ModifyAnniDetail(&stranger));      // no record to write into
    EXPECT_EQ(1, PVL_ANNI_GetSize());
}

TEST_F(AnniDbTest, EveryWriteTellsTheTodayItemAndADeleteLeavesNoDayHoldingTheNode)
{
    HWND today = MakeTodayWindows();
    ASSERT_NE(nullptr, today);
    Start(2004, 5, 15);
    _stAnniversaryNode buddha = Anni(u"초파일", 4, 8, 0);    // lunar 4-8: 26 May 2004
    ASSERT_EQ(1, PVL_InsertAnniDetail(&buddha));
    EXPECT_EQ(1, Posts(today));
    // The post goes to the VARNOWSUN window and not to the library's host.
    EXPECT_EQ(0, Posts(m_host));

    PVL_APT_ResetData(0);       // the anniversary is placed when a month loads
    ASSERT_EQ(1, PVL_APT_GetAnniCountInDay(2004, 5, 26));
    const auto* placed = static_cast<const _stAnniversaryNode*>(
        PVL_APT_GetAnniListDay(2004, 5, 26).GetHead());
    // The ThisYear fields hold the solar date that lunar 4-8 falls on in the loaded year.
    EXPECT_EQ(5, placed->nMonthThisYear);
    EXPECT_EQ(26, placed->nDayThisYear);

    buddha.dwChange = 0x10;
    buddha.bSpecial = 1;
    ASSERT_EQ(1, PVL_ModifyAnniDetail(&buddha));
    EXPECT_EQ(1, Posts(today));

    EXPECT_EQ(1, PVL_DeleteAnniDetail(&buddha));
    EXPECT_EQ(1, Posts(today));
    EXPECT_EQ(0, PVL_ANNI_GetSize());
    // May was loaded before the delete and is not reset here, so the delete itself must have taken
    // the node off its day.
    EXPECT_EQ(0, PVL_APT_GetAnniCountInDay(2004, 5, 26));
    HANDLE db = OpenAnniDb();
    EXPECT_EQ(0u, CeSeekDatabaseEx(db, CEDB_SEEK_CEOID, buddha.dwOid, 1, nullptr));

    _stAnniversaryNode nowhere = Anni(u"x", 1, 1);
    // An oid that no record has: the delete still returns 1 and still posts.
    nowhere.dwOid = 0x7777;
    EXPECT_EQ(1, PVL_DeleteAnniDetail(&nowhere));
    EXPECT_EQ(1, Posts(today));
}

TEST_F(AnniDbTest, ImpossibleDatesAreStoredButPlacedNowhere)
{
    Start(2004, 2, 15);
    // Month 13, day 40, month and day 0, a lunar day 31 (lunar months end at 30 at the latest) and
    // a negative lunar month.
    for (auto a : {Anni(u"m13", 13, 1), Anni(u"d40", 2, 40), Anni(u"m0", 0, 0),
                   Anni(u"lunar31", 1, 31, 0), Anni(u"lunar-2", -2, 5, 0)})
        ASSERT_EQ(1, PVL_InsertAnniDetail(&a));
    PVL_APT_ResetData(0);
    // The neighbouring months are checked too, so a date that rolled over would be seen: 40
    // February 2004 would come out as 11 March. Day 0 and days past a month's end are asked for as
    // well.
    for (int month : {1, 2, 3})
        for (int day = 0; day <= 31; ++day)
            EXPECT_EQ(0, PVL_APT_GetAnniCountInDay(2004, month, day)) << month << '-' << day;
    EXPECT_EQ(5, PVL_ANNI_GetSize());
}

TEST_F(AnniDbTest, WithoutAnniversariesInTheKindsMaskNothingIsKeptAndTheLastErrorIs102)
{
    Start(2004, 5, 15, 0x03);
    _stAnniversaryNode node = Anni(u"a", 1, 1);
    // Cleared first, so that the 102 can only come from the call that follows.
    SetLastError(0);
    EXPECT_EQ(0, PVL_ANNI_GetSize());
    EXPECT_EQ(102u, GetLastError());
    // A list is returned even here, and it is empty.
    EXPECT_EQ(0, PVL_ANNI_GetAnniList().GetCount());
    SetLastError(0);
    EXPECT_EQ(0, PVL_InsertAnniDetail(&node));
    EXPECT_EQ(102u, GetLastError());
    EXPECT_EQ(0, PVL_ModifyAnniDetail(&node));
    EXPECT_EQ(0, PVL_DeleteAnniDetail(&node));
    EXPECT_FALSE(AnniListExists());
    EXPECT_EQ(0, PVL_APT_GetAnniCountInDay(2004, 5, 15));
    EXPECT_EQ(INVALID_HANDLE_VALUE, OpenAnniDb());   // never created
}

} // namespace
