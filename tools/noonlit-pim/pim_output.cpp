// tools/noonlit-pim/pim_output.cpp: the list forms.
#include "tools/noonlit-pim/pim_output.h"

std::string EscapeField(const std::string& value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

std::string Plain(const nlohmann::ordered_json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "yes" : "no";
    if (value.is_null())
        return "-";
    return value.dump();
}

} // namespace

void ListOutput::Add(const nlohmann::ordered_json& entry)
{
    if (m_json) {
        m_entries.push_back(entry);
        return;
    }
    bool first = true;
    for (const auto& [name, value] : entry.items()) {
        if (first)
            m_out << EscapeField(Plain(value));
        else
            m_out << "\t" << name << "=" << EscapeField(Plain(value));
        first = false;
    }
    m_out << "\n";
}

void ListOutput::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_json)
        m_out << m_entries.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}
