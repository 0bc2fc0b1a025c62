// Writes the market's reference tables as a ".Dat" data file from their text form, and lists the
// tables of a data file.
//   yjdattable write IN.txt OUT.Dat   IN is UTF-8 text (see below); OUT gets the GBK data file
//   yjdattable list FILE.Dat          prints each table with its fields and rows
// The text form, one table after another:
//   table NAME
//   fields NAME:TYPE[:SIZE]|NAME:TYPE[:SIZE]|...   (TYPE: 1 string, 3 integer, 6 float, ...)
//   row VALUE|VALUE|...
//   end
// Blank lines and lines starting with '#' are skipped. Exit codes: 0 done, 1 bad input or I/O
// failure, 2 wrong usage.

#include <cstdio>
#include <string>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Data/Field.h"
#include "Source/Units/uDataResource.h"
#include "Source/Units/uSysLogManager.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: yjdattable write IN.txt OUT.Dat\n"
                 "       yjdattable list FILE.Dat\n");
    return 2;
}

int Fail(const std::string& file, const std::string& why)
{
    std::fprintf(stderr, "yjdattable: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

int Write(const std::string& in, const std::string& out)
{
    std::string bytes;
    try {
        bytes = BuildDataFileFromText(ReadWholeFile(in));
    } catch (const Exception& e) {
        return Fail(in, e.Message());
    }
    try {
        ReplaceFileAtomically(out, bytes);
    } catch (const Exception& e) {
        return Fail(out, e.Message());
    }
    return 0;
}

int List(const std::string& file)
{
    if (!FileExists(file))
        return Fail(file, "no such file");
    bool damaged = false;
    SetSysLogDebugOutput([&damaged](const std::string& line) {
        damaged = true;
        std::fprintf(stderr, "yjdattable: %s\n", line.c_str());
    });
    TDataResourceManager tables;
    tables.LoadFile(file);
    SetSysLogDebugOutput(nullptr);
    for (int t = 0; t < tables.Count(); ++t) {
        TMemDataSetEx& table = tables.Table(t);
        std::printf("table %s\nfields ", table.TableName().c_str());
        for (int i = 0; i < table.FieldCount(); ++i) {
            const TField* field = table.Fields(i);
            std::printf("%s%s:%d", i > 0 ? "|" : "", field->FieldName().c_str(), static_cast<int>(field->DataType()));
        }
        std::printf("\n");
        for (table.First(); !table.Eof(); table.Next()) {
            std::printf("row ");
            for (int i = 0; i < table.FieldCount(); ++i)
                std::printf("%s%s", i > 0 ? "|" : "", table.Fields(i)->AsString().c_str());
            std::printf("\n");
        }
        std::printf("end\n");
    }
    return damaged ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "write")
        return Write(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "list")
        return List(argv[2]);
    return Usage();
}
