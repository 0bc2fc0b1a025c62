/*
 * Keeps key and pointer pairs in a vector in insertion order, with a hash map from each key to its
 * position there, so that lookup by key and walking by index read the same entries.
 */
#include "Source/Units/uHashTable.h"

#include "Platform/Base/Exception.h"

bool THashTable::Add(const std::string& key, void* record)
{
    // The size before the append is the new entry's index: with two entries stored, a third key
    // maps to 2.
    if (!FIndex.emplace(key, FEntries.size()).second)
        return false;
    FEntries.emplace_back(key, record);
    return true;
}

void THashTable::Clear()
{
    FEntries.clear();
    FIndex.clear();
}

bool THashTable::Contains(const std::string& key) const
{
    return FIndex.contains(key);
}

const std::string& THashTable::KeyAt(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FEntries[static_cast<std::size_t>(index)].first;
}

void* THashTable::RecordAt(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FEntries[static_cast<std::size_t>(index)].second;
}

void* THashTable::Find(const std::string& key) const
{
    auto it = FIndex.find(key);
    return it == FIndex.end() ? nullptr : FEntries[it->second].second;
}
