// tools/noonlit-device/registry_commands.cpp: reg query / set / delete / export.
#include <cstdio>
#include <cstring>
#include <ostream>

#include "device/base/codepage.h"
#include "device/base/winerror.h"
#include "device/base/wstring.h"
#include "device/reg/registry.h"
#include "tools/noonlit-device/device_args.h"
#include "tools/noonlit-device/device_tool.h"

namespace {

// Runs the reg commands on the device registry and prints its keys and values. RegistryCommand
// takes the verb first, turns the key text into a root and a subkey, and checks the words before
// it changes anything. Query and export read through SubKeys and Values, which copy a key's
// content into lists; Show formats it for reading, ExportKey as .reg text. Registry calls return
// their error code directly, and Report turns that into a message and an exit code.
constexpr const char* kHelp =
    "usage: noonlit-device reg query KEY [NAME]\n"
    "       noonlit-device reg set KEY NAME TYPE VALUE...\n"
    "       noonlit-device reg delete KEY [NAME]\n"
    "       noonlit-device reg export [KEY]\n"
    "KEY is ROOT\\path with ROOT one of HKLM, HKCU, HKCR (or their long names); NAME \"@\" is the\n"
    "key's default value. TYPE is REG_SZ, REG_DWORD (decimal or 0x hex), REG_BINARY (hex bytes)\n"
    "or REG_MULTI_SZ (one VALUE per string). query without NAME lists subkeys and values;\n"
    "delete without NAME deletes the key and everything below it; export writes .reg text.\n";

const char* TypeName(DWORD type)
{
    switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    }
    return "REG_NONE";
}

// The registry keeps a key's default value under the empty name, for which @ stands on the command
// line.
std::u16string ValueName(const std::string& text)
{
    return text == "@" ? std::u16string() : Utf8ToWide(text);
}

// Copies the bytes because a byte buffer need not be aligned for 16-bit units. An odd last byte is
// dropped: five bytes give two units.
std::u16string Units(const std::vector<uint8_t>& data)
{
    std::u16string units(data.size() / 2, u'\0');
    std::memcpy(units.data(), data.data(), units.size() * 2);
    return units;
}

// The value's data as the query shows it.
std::string Show(DWORD type, const std::vector<uint8_t>& data)
{
    char buffer[32];
    // A number is shown only if the data has exactly four bytes, as in 0x00000025 (37); a
    // REG_DWORD of another size falls through to the hex form.
    if (type == REG_DWORD && data.size() == 4) {
        DWORD value;
        std::memcpy(&value, data.data(), 4);
        std::snprintf(buffer, sizeof buffer, "0x%08x (%u)", value, value);
        return buffer;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        std::u16string units = Units(data);
        // The closing zeros go first, so that only those between strings turn into bars: a, zero,
        // b, zero, zero is shown as a|b and not as a|b||.
        while (!units.empty() && units.back() == u'\0')
            units.pop_back();
        for (char16_t& c : units)
            if (c == u'\0')
                c = u'|';
        return WideToUtf8(units);
    }
    std::string hex;
    for (uint8_t b : data) {
        std::snprintf(buffer, sizeof buffer, "%02x", b);
        hex += buffer;
    }
    return hex;
}

// Closes its handle at the end of the scope, which covers the many early returns below. A null
// handle means nothing was opened. Each handle belongs to one Key; a copy would close it a second
// time.
struct Key {
    HKEY key = nullptr;
    ~Key()
    {
        if (key)
            RegCloseKey(key);
    }
};

struct ValueRow {
    std::u16string name;
    DWORD type = 0;
    std::vector<uint8_t> data;
};

std::vector<std::u16string> SubKeys(HKEY key)
{
    std::vector<std::u16string> names;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        // The call reads this as the buffer's size and overwrites it with the name's length, so it
        // is set again for each key. Key names have at most 255 characters, which leaves room for
        // the terminator.
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        names.emplace_back(name, length);
    }
}

