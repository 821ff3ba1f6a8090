// tools/noonlit-pim/pim_output.cpp: the list forms.
#include "tools/noonlit-pim/pim_output.h"

namespace {

// Appends VALUE to OUT with tab, CR, LF and backslash escaped; the runs between them in one go.
void AppendEscaped(std::string& out, std::string_view value)
{
    size_t from = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const char* escaped = nullptr;
        switch (value[i]) {
        case '\t': escaped = "\\t"; break;
        case '\n': escaped = "\\n"; break;
        case '\r': escaped = "\\r"; break;
        case '\\': escaped = "\\\\"; break;
        default: continue;
        }
        out.append(value.substr(from, i - from));
        out += escaped;
        from = i + 1;
    }
    out.append(value.substr(from));
}

// A field's value in the line form, escaped onto OUT.
void AppendPlain(std::string& out, const nlohmann::ordered_json& value)
{
    if (value.is_string())
        AppendEscaped(out, value.get_ref<const std::string&>());
    else if (value.is_boolean())
        out += value.get<bool>() ? "yes" : "no";
    else if (value.is_null())
        out += '-';
    else
        AppendEscaped(out, value.dump());
}

} // namespace

// The line form: the whole line made first and written at once.
void ListOutput::Add(const nlohmann::ordered_json& entry)
{
    if (m_json) {
        m_entries.push_back(entry);
        return;
    }
    m_line.clear();
    bool first = true;
    for (const auto& [name, value] : entry.items()) {
        if (!first) {
            m_line += '\t';
            m_line += name;
            m_line += '=';
        }
        AppendPlain(m_line, value);
        first = false;
    }
    m_line += '\n';
    m_out.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
}

void ListOutput::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_json)
        m_out << m_entries.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}
