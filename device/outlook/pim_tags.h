// device/outlook/pim_tags.h: how the object model keeps its items in the object store: databases,
// their sort orders and the property tags of each field.
// The tags marked "read straight" are read by list loaders without the object model and are
// encoded for them: times in UTC, durations in minutes, 4501-01-01 (local) for a task without a
// date, importance 1 high / 2 normal / 3 low, 0x00040002 = 1 for a private item, the category
// set as 32-bit little-endian words (bit b of word w = category bit 32w + b), notes and
// recipients as blobs that are empty when there is none. The 0x7Fxx tags are this module's own.
#pragma once

#include "device/db/object_store.h"

inline constexpr const char16_t* kAppointmentsDb = u"Appointments Database";
inline constexpr const char16_t* kTasksDb = u"Tasks Database";
inline constexpr const char16_t* kContactsDb = u"Contacts Database";
inline constexpr const char16_t* kCategoriesDb = u"\\Categories Database";

// Shared by appointments, tasks and contacts (read straight).
inline constexpr CEPROPID kTagSubject = 0x0037001F;
inline constexpr CEPROPID kTagCategorySet = 0x00160041;
inline constexpr CEPROPID kTagNote = 0x00170041;          // the ink note's bytes
inline constexpr CEPROPID kTagPrivate = 0x00040002;       // 1: sensitivity private
inline constexpr CEPROPID kTagReminderSet = 0x45030002;

// Appointments (read straight); sorted by kTagStart.
inline constexpr CEPROPID kTagLocation = 0x4208001F;
inline constexpr CEPROPID kTagStart = 0x420D0040;
inline constexpr CEPROPID kTagDuration = 0x42130003;
inline constexpr CEPROPID kTagAllDay = 0x42150003;
inline constexpr CEPROPID kTagRecurring = 0x42230002;
inline constexpr CEPROPID kTagRecipients = 0x00300041;   // per recipient: name, NUL, address, NUL (UTF-16LE)

// Tasks (read straight); sorted by kTagDueDate.
inline constexpr CEPROPID kTagTaskStart = 0x41040040;
inline constexpr CEPROPID kTagDueDate = 0x41050040;
inline constexpr CEPROPID kTagComplete = 0x410F0002;
inline constexpr CEPROPID kTagImportance = 0x00260003;
inline constexpr CEPROPID kTagTaskRecurring = 0x41260002;

// Contacts (read straight); sorted by kTagFileAs.
inline constexpr CEPROPID kTagFirstName = 0x3A06001F;
inline constexpr CEPROPID kTagMiddleName = 0x4024001F;
inline constexpr CEPROPID kTagLastName = 0x3A11001F;
inline constexpr CEPROPID kTagSuffix = 0x3A05001F;
inline constexpr CEPROPID kTagFileAs = 0x4013001F;
inline constexpr CEPROPID kTagCompanyName = 0x3A16001F;
inline constexpr CEPROPID kTagJobTitle = 0x3A17001F;
inline constexpr CEPROPID kTagBusinessPhone = 0x3A08001F;
inline constexpr CEPROPID kTagHomePhone = 0x3A09001F;
inline constexpr CEPROPID kTagMobilePhone = 0x3A1C001F;
inline constexpr CEPROPID kTagPager = 0x4009001F;
inline constexpr CEPROPID kTagCarPhone = 0x3A1E001F;
inline constexpr CEPROPID kTagBusinessFax = 0x3A24001F;
inline constexpr CEPROPID kTagEmail1 = 0x4083001F;

// Categories (read straight); sorted by kTagCategoryName.
inline constexpr CEPROPID kTagCategoryName = 0x4001001F;
inline constexpr CEPROPID kTagCategoryBit = 0x40020002;
inline constexpr CEPROPID kTagCategoryActive = 0x40030002;

// This module's own.
inline constexpr CEPROPID kTagBusyStatus = 0x7F010003;
inline constexpr CEPROPID kTagSensitivity = 0x7F020003;
inline constexpr CEPROPID kTagReminderMinutes = 0x7F030003;
inline constexpr CEPROPID kTagCategoryNames = 0x7F04001F;
inline constexpr CEPROPID kTagBody = 0x7F05001F;
inline constexpr CEPROPID kTagPattern = 0x7F060041;       // recurrence.h gives the layout
inline constexpr CEPROPID kTagMeetingStatus = 0x7F070003;
inline constexpr CEPROPID kTagReminderSound = 0x7F08001F;
inline constexpr CEPROPID kTagReminderOptions = 0x7F090003;
inline constexpr CEPROPID kTagReminderTime = 0x7F0A0040;
inline constexpr CEPROPID kTagDateCompleted = 0x7F0B0040;
inline constexpr CEPROPID kTagTeamTask = 0x7F0C0002;
inline constexpr CEPROPID kTagBirthday = 0x7F0D0040;
inline constexpr CEPROPID kTagAnniversary = 0x7F0E0040;
// The UID an item had in the calendar file it came from or went to (the object model keeps it and
// never reads it).
inline constexpr CEPROPID kTagExchangeUid = 0x7F70001F;
// Other contact texts: 0x7F20001F upwards, in the order of POOM_CONTACT_TEXTS (contact.cpp).
inline constexpr CEPROPID kTagContactTextBase = 0x7F20001F;
