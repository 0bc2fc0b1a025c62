/*
 * Checks what TSystemInfo makes of the facts it is given about a computer: names, addresses,
 * memory and system version. The facts come from a TSystemInfoSources filled with lambdas, plus a
 * folder tree that plays the part of the system's network adapters. A test changes one source,
 * constructs a TSystemInfo from the set and reads its getters. The last test uses the default
 * sources, so it can check only the form of the answers.
 */
#include "Source/Units/uSystemInfo.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Base/Files.h"

namespace {

namespace fs = std::filesystem;

// Sources that answer fixed facts and an adapters' folder of our own.
class SystemInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "yj-sysinfo-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        FNetDir = pattern + "/net/";
        fs::create_directories(FNetDir);
        // These are the good answers; a test replaces just the source it is about.
        FSources.HostName = [](std::string& name) {
            name = "trader-pc";
            return true;
        };
        FSources.ResolveIPv4 = [](const std::string&) { return std::string("10.1.2.3"); };
        FSources.NetClassDir = FNetDir;
        FSources.UserName = [] { return std::string("trader"); };
        // The value is made 64 bits wide before the shift, since 8 << 30 does not fit a 32-bit
        // int.
        FSources.PhysicalMemory = [] { return std::int64_t{8} << 30; };
        FSources.OsRelease = [](std::string& release, std::string& osName) {
            release = "6.1.0-26-amd64";
            osName = "Debian GNU/Linux 12 (bookworm)";
            return true;
        };
    }
    void TearDown() override
    {
        std::error_code ec;
        // FNetDir ends in a slash, so the first parent_path only drops that slash and the second
        // reaches the temporary folder above "net".
        fs::remove_all(fs::path(FNetDir).parent_path().parent_path(), ec);
    }

    // The fields are text because they are written to the files unchanged, which lets a case
    // supply garbled values. Flags comes last with a default, so most cases can leave it out.
    struct Adapter {
        std::string Name;
        std::string Type;
        std::string Address;
        std::string Index;
        std::string Flags = "0x1003";
    };

    void AddAdapters(const std::vector<Adapter>& adapters) const
    {
        std::error_code ec;
        // Clears out the adapters of the previous case, which would otherwise still be found.
        fs::remove_all(FNetDir, ec);
        fs::create_directories(FNetDir);
        for (const Adapter& a : adapters) {
            const std::string dir = FNetDir + a.Name + "/";
            fs::create_directories(dir);
            // The values end in a line feed, so the reader has to strip it before comparing or
            // converting.
            WriteWholeFile(dir + "type", a.Type + "\n");
            WriteWholeFile(dir + "address", a.Address + "\n");
            WriteWholeFile(dir + "ifindex", a.Index + "\n");
            WriteWholeFile(dir + "flags", a.Flags + "\n");
        }
    }

    std::string FNetDir;
    TSystemInfoSources FSources;
};

TEST_F(SystemInfoTest, TheAdapterAddressIsTheFirstQualifyingEthernetAdapter)
{
    const Adapter loopback{"lo", "772", "00:00:00:00:00:00", "1", "0x9"};
    struct Case {
        const char* What;
        std::vector<Adapter> Adapters;
        const char* Expected;
    };
    // An adapter may be rejected for its type, its flags or its address, and the search then goes
    // on to the next. The address comes back in lower case without colons, so "00:1B:44:11:3A:B7"
    // gives "001b44113ab7". In the last case zzz0 wins over aaa0 because its interface index is 2
    // against 3; neither the name nor the place in the list counts.
    const std::vector<Case> cases = {
        {"none", {}, ""},
        {"loop-back only", {loopback}, ""},
        {"dial-up only", {loopback, {"ppp0", "512", "00:00:00:00:00:00", "2"}}, ""},
        {"dial-up address on an Ethernet type", {{"eth0", "1", "44:45:53:54:00:12", "2"}}, ""},
        {"all zeros", {{"eth0", "1", "00:00:00:00:00:00", "2"}}, ""},
        {"loop-back flag on an Ethernet type", {{"eth9", "1", "02:42:ac:11:00:02", "2", "0x9"}}, ""},
        {"garbled address", {{"eth0", "1", "zz:42:ac:11:00:02", "2"}, {"eth1", "1", "02:42", "3"}}, ""},
        {"one adapter", {loopback, {"eth0", "1", "00:1B:44:11:3A:B7", "2"}}, "001b44113ab7"},
        {"dial-up skipped", {{"eth0", "1", "44:45:53:54:00:00", "2"}, {"eth1", "1", "08:00:27:aa:bb:cc", "3"}},
         "080027aabbcc"},
        {"two adapters, by interface index",
         {{"aaa0", "1", "08:00:27:00:00:03", "3"}, {"zzz0", "1", "08:00:27:00:00:02", "2"}}, "080027000002"},
    };
    for (const Case& c : cases) {
        AddAdapters(c.Adapters);
        EXPECT_EQ(TSystemInfo(FSources).MacAddress(), c.Expected) << c.What;
    }
}

TEST_F(SystemInfoTest, AMissingAdapterTableOnlyCostsTheAddress)
{
    // Only the adapter folder is missing, so the other facts must still be gathered.
    FSources.NetClassDir = FNetDir + "missing/";
    TSystemInfo info(FSources);
    EXPECT_EQ(info.MacAddress(), "");
    EXPECT_EQ(info.IpAddress(), "10.1.2.3");
    EXPECT_EQ(info.SystemLoginName(), "trader");
}

