// tools/calendar-exchange/vcard.cpp: the vCard 3.0 reader and writer.
// A content line is NAME *(";" PARAM) ":" VALUE, folded after 75 octets with CRLF and one space.
// Text values escape "\\", ";", "," and line ends ("\n").
#include "tools/calendar-exchange/vcard.h"

#include "tools/calendar-exchange/made_uid.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace {

// Turns vCard text into contacts and contacts back into vCard text. For reading, Unfold joins
// folded lines, Split cuts a line into name, parameters and value, and Apply stores the value in
// the card that ReadVcards holds open between BEGIN and END. For writing, Escape protects text
// values and AddLine folds the finished line. The two directions mirror each other, so a change to
// escaping, TEL types or the lunar parameter has to be made on both sides or contacts stop
// surviving a round trip.
struct ContentLine {
    std::string name;                        // upper case, group prefix removed
    std::vector<std::string> params;         // upper case, as written ("TYPE=CELL", "CELL")
    std::string value;
};

std::string Upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

// The lines of the text with folding undone.
std::vector<std::string> Unfold(std::string_view text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        // Carriage returns end lines; inside a value they cannot be written back, so none is kept.
        std::string line;
        for (char c : text.substr(pos, end - pos))
            if (c != '\r')
                line += c;
        // Only the one fold character is dropped: "NOTE:ab" followed by "  cd" gives "NOTE:ab cd".
        // On the very first line there is nothing to join, so a leading space stays.
        if (!lines.empty() && !line.empty() && (line.front() == ' ' || line.front() == '\t'))
            lines.back().append(line, 1);
        else
            lines.push_back(std::move(line));
        pos = end + 1;
    }
    return lines;
}

// Gives nullopt for a line with no colon outside quotes, or one that starts with it.
// "item1.TEL;type=CELL:010-9" becomes name "TEL", params {"TYPE=CELL"} and value "010-9"; the
// value keeps its case.
std::optional<ContentLine> Split(const std::string& line)
{
    // The value starts after the first colon outside a quoted parameter value.
    bool quoted = false;
    size_t colon = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    ContentLine out;
    std::string head = line.substr(0, colon);
    out.value = line.substr(colon + 1);
    size_t semi = head.find(';');
    out.name = Upper(head.substr(0, semi));
    if (size_t dot = out.name.find('.'); dot != std::string::npos)
        out.name.erase(0, dot + 1);
    while (semi != std::string::npos) {
        const size_t next = head.find(';', semi + 1);
        // For the last parameter next is npos; the length is then huge and substr stops at the end
        // of head.
        out.params.push_back(Upper(head.substr(semi + 1, next - semi - 1)));
        semi = next;
    }
    return out;
}

// The caller passes what in upper case, because Split has upper-cased the parameters.
// "TYPE=WORK,FAX" matches both "WORK" and "FAX"; other parameters are matched together with their
// name, as in "X-NOONLIT-LUNAR=TRUE".
bool HasParam(const ContentLine& line, std::string_view what)
{
    for (const std::string& p : line.params) {
        // TYPE=CELL,VOICE and a bare CELL both name the type.
        std::string_view values = p;
        if (values.rfind("TYPE=", 0) == 0)
            values.remove_prefix(5);
        size_t begin = 0;
        while (begin <= values.size()) {
            size_t end = values.find(',', begin);
            if (end == std::string_view::npos)
                end = values.size();
            if (values.substr(begin, end - begin) == what)
                return true;
            begin = end + 1;
        }
        if (p == what)
            return true;
    }
    return false;
}

// The components of a structured value split at unescaped ";", each unescaped.
std::vector<std::string> Components(std::string_view value)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // The character after a backslash is never a separator, so "a\;b;c" gives "a;b" and "c". A
        // backslash at the very end has nothing to escape and is kept.
        if (c == '\\' && i + 1 < value.size()) {
            const char e = value[++i];
            parts.back() += (e == 'n' || e == 'N') ? '\n' : e;
        } else if (c == ';') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// For values that are one text, the parts Components split at a bare ";" are joined again:
// "a;b\;c" comes back as "a;b;c".
std::string Text(std::string_view value)
{
    std::string out;
    for (const std::string& part : Components(value)) {
        if (!out.empty())
            out += ';';
        out += part;
    }
    return out;
}

std::string Part(const std::vector<std::string>& parts, size_t index)
{
    return index < parts.size() ? parts[index] : std::string();
}

