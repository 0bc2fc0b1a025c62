/*
 * Reads an ini-style text file into a two-level map of section, name and value, and answers
 * look-ups from it. Load does the only reading and returns a filled object; the getters are const
 * and work on that map alone. GetInt and Folder both go through Get, so a missing section or name
 * reaches them as a default text rather than as an error.
 */
#include "Host/HostSettings.h"

#include <fstream>
#include <sstream>

#include "Platform/Base/Exception.h"

namespace {
std::string Trimmed(const std::string& s)
{
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
} // namespace

THostSettings THostSettings::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Exception("cannot read host settings " + path);
    THostSettings settings;
    auto slash = path.find_last_of('/');
    settings.FBaseDir = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        // The stream is binary, so a CRLF file leaves a '\r' at the line's end; trimming takes it
        // off before the tests on the last character.
        line = Trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = Trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // The first '=' splits the line, so "A = b=c" stores "b=c" under "A". A repeated name
        // keeps its last value, and pairs ahead of the first header go under the empty section
        // name.
        settings.FSections[section][Trimmed(line.substr(0, eq))] = Trimmed(line.substr(eq + 1));
    }
    return settings;
}

std::string THostSettings::Get(const std::string& section, const std::string& name, const std::string& fallback) const
{
    auto s = FSections.find(section);
    if (s == FSections.end())
        return fallback;
    auto v = s->second.find(name);
    return v == s->second.end() ? fallback : v->second;
}

int THostSettings::GetInt(const std::string& section, const std::string& name, int fallback) const
{
    std::string text = Get(section, name);
    try {
        std::size_t used = 0;
        int value = std::stoi(text, &used);
        // The whole text must be the number: "12x" converts to 12 but uses 2 of 3 characters, so
        // the fallback is returned. An empty or missing value makes stoi throw and ends the same
        // way.
        return used == text.size() ? value : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

std::string THostSettings::Folder(const std::string& section, const std::string& name) const
{
    std::string folder = Get(section, name, ".");
    // FBaseDir ends in '/', so "log" beside "/etc/h/host.ini" becomes "/etc/h/log/". An empty
    // value becomes the base folder itself, which also keeps back() below valid.
    if (folder.empty() || folder[0] != '/')
        folder = FBaseDir + folder;
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::map<std::string, std::string> THostSettings::Section(const std::string& section) const
{
    auto s = FSections.find(section);
    return s == FSections.end() ? std::map<std::string, std::string>() : s->second;
}
