// The library's dynamic symbol table against the export list kept with the sources: a symbol the
// list names that the library lacks, or one the library exports that the list does not name,
// fails the test (internal functions stay hidden).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

// Every line of the export list but the comments and blank ones.
std::set<std::string> Listed()
{
    std::set<std::string> names;
    std::ifstream in(PIMVALE_EXPORTS);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            names.insert(line);
    return names;
}

// The demangled names of the symbols the library defines in its dynamic symbol table, as nm
// prints them ("VALUE TYPE NAME"), without the sanitizers' markers.
std::set<std::string> Exported(bool& read)
{
    std::set<std::string> names;
    const std::string command =
        std::string("nm -D --defined-only -C '") + PIMVALE_LIBRARY + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    read = out != nullptr;
    if (!out)
        return names;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, out)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        const size_t type = line.find(' ');
        const size_t name = type == std::string::npos ? type : line.find(' ', type + 1);
        // The address sanitizer's own markers of instrumented globals are not exports.
        if (name != std::string::npos && line.compare(name + 1, 10, "__odr_asan") != 0)
            names.insert(line.substr(name + 1));
    }
    read = pclose(out) == 0;
    return names;
}

TEST(ExportList, TheLibraryExportsExactlyTheListedSymbols)
{
    const std::set<std::string> listed = Listed();
    ASSERT_FALSE(listed.empty()) << PIMVALE_EXPORTS;
    bool read = false;
    const std::set<std::string> exported = Exported(read);
    ASSERT_TRUE(read) << "nm could not read " << PIMVALE_LIBRARY;
    for (const std::string& name : listed)
        EXPECT_TRUE(exported.count(name)) << "missing from the library: " << name;
    for (const std::string& name : exported)
        EXPECT_TRUE(listed.count(name)) << "exported but not listed: " << name;
}

} // namespace
