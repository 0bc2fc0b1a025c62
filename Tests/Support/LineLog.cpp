/*
 * Collects lines in arrival order under one mutex, so writers and readers may be on different
 * threads.
 */
#include "Tests/Support/LineLog.h"

std::function<void(const std::string&)> TLines::Sink()
{
    // The sink captures this, so the TLines must outlive every copy of it.
    return [this](const std::string& line) {
        std::lock_guard<std::mutex> guard(FLock);
        FAll.push_back(line);
    };
}

bool TLines::Has(const std::string& part)
{
    std::lock_guard<std::mutex> guard(FLock);
    for (const auto& line : FAll)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> TLines::Copy()
{
    std::lock_guard<std::mutex> guard(FLock);
    return FAll;
}
