// tools/noonlit-pim/pimvale_session.h: Pimvale started by the tool as a device program starts it:
// a hidden window of its own as the client window, the kinds asked for, the current day given.
// Anniversaries, and the agenda of appointments and tasks with recurring ones expanded, are read
// and written through Pimvale's exports.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "pimvale/pimvale.h"
#include "tools/noonlit-pim/pim_output.h"

class PimvaleSession {
public:
    ~PimvaleSession();
    // KINDS as _stEnvFlag.dwKindMask; FIRST the appointment view's first current day (0: today).
    bool Start(uint32_t kinds, int year, int month, int day, std::ostream& err);

private:
    HWND m_window = nullptr;
    bool m_started = false;
};

struct AnniversaryFields {
    std::optional<std::string> title;
    std::optional<int> month, day;     // --date MM-DD
    std::optional<bool> lunar;         // --lunar / --solar
    std::optional<int> year;           // --year YYYY (0: none)
    std::optional<bool> special;       // --special / --plain
    std::optional<bool> everyYear;     // --every-year / --once
};

// Each gives the exit code (0, 1 failed, 2 a bad value) and prints its result or reason.
int AddAnniversary(const AnniversaryFields& fields, std::ostream& out, std::ostream& err);
int ChangeAnniversary(uint32_t oid, const AnniversaryFields& fields, std::ostream& err);
int DeleteAnniversary(uint32_t oid, std::ostream& err);
// Every anniversary with its next occurrence and the days left, as the Today screen counts them
// from the device's today.
int ListAnniversaries(ListOutput& out, std::ostream& err);

// Every occurrence of DAYS days from YEAR-MONTH-DAY, day by day in time order, from Pimvale's
// appointment view (recurring appointments expanded) or task view.
int ListAppointmentAgenda(int year, int month, int day, int days, ListOutput& out, std::ostream& err);
int ListTaskAgenda(int year, int month, int day, int days, ListOutput& out, std::ostream& err);