// YYYY-MM-DD or YYYYMMDD, a time part after it ignored.
std::optional<ExchangeDate> DateValue(std::string_view value)
{
    std::string digits;
    for (char c : value.substr(0, value.find('T'))) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c != '-')
            return std::nullopt;
    }
    // Dashes are skipped wherever they stand, so the digit count tells a full date: "1958-03-12"
    // and "19580312" both give 8, while "--0312" gives 4 and is refused. It also keeps the stoi
    // calls from throwing.
    if (digits.size() != 8)
        return std::nullopt;
    ExchangeDate date {std::stoi(digits.substr(0, 4)), std::stoi(digits.substr(4, 2)),
                    std::stoi(digits.substr(6, 2))};
    // The day is held to 31 whatever the month, so a lunar 02-30 passes.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return std::nullopt;
    return date;
}

// Applies one line to the contact; false when its value cannot be read.
bool Apply(const ContentLine& line, ExchangeContact& c)
{
    // Names not handled here, such as VERSION and FN, return true and so do not fail the card. A
    // repeated N or NOTE replaces the earlier one, while TEL and EMAIL only fill empty slots.
    const std::string& n = line.name;
    if (n == "UID") {
        c.uid = line.value;
    } else if (n == "N") {
        const std::vector<std::string> parts = Components(line.value);
        c.lastName = Part(parts, 0);
        c.firstName = Part(parts, 1);
        c.middleName = Part(parts, 2);
        c.suffix = Part(parts, 4);
    } else if (n == "ORG") {
        const std::vector<std::string> parts = Components(line.value);
        c.company = Part(parts, 0);
        c.department = Part(parts, 1);
    } else if (n == "TITLE") {
        c.jobTitle = Text(line.value);
    } else if (n == "TEL") {
        const std::string number = Text(line.value);
        const bool fax = HasParam(line, "FAX");
        // CELL wins over the other types, and fax is tested before plain WORK so that
        // "TYPE=WORK,FAX" does not land in businessPhone. A number with none of these types goes
        // to homePhone.
        std::string& slot = HasParam(line, "CELL")                 ? c.mobilePhone
                            : HasParam(line, "WORK") && fax        ? c.businessFax
                            : fax                                  ? c.homeFax
                            : HasParam(line, "WORK")               ? c.businessPhone
                                                                   : c.homePhone;
        if (slot.empty())
            slot = number;
    } else if (n == "EMAIL") {
        std::string* slots[] = {&c.email1, &c.email2, &c.email3};
        for (std::string* slot : slots)
            if (slot->empty()) {
                *slot = Text(line.value);
                break;
            }
    } else if (n == "URL") {
        c.webPage = line.value;
    } else if (n == "NOTE") {
        c.note = Text(line.value);
    } else if (n == "BDAY" || n == "X-ANNIVERSARY" || n == "ANNIVERSARY") {
        const std::optional<ExchangeDate> date = DateValue(line.value);
        if (!date)
            return false;
        const bool lunar = HasParam(line, "X-NOONLIT-LUNAR=TRUE");
        if (n == "BDAY") {
            c.birthday = date;
            c.birthdayLunar = lunar;
        } else {
            c.anniversary = date;
            c.anniversaryLunar = lunar;
        }
    }
    return true;
}

// Works one character at a time, so the backslashes it adds are not escaped again. Dropping "\r"
// turns CRLF into a single "\n" escape, and no raw line end is left to break the content line.
std::string Escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';':  out += "\\;"; break;
        case ',':  out += "\\,"; break;
        case '\n': out += "\\n"; break;
        case '\r': break;
        default:   out += c; break;
        }
    }
    return out;
}

// Folds a content line after at most 75 octets, never inside a UTF-8 sequence (a run of
// continuation bytes with no sequence start, which is no UTF-8, is cut where it reaches 75).
void AddLine(std::string& out, const std::string& line)
{
    size_t pos = 0;
    size_t width = 75;
    // A line of 200 ASCII octets goes out as 75, 74 and 51. Looping only while more than width
    // octets remain keeps line[cut] inside the string.
    while (line.size() - pos > width) {
        size_t cut = pos + width;
        // line[cut] would open the next piece, so a continuation byte there means the cut is
        // inside a character. With a three-byte character at offsets 74 to 76, cut moves from 75
        // back to 74.
        while (cut > pos && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut == pos)
            cut = pos + width;
        out.append(line, pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        // Later pieces follow the fold space, which counts toward the 75.
        width = 74;
    }
    out.append(line, pos, std::string::npos);
    out += "\r\n";
}

void AddText(std::string& out, const std::string& name, const std::string& value)
{
    if (!value.empty())
        AddLine(out, name + ":" + Escape(value));
}

void AddDate(std::string& out, const char* name, const std::optional<ExchangeDate>& date, bool lunar)
{
    if (!date)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
    AddLine(out, std::string(name) + (lunar ? ";X-NOONLIT-LUNAR=TRUE" : "") + ":" + text);
}

// Feeds only FN, which Apply ignores, so changing it does not affect what is read back. A contact
// without a name shows its company.
std::string DisplayName(const ExchangeContact& c)
{
    // Korean names read surname first, without a space.
    std::string name = c.lastName + c.firstName;
    if (!c.middleName.empty())
        name += " " + c.middleName;
    if (!c.suffix.empty())
        name += " " + c.suffix;
    return name.empty() ? c.company : name;
}

} // namespace

