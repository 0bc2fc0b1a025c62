#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Base/TObject.h"

// Where the machine facts come from. SystemInfoSources() asks this computer; tests replace
// single sources. An empty function counts as a source that fails.
struct TSystemInfoSources {
    // False when the computer's name cannot be read; then both network names stay empty.
    std::function<bool(std::string& hostName)> HostName;
    // The first IPv4 address of the name, dotted; "" when it does not resolve.
    std::function<std::string(const std::string& hostName)> ResolveIPv4;
    // The network adapters' folder (one sub-folder per adapter with "type", "address",
    // "ifindex" and "flags"), walked in interface-index order.
    std::string NetClassDir = "/sys/class/net/";
    std::function<std::string()> UserName;
    // Total physical memory in bytes; 0 when unknown.
    std::function<std::int64_t()> PhysicalMemory;
    // The kernel release ("6.1.0-26-amd64") and the system's display name; false leaves the
    // two version texts as they were.
    std::function<bool(std::string& release, std::string& osName)> OsRelease;
};

TSystemInfoSources SystemInfoSources();

// Facts about the computer, gathered once at creation; nothing in the module reads them.
// A fact that cannot be had stays empty (or 0) and never stops the creation.
class TSystemInfo : public TObject {
public:
    TSystemInfo();
    explicit TSystemInfo(const TSystemInfoSources& sources);
    std::string ClassName() const override { return "TSystemInfo"; }

    // 12 lower-case hex digits of the first Ethernet adapter that is not the loop-back, not a
    // dial-up adapter ("DEST" and a zero byte) and not all zeros; "" when there is none.
    const std::string& MacAddress() const { return FMacAddress; }
    // The first IPv4 address of the computer's name; "127.0.0.1" when the name does not resolve.
    const std::string& IpAddress() const { return FIpAddress; }
    const std::string& SystemLoginName() const { return FSystemLoginName; }
    // The host name, at most 100 characters.
    const std::string& LoginComputerName() const { return FLoginComputerName; }
    // The distribution's display name, trimmed.
    const std::string& OsName() const { return FOsName; }
    // "操作系统版本%d,%d版本序号:%d" with the kernel's major, minor and patch numbers.
    const std::string& OsVersion() const { return FOsVersion; }
    // This platform has no fail-safe boot: always 0 (normal).
    int OSBootMode() const { return FOSBootMode; }
    std::int64_t MemSize() const { return FMemSize; }
    // Never filled.
    int ScreenSize() const { return FScreenSize; }

private:
    void Gather(const TSystemInfoSources& sources);

    std::string FMacAddress;
    std::string FIpAddress;
    std::string FSystemLoginName;
    std::string FLoginComputerName;
    std::string FOsName;
    std::string FOsVersion;
    int FOSBootMode = 0;
    std::int64_t FMemSize = 0;
    int FScreenSize = 0;
};

// The adapter address rule over an adapters' folder laid out as /sys/class/net.
std::string FindEthernetAddress(const std::string& netClassDir);
