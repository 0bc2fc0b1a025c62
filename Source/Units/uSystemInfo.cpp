#include "Source/Units/uSystemInfo.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <exception>
#include <vector>

#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MaxHostName = 100;
constexpr long ArphrdEther = 1;

bool ReadFirstLine(const fs::path& file, std::string& line)
{
    std::ifstream in(file);
    if (!in || !std::getline(in, line))
        return false;
    line = Trim(line);
    return true;
}

// Decimal, or hex after "0x" as sysfs writes the flags.
bool ParseLong(const std::string& text, long& value)
{
    int base = 10;
    std::string_view digits(text);
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty())
        return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return ec == std::errc() && end == digits.data() + digits.size();
}


// "aa:bb:cc:dd:ee:ff" into six bytes; anything else is refused.
bool ParseHardwareAddress(const std::string& text, std::array<unsigned char, 6>& bytes)
{
    if (text.size() != 17)
        return false;
    for (std::size_t i = 0; i < 6; ++i) {
        const int high = HexDigitValue(text[i * 3]);
        const int low = HexDigitValue(text[i * 3 + 1]);
        if (high < 0 || low < 0 || (i < 5 && text[i * 3 + 2] != ':'))
            return false;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

bool QualifyingAddress(const std::array<unsigned char, 6>& bytes)
{
    static constexpr unsigned char DialUp[5] = {'D', 'E', 'S', 'T', 0};
    if (std::equal(std::begin(DialUp), std::end(DialUp), bytes.begin()))
        return false;
    return std::any_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b != 0; });
}

std::string HexText(const std::array<unsigned char, 6>& bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += Digits[b >> 4];
        text += Digits[b & 15];
    }
    return text;
}

bool SystemHostName(std::string& hostName)
{
    char buffer[MaxHostName + 1] = {};
    if (::gethostname(buffer, sizeof buffer) != 0)
        return false;
    buffer[MaxHostName] = '\0';
    hostName = buffer;
    return true;
}

std::string SystemResolveIPv4(const std::string& hostName)
{
    if (hostName.empty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    if (::getaddrinfo(hostName.c_str(), nullptr, &hints, &answer) != 0 || !answer)
        return {};
    std::string dotted;
    for (const addrinfo* a = answer; a && dotted.empty(); a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            dotted = text;
    }
    ::freeaddrinfo(answer);
    return dotted;
}

std::string SystemUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    for (const char* variable : {"LOGNAME", "USER"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}

std::int64_t SystemPhysicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::int64_t>(pages) * pageSize;
}

// PRETTY_NAME of the distribution's release file, without its quotes.
std::string DistributionName()
{
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("PRETTY_NAME=", 0) != 0)
                continue;
            std::string value = Trim(line.substr(12));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return Trim(value);
        }
    }
    return {};
}

bool SystemOsRelease(std::string& release, std::string& osName)
{
    utsname names{};
    if (::uname(&names) != 0)
        return false;
    release = names.release;
    osName = DistributionName();
    if (osName.empty())
        osName = names.sysname;
    return true;
}

// Up to three dot-separated numbers at the start of the release; missing ones are 0.
std::string OsVersionText(const std::string& release)
{
    int numbers[3] = {0, 0, 0};
    const char* p = release.data();
    const char* end = p + release.size();
    for (int i = 0; i < 3 && p < end; ++i) {
        int value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        if (next == p)
            break;
        numbers[i] = ec == std::errc() ? value : INT_MAX;
        p = next;
        if (p == end || *p != '.')
            break;
        ++p;
    }
    return "操作系统版本" + IntToStr(numbers[0]) + "," + IntToStr(numbers[1]) + "版本序号:" + IntToStr(numbers[2]);
}

} // namespace

TSystemInfoSources SystemInfoSources()
{
    TSystemInfoSources sources;
    sources.HostName = SystemHostName;
    sources.ResolveIPv4 = SystemResolveIPv4;
    sources.UserName = SystemUserName;
    sources.PhysicalMemory = SystemPhysicalMemory;
    sources.OsRelease = SystemOsRelease;
    return sources;
}

std::string FindEthernetAddress(const std::string& netClassDir)
{
    struct Adapter {
        long Index;
        std::string Name;
        std::string Address;
    };
    std::vector<Adapter> adapters;
    std::error_code ec;
    for (fs::directory_iterator it(netClassDir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path dir = it->path();
        std::string line;
        long type = 0;
        if (!ReadFirstLine(dir / "type", line) || !ParseLong(line, type) || type != ArphrdEther)
            continue;
        long flags = 0;
        if (ReadFirstLine(dir / "flags", line) && ParseLong(line, flags) && (flags & IFF_LOOPBACK))
            continue;
        std::array<unsigned char, 6> bytes{};
        if (!ReadFirstLine(dir / "address", line) || !ParseHardwareAddress(line, bytes) || !QualifyingAddress(bytes))
            continue;
        long index = LONG_MAX;
        if (ReadFirstLine(dir / "ifindex", line) && !ParseLong(line, index))
            index = LONG_MAX;
        adapters.push_back({index, dir.filename().string(), HexText(bytes)});
    }
    // The interface table is walked in index order; the name only breaks ties.
    auto first = std::min_element(adapters.begin(), adapters.end(), [](const Adapter& a, const Adapter& b) {
        return a.Index != b.Index ? a.Index < b.Index : a.Name < b.Name;
    });
    return first == adapters.end() ? std::string() : first->Address;
}

TSystemInfo::TSystemInfo() { Gather(SystemInfoSources()); }

TSystemInfo::TSystemInfo(const TSystemInfoSources& sources) { Gather(sources); }

void TSystemInfo::Gather(const TSystemInfoSources& sources)
{
    std::string hostName;
    if (sources.HostName && sources.HostName(hostName)) {
        FLoginComputerName = hostName.substr(0, MaxHostName);
        FIpAddress = sources.ResolveIPv4 ? sources.ResolveIPv4(FLoginComputerName) : std::string();
        if (FIpAddress.empty())
            FIpAddress = "127.0.0.1";
    }
    try {
        FMacAddress = FindEthernetAddress(sources.NetClassDir);
    } catch (const std::exception&) {
        // An adapter table that cannot be read only costs the address.
        FMacAddress.clear();
    }
    if (sources.UserName)
        FSystemLoginName = sources.UserName();
    FOSBootMode = 0;
    if (sources.PhysicalMemory)
        FMemSize = std::max<std::int64_t>(0, sources.PhysicalMemory());
    std::string release, osName;
    if (sources.OsRelease && sources.OsRelease(release, osName)) {
        FOsName = Trim(osName);
        FOsVersion = OsVersionText(release);
    }
}