// Asks twice for each value: first for its name, type and data size, then for the data itself in a
// buffer of that size. The first call that does not succeed ends the list, which is also how the
// end of the values shows.
std::vector<ValueRow> Values(HKEY key)
{
    std::vector<ValueRow> rows;
    for (DWORD i = 0;; ++i) {
        std::vector<WCHAR> name(16384);
        DWORD length = static_cast<DWORD>(name.size()), type = 0, size = 0;
        if (RegEnumValueW(key, i, name.data(), &length, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return rows;
        ValueRow row {std::u16string(name.data(), length), type, std::vector<uint8_t>(size)};
        // The first call has replaced the capacity with the name's length; without this reset the
        // second call would see a buffer too small for the name and its terminator.
        length = static_cast<DWORD>(name.size());
        if (RegEnumValueW(key, i, name.data(), &length, nullptr, &type, row.data.data(), &size) != ERROR_SUCCESS)
            return rows;
        // Size now holds the number of bytes the second call delivered, so the row keeps exactly
        // those.
        row.data.resize(size);
        rows.push_back(std::move(row));
    }
}

// Puts a backslash before each quote and backslash, as .reg text needs: C:\a becomes "C:\\a".
// Going byte by byte works for UTF-8, since the bytes of longer characters are never equal to
// these two.
std::string RegQuoted(const std::u16string& text)
{
    std::string out = "\"";
    for (char c : WideToUtf8(text)) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// Writes the key's own section first and then goes down into its subkeys, so a parent stands
// before its children.
void ExportKey(HKEY key, const std::string& path, std::ostream& out)
{
    out << "[" << path << "]\n";
    for (const ValueRow& row : Values(key)) {
        out << (row.name.empty() ? std::string("@") : RegQuoted(row.name)) << "=";
        std::u16string units = Units(row.data);
        // The quoted form has no place for inner zeros or a missing terminator, so it is used only
        // when the single zero is the last unit. The units a, b, zero are quoted; a, zero, b, zero
        // go out as hex(1) bytes.
        bool terminatedString = row.type == REG_SZ && !units.empty() && units.back() == u'\0' &&
                                units.find(u'\0') == units.size() - 1;
        if (terminatedString) {
            out << RegQuoted(units.substr(0, units.size() - 1)) << "\n";
        } else if (row.type == REG_DWORD && row.data.size() == 4) {
            DWORD value;
            std::memcpy(&value, row.data.data(), 4);
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%08x", value);
            out << "dword:" << buffer << "\n";
        } else {
            // Plain hex: stands for REG_BINARY; other types carry their number, so a REG_MULTI_SZ
            // value starts with hex(7): and keeps its type.
            out << (row.type == REG_BINARY ? std::string("hex:") : "hex(" + std::to_string(row.type) + "):");
            for (size_t i = 0; i < row.data.size(); ++i) {
                char buffer[4];
                std::snprintf(buffer, sizeof buffer, "%02x", row.data[i]);
                out << (i ? "," : "") << buffer;
            }
            out << "\n";
        }
    }
    out << "\n";
    for (const std::u16string& name : SubKeys(key)) {
        // Lives for one turn of the loop, so only the handles on the current path down the tree
        // are open at once.
        Key sub;
        if (RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, &sub.key) == ERROR_SUCCESS)
            ExportKey(sub.key, path + "\\" + WideToUtf8(name), out);
    }
}

std::string RootName(HKEY root)
{
    if (root == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (root == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    return "HKEY_CLASSES_ROOT";
}

int Report(LONG rc, const std::string& what, std::ostream& err)
{
    if (rc == ERROR_SUCCESS)
        return 0;
    err << what << ": "
        << (rc == ERROR_FILE_NOT_FOUND        ? "not found"
            : rc == ERROR_SHARING_VIOLATION ? "the device's store is busy: another program is writing to it"
                                            : "error " + std::to_string(rc))
        << "\n";
    return 1;
}

} // namespace

int RegistryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args)) {
        out << kHelp;
        return 0;
    }
    if (args.empty()) {
        err << kHelp;
        return 2;
    }
    const std::string& verb = args[0];
    // Must come before the key is parsed, since this form has no key word.
    if (verb == "export" && args.size() == 1) {
        for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            ExportKey(root, RootName(root), out);
        return 0;
    }
    std::optional<RegistryPath> path = args.size() >= 2 ? ParseRegistryPath(args[1]) : std::nullopt;
    if (!path) {
        err << (args.size() >= 2 ? "not a registry key: " + args[1] + "\n" : std::string(kHelp));
        return 2;
    }
    // Built from the root's long name, so HKLM\Software is shown as HKEY_LOCAL_MACHINE\Software,
    // the form .reg section lines use. Messages use the same text.
    std::string shown = RootName(path->root);
    if (!path->subKey.empty())
        shown.append("\\").append(WideToUtf8(path->subKey));
    Key key;
    if (verb == "set") {
        // Five words are the least: verb, key, name, type and one value. The values are parsed
        // before the key is created, so a value that does not fit its type leaves no new key
        // behind.
        std::optional<RegistryData> data = args.size() >= 5
            ? ParseRegistryData(args[3], std::vector<std::string>(args.begin() + 4, args.end()))
            : std::nullopt;
        if (!data) {
            err << "set needs KEY NAME TYPE VALUE... with a value that fits the type\n";
            return 2;
        }
        // Opens the key, or makes it if it is not there yet, so set needs no separate create step.
        LONG rc = RegCreateKeyExW(path->root, path->subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key.key,
                                  nullptr);
        if (rc == ERROR_SUCCESS)
            rc = RegSetValueExW(key.key, ValueName(args[2]).c_str(), 0, data->type, data->bytes.data(),
                                static_cast<DWORD>(data->bytes.size()));
        return Report(rc, shown, err);
    }
    if (verb != "query" && verb != "delete" && verb != "export") {
        err << "unknown reg command: " << verb << "\n";
        return 2;
    }
    // Without a name the key itself goes. This comes before the open below, so the tool holds no
    // handle to the key it deletes.
    if (verb == "delete" && args.size() == 2)
        return Report(RegDeleteKeyW(path->root, path->subKey.c_str()), shown, err);
    if (LONG rc = RegOpenKeyExW(path->root, path->subKey.c_str(), 0, KEY_ALL_ACCESS, &key.key); rc != ERROR_SUCCESS)
        return Report(rc, shown, err);
    // The two-word delete has returned above, so a third word is certain to be there.
    if (verb == "delete")
        return Report(RegDeleteValueW(key.key, ValueName(args[2]).c_str()), shown + " " + args[2], err);
    if (verb == "export") {
        ExportKey(key.key, shown, out);
        return 0;
    }
    if (args.size() == 3) {
        std::u16string name = ValueName(args[2]);
        // Value names ignore case, so size finds Size. The lengths are compared as well because
        // lstrcmpiW stops at the first zero.
        for (const ValueRow& row : Values(key.key))
            if (row.name.size() == name.size() && lstrcmpiW(row.name.c_str(), name.c_str()) == 0) {
                out << Show(row.type, row.data) << "\n";
                return 0;
            }
        return Report(ERROR_FILE_NOT_FOUND, shown + " " + args[2], err);
    }
    // The trailing backslash tells a subkey from a value in the same listing.
    for (const std::u16string& name : SubKeys(key.key))
        out << WideToUtf8(name) << "\\\n";
    for (const ValueRow& row : Values(key.key))
        out << (row.name.empty() ? "@" : WideToUtf8(row.name)) << "  " << TypeName(row.type) << "  "
            << Show(row.type, row.data) << "\n";
    return 0;
}