TEST_F(SystemInfoTest, NetworkNames)
{
    TSystemInfo resolved(FSources);
    EXPECT_EQ(resolved.LoginComputerName(), "trader-pc");
    EXPECT_EQ(resolved.IpAddress(), "10.1.2.3");

    std::string asked;
    // Records the name it is asked for, which shows that the resolver receives the host name, and
    // answers that nothing was found.
    FSources.ResolveIPv4 = [&asked](const std::string& name) {
        asked = name;
        return std::string();
    };
    TSystemInfo unresolved(FSources);
    // A known host name that does not resolve gives the loop-back address.
    EXPECT_EQ(unresolved.IpAddress(), "127.0.0.1");
    EXPECT_EQ(asked, "trader-pc");

    FSources.HostName = [](std::string&) { return false; };
    TSystemInfo nameless(FSources);
    EXPECT_EQ(nameless.LoginComputerName(), "");
    // Without a host name the address stays empty; the loop-back address is not used here.
    EXPECT_EQ(nameless.IpAddress(), "");
}

TEST_F(SystemInfoTest, TheHostNameIsCutAtAHundredCharacters)
{
    FSources.HostName = [](std::string& name) {
        // Of these 150 characters the first 100 are kept.
        name = std::string(150, 'h');
        return true;
    };
    EXPECT_EQ(TSystemInfo(FSources).LoginComputerName(), std::string(100, 'h'));
}

TEST_F(SystemInfoTest, TheVersionTextTakesTheKernelReleaseNumbers)
{
    struct Case {
        const char* Release;
        const char* Expected;
    };
    const std::vector<Case> cases = {
        {"6.1.0-26-amd64", "操作系统版本6,1版本序号:0"},
        {"5.15.153.1-microsoft-standard-WSL2", "操作系统版本5,15版本序号:153"},
        {"4.19", "操作系统版本4,19版本序号:0"},
        {"3", "操作系统版本3,0版本序号:0"},
        {"unknown", "操作系统版本0,0版本序号:0"},
        {"", "操作系统版本0,0版本序号:0"},
    };
    for (const Case& c : cases) {
        FSources.OsRelease = [&c](std::string& release, std::string& osName) {
            release = c.Release;
            // Blanks and the tab around the name must be trimmed away.
            osName = "  Linux \t";
            return true;
        };
        TSystemInfo info(FSources);
        EXPECT_EQ(info.OsVersion(), c.Expected) << c.Release;
        EXPECT_EQ(info.OsName(), "Linux");
    }

    // A source that reports failure leaves the version text empty, unlike an empty release
    // reported as success, which gives the text with zeros.
    FSources.OsRelease = [](std::string&, std::string&) { return false; };
    TSystemInfo failed(FSources);
    EXPECT_EQ(failed.OsVersion(), "");
    EXPECT_EQ(failed.OsName(), "");
}

TEST_F(SystemInfoTest, MemoryBeyondFourGigabytesIsKept)
{
    // 64 << 30 is 68719476736, beyond what 32 bits can hold, so the size must stay 64 bits wide
    // all the way through.
    FSources.PhysicalMemory = [] { return std::int64_t{64} << 30; };
    EXPECT_EQ(TSystemInfo(FSources).MemSize(), std::int64_t{64} << 30);
    FSources.PhysicalMemory = [] { return std::int64_t{-1}; };
    // A negative size from the source is reported as 0.
    EXPECT_EQ(TSystemInfo(FSources).MemSize(), 0);
}

TEST_F(SystemInfoTest, SourcesThatAreMissingLeaveTheirFactsEmpty)
{
    // No lambda is set here, so the constructor must cope with empty functions and must not call
    // them.
    TSystemInfoSources none;
    none.NetClassDir = FNetDir + "missing/";
    TSystemInfo info(none);
    EXPECT_EQ(info.LoginComputerName(), "");
    EXPECT_EQ(info.IpAddress(), "");
    EXPECT_EQ(info.MacAddress(), "");
    EXPECT_EQ(info.SystemLoginName(), "");
    EXPECT_EQ(info.MemSize(), 0);
    EXPECT_EQ(info.OsVersion(), "");
    EXPECT_EQ(info.OSBootMode(), 0);
    EXPECT_EQ(info.ScreenSize(), 0);
}

TEST(SystemInfoOfThisComputer, GathersWithoutFailing)
{
    TSystemInfo info;
    EXPECT_FALSE(info.LoginComputerName().empty());
    EXPECT_FALSE(info.IpAddress().empty());
    // Three dots are a rough test for the dotted IPv4 form.
    EXPECT_EQ(std::count(info.IpAddress().begin(), info.IpAddress().end(), '.'), 3) << info.IpAddress();
    EXPECT_GT(info.MemSize(), 0);
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(info.OsVersion().rfind("操作系统版本", 0), 0u) << info.OsVersion();
    EXPECT_FALSE(info.SystemLoginName().empty());
    const std::string& mac = info.MacAddress();
    // An empty address is accepted because a computer may have no adapter that qualifies;
    // otherwise it must be twelve lower-case hex digits.
    EXPECT_TRUE(mac.empty() || (mac.size() == 12 && mac.find_first_not_of("0123456789abcdef") == std::string::npos))
        << mac;
}

} // namespace
