/*
 * Settles the name of an export file and writes its bytes.
 */
#include "Platform/Packs/ExportTable.h"

#include "Platform/Base/Files.h"
#include "Platform/Base/SysUtils.h"

std::string ExportFileName(const std::string& fileName, const std::string& ext)
{
    if (ext.empty())
        return fileName;
    const std::string suffix = "." + ext;
    // The size test comes first because substr would otherwise get a wrapped-around start for
    // short names.
    if (fileName.size() >= suffix.size() && SameText(fileName.substr(fileName.size() - suffix.size()), suffix))
        return fileName;
    return fileName + suffix;
}

void WriteExportFile(const std::string& fileName, const std::string& bytes)
{
    WriteWholeFile(fileName, bytes);
}
