// tools/noonlit-pim/pim_output.h: how noonlit-pim prints what it lists: one line per entry (its
// id, then tab-separated name=value fields, with tabs, line ends and backslashes in values
// escaped as \t, \n, \r and \\), or one JSON array of objects (--json).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class ListOutput {
public:
    ListOutput(std::ostream& out, bool json) : m_out(out), m_json(json) {}
    ~ListOutput() { Finish(); }

    // An entry: ID first (a number, or a name for categories), then the fields in order.
    void Add(const nlohmann::ordered_json& entry);
    // Prints the JSON array (once); the line form is printed as entries come.
    void Finish();

private:
    std::ostream& m_out;
    bool m_json;
    bool m_finished = false;
    nlohmann::ordered_json m_entries = nlohmann::ordered_json::array();
    std::string m_line;   // the line form's line being made
};
