#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Base/TObject.h"

// Records of a data object by text key (a ware id, a fill's order and deal numbers). The records
// belong to someone else, most often the kept answer packet they point into. Keys are kept in the
// order they were added, so walking the table follows the answer.
class THashTable : public TObject {
public:
    THashTable() = default;
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;
    std::string ClassName() const override { return "THashTable"; }

    // The first record of a key wins: a later one with the same key is not added (false).
    bool Add(const std::string& key, void* record);
    void Clear();
    int Count() const { return static_cast<int>(FEntries.size()); }
    bool Contains(const std::string& key) const;
    // Raises EListError outside 0 .. Count() - 1.
    const std::string& KeyAt(int index) const;
    // nullptr outside 0 .. Count() - 1.
    void* RecordAt(int index) const;
    // nullptr for an unknown key.
    void* Find(const std::string& key) const;

private:
    std::vector<std::pair<std::string, void*>> FEntries;
    std::unordered_map<std::string, std::size_t> FIndex;
};
