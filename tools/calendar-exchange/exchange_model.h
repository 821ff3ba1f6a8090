// tools/calendar-exchange/exchange_model.h: calendar items as they travel between a device and
// iCalendar or vCard files: plain values, times in the device's local time, texts in UTF-8.
#pragma once

#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ExchangeDate {
    int year = 0, month = 0, day = 0;   // month 1..12, day 1..31
    auto operator<=>(const ExchangeDate&) const = default;
};

struct LocalTime {
    ExchangeDate date;
    int hour = 0, minute = 0;           // [0, 23], [0, 59]
    auto operator<=>(const LocalTime&) const = default;
};

// The recurrence shapes the object model holds.
enum class RepeatKind { Daily, Weekly, MonthlyByDay, MonthlyNth, Yearly, YearlyNth };

struct Repeat {
    RepeatKind kind = RepeatKind::Daily;
    int interval = 1;                   // every N days, weeks, months; 1 for the yearly kinds
    int dayMask = 0;                    // weekly and the nth kinds: bit 0 Sunday .. bit 6 Saturday
    int dayOfMonth = 0;                 // MonthlyByDay, Yearly: 1..31
    int instance = 0;                   // the nth kinds: 1..4, 5 = the last
    int monthOfYear = 0;                // Yearly, YearlyNth: 1..12
    int count = 0;                      // > 0: ends after this many occurrences
    std::optional<ExchangeDate> until;     // ends on this date; neither: no end
    bool operator==(const Repeat&) const = default;
};

struct Attendee {
    std::string name, address;
    bool operator==(const Attendee&) const = default;
};

// One occurrence of a recurring event moved or changed: its original date and what it is now.
struct OccurrenceChange {
    ExchangeDate originalDate;
    LocalTime start;
    int minutes = 0;
    std::string summary, location, note;
    bool operator==(const OccurrenceChange&) const = default;
};

struct ExchangeEvent {
    std::string uid, summary, location, note;
    LocalTime start;
    int minutes = 0;                    // the duration; all-day events count whole days of 1440
    bool allDay = false;
    bool isPrivate = false;
    std::optional<int> reminderMinutes; // minutes before the start
    std::vector<std::string> categories;
    std::vector<Attendee> attendees;
    std::optional<Repeat> repeat;
    std::vector<ExchangeDate> deleted;     // deleted occurrences, by original date
    std::vector<OccurrenceChange> changed;
    bool operator==(const ExchangeEvent&) const = default;
};

struct ExchangeTask {
    std::string uid, summary, note;
    std::optional<ExchangeDate> start, due, completed;
    bool complete = false;
    int importance = 1;                 // 0 low, 1 normal, 2 high
    bool isPrivate = false;
    std::vector<std::string> categories;
    std::optional<Repeat> repeat;
    bool operator==(const ExchangeTask&) const = default;
};

// An anniversary of Noonlit's own database: a solar or lunar month and day, every year or once.
struct ExchangeAnniversary {
    std::string uid, title;
    int month = 0, day = 0;
    bool lunar = false;
    int year = 0;                       // the base year (solar or lunar as the date); 0: none
    bool everyYear = true;
    bool special = false;
    bool operator==(const ExchangeAnniversary&) const = default;
};

struct ExchangeContact {
    std::string uid;
    std::string firstName, middleName, lastName, suffix, company, department, jobTitle;
    std::string mobilePhone, businessPhone, homePhone, businessFax, homeFax;
    std::string email1, email2, email3, webPage, note;
    std::optional<ExchangeDate> birthday, anniversary;
    bool birthdayLunar = false, anniversaryLunar = false;   // the date is a lunar one
    bool operator==(const ExchangeContact&) const = default;
};

struct ExchangeCalendar {
    std::vector<ExchangeEvent> events;
    std::vector<ExchangeTask> tasks;
    std::vector<ExchangeAnniversary> anniversaries;
};

// An item that could not be taken whole, with the reason in English.
struct ExchangeProblem {
    std::string uid, reason;
};

// Conversion between solar and Korean lunar dates (a lunar date carries no leap-month flag);
// nullopt outside the table's years.
struct LunarConversion {
    std::function<std::optional<ExchangeDate>(const ExchangeDate& lunar)> toSolar;
    std::function<std::optional<ExchangeDate>(const ExchangeDate& solar)> toLunar;
};