// A card ends as a contact or as one problem, never both. Lines after the first fault are still
// applied, so a UID further down can still identify the card in the report.
VcardReadResult ReadVcards(std::string_view text)
{
    VcardReadResult result;
    std::optional<ExchangeContact> card;
    std::string problem;
    std::string cardText;                    // the card's lines, for a UID when it has none
    // Shared by the cards of one call, so that identical cards without UID still get different
    // ones.
    std::set<std::string> madeUids;
    for (const std::string& raw : Unfold(text)) {
        if (raw.empty())
            continue;
        cardText += raw + '\n';
        const std::optional<ContentLine> line = Split(raw);
        if (!line) {
            if (card && problem.empty())
                problem = "an unreadable line";
            continue;
        }
        if (line->name == "BEGIN" && Upper(line->value) == "VCARD") {
            if (card)
                result.problems.push_back({card->uid, "a card without END:VCARD"});
            card = ExchangeContact{};
            problem.clear();
            // Starting again here keeps lines from before the card out of the text handed to
            // MadeUid.
            cardText = raw + '\n';
            result.readable = true;
        } else if (line->name == "END" && Upper(line->value) == "VCARD" && card) {
            // Has to happen before the contact is moved out. A failed card gets no made UID and is
            // reported with the one it had, possibly empty.
            if (problem.empty() && card->uid.empty())
                card->uid = MadeUid(cardText, madeUids);
            if (problem.empty())
                result.contacts.push_back(std::move(*card));
            else
                result.problems.push_back({card->uid, problem});
            card.reset();
        } else if (card && !Apply(*line, *card) && problem.empty()) {
            problem = "an unreadable " + line->name;
        }
    }
    if (card)
        result.problems.push_back({card->uid, "a card without END:VCARD"});
    if (!result.readable)
        result.error = "not a vCard file (no BEGIN:VCARD)";
    return result;
}

std::string WriteVcards(const std::vector<ExchangeContact>& contacts)
{
    std::string out;
    for (const ExchangeContact& c : contacts) {
        AddLine(out, "BEGIN:VCARD");
        AddLine(out, "VERSION:3.0");
        // UID and URL go out unescaped because Apply stores them without unescaping.
        if (!c.uid.empty())
            AddLine(out, "UID:" + c.uid);
        // The empty component inside ";;" is the name prefix; without it the suffix would come
        // back at index 3, which Apply does not read.
        AddLine(out, "N:" + Escape(c.lastName) + ";" + Escape(c.firstName) + ";" +
                         Escape(c.middleName) + ";;" + Escape(c.suffix));
        AddLine(out, "FN:" + Escape(DisplayName(c)));
        // A department alone is written as "ORG:;dept", so it still reads back as the second
        // component.
        if (!c.company.empty() || !c.department.empty())
            AddLine(out, "ORG:" + Escape(c.company) + (c.department.empty() ? "" : ";" + Escape(c.department)));
        AddText(out, "TITLE", c.jobTitle);
        AddText(out, "TEL;TYPE=CELL", c.mobilePhone);
        AddText(out, "TEL;TYPE=WORK,VOICE", c.businessPhone);
        AddText(out, "TEL;TYPE=HOME,VOICE", c.homePhone);
        AddText(out, "TEL;TYPE=WORK,FAX", c.businessFax);
        AddText(out, "TEL;TYPE=HOME,FAX", c.homeFax);
        AddText(out, "EMAIL;TYPE=INTERNET", c.email1);
        AddText(out, "EMAIL;TYPE=INTERNET", c.email2);
        AddText(out, "EMAIL;TYPE=INTERNET", c.email3);
        if (!c.webPage.empty())
            AddLine(out, "URL:" + c.webPage);
        AddText(out, "NOTE", c.note);
        AddDate(out, "BDAY", c.birthday, c.birthdayLunar);
        AddDate(out, "X-ANNIVERSARY", c.anniversary, c.anniversaryLunar);
        AddLine(out, "END:VCARD");
    }
    return out;
}
