#include "Source/Units/uHashTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Base/Exception.h"

namespace {

TEST(HashTableTest, KeepsTheOrderOfAdding)
{
    // Enough keys for the hash buckets to scramble them, were the order taken from there.
    std::vector<int> records(200);
    std::vector<std::string> keys;
    THashTable table;
    for (int i = 0; i < 200; ++i) {
        keys.emplace_back(1, 'W');
        keys.back() += std::to_string((i * 37) % 200);
        ASSERT_TRUE(table.Add(keys.back(), &records[i]));
    }
    ASSERT_EQ(table.Count(), 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(table.KeyAt(i), keys[i]);
        EXPECT_EQ(table.RecordAt(i), &records[i]);
        EXPECT_EQ(table.Find(keys[i]), &records[i]);
    }
}

TEST(HashTableTest, FirstRecordOfAKeyWins)
{
    int first = 1, second = 2, other = 3;
    THashTable table;
    EXPECT_TRUE(table.Add("A001", &first));
    EXPECT_TRUE(table.Add("a001", &other));  // keys are exact: letter case counts
    EXPECT_FALSE(table.Add("A001", &second));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Find("A001"), &first);
    EXPECT_EQ(table.Find("a001"), &other);
    EXPECT_EQ(table.KeyAt(1), "a001");
}

TEST(HashTableTest, UnknownKeysAndIndexes)
{
    int record = 0;
    THashTable table;
    table.Add("A001", &record);
    EXPECT_FALSE(table.Contains("A002"));
    EXPECT_TRUE(table.Contains("A001"));
    EXPECT_EQ(table.Find("A002"), nullptr);
    EXPECT_EQ(table.Find(""), nullptr);
    for (int index : {-1, 1, 1000}) {
        EXPECT_EQ(table.RecordAt(index), nullptr) << index;
        EXPECT_THROW(table.KeyAt(index), EListError) << index;
    }
}

TEST(HashTableTest, ClearForgetsKeysButNotTheRecords)
{
    std::vector<std::string> records{"one", "two"};
    THashTable table;
    table.Add("1", &records[0]);
    table.Add("2", &records[1]);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.Contains("1"));
    // The records are someone else's and untouched.
    EXPECT_EQ(records[0], "one");
    // A key cleared away can be added again, with a new record, at the front.
    EXPECT_TRUE(table.Add("2", &records[0]));
    EXPECT_EQ(table.Find("2"), &records[0]);
    EXPECT_EQ(table.KeyAt(0), "2");
}

} // namespace
