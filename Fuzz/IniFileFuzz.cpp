// Ini texts from disk and from layouts: any bytes must parse, read back and take a write. The
// only error that may escape is the file's documented EInOutError (a file it cannot take in or
// write, such as one over 16 MiB); the in-memory ini raises nothing. Anything else escaping
// ends the run as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/IniFiles.h"
#include "Platform/Base/StringList.h"
#include "Source/Units/uMemoryIniFile.h"

namespace {

const std::string& ScratchFile()
{
    static const std::string path = [] {
        char folder[] = "/tmp/yj-inifuzz-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            std::abort();
        return std::string(folder) + "/Config.ini";
    }();
    return path;
}

void Exercise(TCustomIniFile& ini)
{
    TStringList sections;
    ini.ReadSections(sections);
    for (int i = 0; i < sections.Count() && i < 8; ++i) {
        TStringList names;
        ini.ReadSection(sections.Strings(i), names);
        for (int j = 0; j < names.Count() && j < 8; ++j) {
            ini.ReadString(sections.Strings(i), names.Strings(j), "");
            ini.ReadInteger(sections.Strings(i), names.Strings(j), 0);
            ini.ReadBool(sections.Strings(i), names.Strings(j), false);
        }
    }
    ini.WriteString("Fuzz", "Key", "value");
    if (ini.ReadString("Fuzz", "Key", "") != "value")
        std::abort();
}

// The file on disk; true when it refused with the documented error, leaving the bytes alone.
bool ExerciseFile(const std::string& bytes)
{
    WriteWholeFile(ScratchFile(), bytes);
    try {
        TIniFile file(ScratchFile());
        Exercise(file);
        return false;
    } catch (const EInOutError&) {
        if (ReadWholeFile(ScratchFile()) != bytes)
            std::abort();
        return true;
    }
}

} // namespace

// Once per run, a line over 16 MiB (more than an input may hold): refused, never a crash.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ExerciseFile("[S]\r\nA=" + std::string((16u << 20) + 1, 'x') + "\r\n"))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);

    TMemoryIniFile memory(Gbk::ToUtf8(bytes));
    Exercise(memory);

    ExerciseFile(bytes);
    return 0;
}
