// Beam send: an appointment, a task and a contact handed to the object model's infrared folder,
// as log/beam.log receives them; other kinds and missing items send nothing.
#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "pim/store/tests/apt_detail_test_support.h"
#include "pimvale/beam.h"

namespace {

using namespace detailtest;

class BeamSend : public DetailTest {
protected:
    // T cannot be deduced from a lambda, so callers name the interface, and the lambda must
    // capture nothing to convert to the plain function pointer.
    template <typename T>
    LONG SaveItem(int type, const IID& iid, void (*fill)(T&))
    {
        Ref<IDispatch> item;
        Ref<T> typed;
        LibraryOutlook()->App()->CreateItem(type, item.Out());
        item->QueryInterface(iid, reinterpret_cast<void**>(typed.Out()));
        fill(*typed.Get());
        // Stays 0 when Save fails, so a caller can tell an unsaved item by its id.
        LONG oid = 0;
        if (SUCCEEDED(typed->Save()))
            typed->get_Oid(&oid);
        return oid;
    }
};

TEST_F(BeamSend, SendsEachKindAsThePlatformWritesIt)
{
    Start(2004, 5, 15, 0x17);
    const LONG apt = SaveAppointment(u"Lunch", Date(2004, 5, 20, 12), 60);
    const LONG task = SaveItem<ITask>(olTaskItem, IID_ITask, [](ITask& t) {
        // The caller still owns a BSTR passed to a put method, so it is freed here after the call.
        BSTR s = SysAllocString(u"Report");
        t.put_Subject(s);
        SysFreeString(s);
    });
    const LONG contact = SaveItem<IContact>(olContactItem, IID_IContact, [](IContact& c) {
        BSTR s = SysAllocString(u"Park");
        c.put_LastName(s);
        SysFreeString(s);
    });
    // An id of 0 means the save failed; stopping here keeps the sends below from running on a
    // missing item.
    ASSERT_TRUE(apt && task && contact);

    ASSERT_EQ(1, PVL_BeamSend(KIND_APT, apt));
    std::string log = ReadDeviceLog("beam");
    EXPECT_NE(std::string::npos, log.find("BEGIN:VEVENT"));
    EXPECT_NE(std::string::npos, log.find("Lunch"));

    ASSERT_EQ(1, PVL_BeamSend(KIND_TSK, task));
    // Each item has its own marker and text, so what an earlier send wrote cannot satisfy a later
    // check.
    log = ReadDeviceLog("beam");
    EXPECT_NE(std::string::npos, log.find("BEGIN:VTODO"));
    EXPECT_NE(std::string::npos, log.find("Report"));

    ASSERT_EQ(1, PVL_BeamSend(KIND_CTT, contact));
    log = ReadDeviceLog("beam");
    EXPECT_NE(std::string::npos, log.find("BEGIN:VCARD"));
    EXPECT_NE(std::string::npos, log.find("Park"));
}

TEST_F(BeamSend, OtherKindsAndMissingItemsSendNothing)
{
    Start(2004, 5, 15, 0x17);
    const LONG apt = SaveAppointment(u"Lunch", Date(2004, 5, 20, 12), 60);
    // The id is that of a saved appointment, so only the kind can be the reason for the 0.
    EXPECT_EQ(0, PVL_BeamSend(KIND_MODE(5), apt));
    EXPECT_EQ(0, PVL_BeamSend(KIND_MODE(0), apt));
    // Here the kind is valid and the id is wrong, the reverse of the two calls above.
    EXPECT_EQ(0, PVL_BeamSend(KIND_APT, apt + 1000));
    EXPECT_EQ("", ReadDeviceLog("beam"));
    EXPECT_TRUE(storetest::ShownBoxes().empty());
}

} // namespace
