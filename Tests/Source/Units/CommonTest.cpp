/*
 * Checks the shared text helpers, the module folder lookup, the copy-data sender and the pointer
 * list by their results. The text tests walk tables of input and expected output, so a new edge
 * case is one more row. The copy-data tests share a fixture with a window that records what
 * reaches it. The list tests hand in stack items where the list borrows and counted heap items
 * where it owns, and compare raised list errors as text.
 */
#include "Source/Units/uCommon.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Win/Messages.h"
#include "Platform/Win/WindowSystem.h"

namespace {

TEST(CommonTextTest, IfThenStrPicksByCondition)
{
    EXPECT_EQ(IfThenStr(true, "a", "b"), "a");
    EXPECT_EQ(IfThenStr(false, "a", "b"), "b");
}

// A text counts as a number when the whole of it reads as one, blanks at the ends aside: "  3.5 "
// becomes 3.50, while " 12abc" returns with its leading blank intact. A thousands separator may
// appear in the result but not in the input, so "1,000" stays as it is.
TEST(CommonTextTest, FormatNumberTextFormatsNumbersAndKeepsTheRest)
{
    struct Case {
        std::string Text, Pattern, Expected;
    };
    const Case cases[] = {
        {"12.345", "0.00", "12.35"},
        {"  3.5 ", "0.00", "3.50"},
        {"1234567.891", "#,##0.00", "1,234,567.89"},
        {"-0.5", "0.0", "-0.5"},
        {"1E3", "0", "1000"},
        {"12", "0.##", "12"},
        // Not numbers: shown as they came.
        {"--", "0.00", "--"},
        {"", "0.00", ""},
        {" 12abc", "0.00", " 12abc"},
        {"1,000", "0", "1,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumberText(c.Text, c.Pattern), c.Expected) << c.Text << " / " << c.Pattern;
}

// The digit count is held between 0 and 10: -3 works as 0 and 12 as 10. A half rounds up and not
// to the even neighbour, so 2.5 without decimals gives 3.
TEST(CommonTextTest, FormatDecimalTextUsesAtMostTenDecimals)
{
    struct Case {
        std::string Text;
        int Digits;
        std::string Expected;
    };
    const Case cases[] = {
        {"3.14159", 2, "3.14"},
        {"3.5", 0, "4"},
        {"2.5", -3, "3"},
        {"1", 4, "1.0000"},
        {"0.1", 12, "0.1000000000"},
        {"n/a", 2, "n/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimalText(c.Text, c.Digits), c.Expected) << c.Text << " / " << c.Digits;
}

TEST(CommonTextTest, DateAndTimeTextsOfExactLengthAreJoined)
{
    struct Case {
        std::string Text, Date, Time;
    };
    // The text 2024年1 takes eight bytes in UTF-8 but seven in GBK. Counting its UTF-8 bytes would
    // take it for a date and cut through the character.
    const Case cases[] = {
        {"20240105", "2024-01-05", "20240105"},
        {"093015", "093015", "09:30:15"},
        {"2024015", "2024015", "2024015"},
        {"202401051", "202401051", "202401051"},
        {"93015", "93015", "93015"},
        {"", "", ""},
        // Only the length counts, as before.
        {"abcdefgh", "abcd-ef-gh", "abcdefgh"},
        // Never split inside a double-byte character.
        {"2024年1", "2024年1", "2024年1"},
        {"12时", "12时", "12时"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDateText(c.Text), c.Date) << c.Text;
        EXPECT_EQ(FormatTimeText(c.Text), c.Time) << c.Text;
    }
}

TEST(CommonTextTest, SplitAtTrimsAroundTheFirstSeparatorOnly)
{
    struct Case {
        std::string Text;
        char Separator;
        std::string Left, Right;
    };
    const Case cases[] = {
        {" name = value ", '=', "name", "value"},
        {"a=b=c", '=', "a", "b=c"},
        {"=x", '=', "", "x"},
        {"x=", '=', "x", ""},
        {"  no separator ", '=', "  no separator ", ""},
        {"", '=', "", ""},
        {"品名 | 螺纹钢 ", '|', "品名", "螺纹钢"},
    };
    for (const Case& c : cases) {
        // Both outputs start filled to show that SplitAt writes both even without a separator: the
        // left gets the whole text untrimmed and the right is emptied.
        std::string left = "old", right = "old";
        SplitAt(c.Text, c.Separator, left, right);
        EXPECT_EQ(left, c.Left) << c.Text;
        EXPECT_EQ(right, c.Right) << c.Text;
    }
}

TEST(CommonTextTest, SplitNameValueMayWriteOverItsOwnInput)
{
    // The same string is input and output here. Storing the name before the value has been taken
    // out would destroy the rest of the input.
    std::string text = " KEY = 12 ";
    std::string value;
    SplitNameValue(text, text, value);
    EXPECT_EQ(text, "KEY");
    EXPECT_EQ(value, "12");

    std::string name;
    std::string other = "A=B";
    SplitNameValue(other, name, other);
    EXPECT_EQ(name, "A");
    EXPECT_EQ(other, "B");

    SplitNameValue(" whole ", name, value);
    EXPECT_EQ(name, " whole ");
    EXPECT_EQ(value, "");
}

TEST(CommonTextTest, StripTagsDropsTagsAndBlanks)
{
    struct Case {
        std::string Text, Expected;
    };
    // A plain BR tag in either letter case puts in a blank, while blanks of the text are dropped.
    // With a blank or slash inside, BR is an ordinary tag and leaves nothing. In "tail< b" the "<"
    // is never closed, so the rest stays, blank included.
    const Case cases[] = {
        {"a<BR>b", "a b"},
        {"first word<br>second word", "firstword secondword"},
        {"<Br>", " "},
        {"a b\tc\r\nd", "abcd"},
        {"x<b>y</b>z", "xyz"},
        {"<font color=red>错误</font>:代码 1", "错误:代码1"},
        {"a<b<BR>c", "a c"},
        {"a>b", "a>b"},
        {"tail< b", "tail< b"},
        {"<BR >x", "x"},
        {"<BR/>x", "x"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripTags(c.Text), c.Expected) << c.Text;
}

TEST(CommonModuleDirTest, IsTheFolderOfTheFileHoldingTheCode)
{
    // The test links the core statically, so its code lies in the test program itself.
    const std::string dir = GetModuleDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    const auto self = std::filesystem::canonical("/proc/self/exe");
    EXPECT_EQ(std::filesystem::canonical(dir), self.parent_path());
}

class CopyDataTest : public ::testing::Test {
protected:
    struct Received {
        WPARAM WParam = 0;
        ULONG_PTR DwData = 0;
        DWORD CbData = 0;
        std::string Bytes;
    };

    void SetUp() override
    {
        FWindow = AllocateHWnd([this](TMessage& m) {
            if (m.Msg != WM_COPYDATA)
                return;
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(m.LParam);
            Received r;
            r.WParam = m.WParam;
            r.DwData = data->dwData;
            r.CbData = data->cbData;
            // The bytes are copied inside the handler because the sender's buffer is valid only
            // while the message is handled. The explicit length keeps the closing zero.
            r.Bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
            FReceived.push_back(r);
            m.Result = 77;
        });
    }
    void TearDown() override { DeallocateHWnd(FWindow); }

    // The system is declared before the scope that refers to it and so outlives it. TearDown
    // releases the window while both still exist.
    TWindowSystem FSystem;
    TWindowSystemScope FScope{FSystem};
    HWND FWindow = 0;
    std::vector<Received> FReceived;
};

TEST_F(CopyDataTest, SendsTheTextWithItsZeroAndTheKey)
{
    EXPECT_EQ(SendCopyData(FWindow, "RB2405", 6, 9), 77);
    ASSERT_EQ(FReceived.size(), 1u);
    EXPECT_EQ(FReceived[0].WParam, 9u);
    EXPECT_EQ(FReceived[0].DwData, 0x4F000012u);
    EXPECT_EQ(FReceived[0].CbData, 7u);
    EXPECT_EQ(FReceived[0].Bytes, std::string("RB2405\0", 7));
}

TEST_F(CopyDataTest, LengthIsClampedToTheTextInGbkBytes)
{
    struct Case {
        std::string Text;
        int Length;
        std::string Bytes;  // GBK, without the zero
    };
    // The length counts GBK bytes, of which 钢材A has five. A limit of 3 falls inside 材, so the two
    // bytes of 钢 go out and CbData is 3 with the zero.
    const Case cases[] = {
        {"RB2405", 1000, "RB2405"},
        {"RB2405", INT_MAX, "RB2405"},
        {"RB2405", 2, "RB"},
        {"RB2405", 0, ""},
        {"RB2405", -5, ""},
        {"", 3, ""},
        {"钢材A", 5, Gbk::FromUtf8("钢材A")},
        // A cut inside a double-byte character keeps the character out.
        {"钢材A", 3, Gbk::FromUtf8("钢")},
    };
    for (const Case& c : cases) {
        FReceived.clear();
        SendCopyData(FWindow, c.Text, c.Length, 0);
        ASSERT_EQ(FReceived.size(), 1u) << c.Text;
        EXPECT_EQ(FReceived[0].CbData, c.Bytes.size() + 1) << c.Text << " / " << c.Length;
        EXPECT_EQ(FReceived[0].Bytes, c.Bytes + '\0') << c.Text << " / " << c.Length;
    }
}

TEST_F(CopyDataTest, NoWindowSendsNothing)
{
    EXPECT_EQ(SendCopyData(0, "RB2405", 6, 0), 0);
    // This handle is stale but not 0, so a test for 0 alone would not stop the send.
    const HWND gone = AllocateHWnd([](TMessage&) {});
    DeallocateHWnd(gone);
    EXPECT_EQ(SendCopyData(gone, "RB2405", 6, 0), 0);
    EXPECT_TRUE(FReceived.empty());
}

std::string ListError(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EListError& e) {
        return e.Message();
    }
    return "no error";
}

TEST(BaseListTest, GrowsByItsSizeFromFour)
{
    TFastList<int> list;
    int items[40] = {};
    std::vector<int> capacities;
    // A full list grows by its own capacity, but by at least four: 0 to 4, 4 to 8, 8 to 16. Index
    // 4 holds the capacity after the fifth item. The small list starts at 1, where the minimum
    // step gives 5.
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(list.Add(&items[i]), i);
        capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities[0], 4);
    EXPECT_EQ(capacities[4], 8);
    EXPECT_EQ(capacities[8], 16);
    EXPECT_EQ(capacities[16], 32);
    EXPECT_EQ(capacities[32], 64);
    EXPECT_EQ(list.GetCount(), 33);
    EXPECT_EQ(list.Get(32), &items[32]);

    TFastList<int> small;
    small.SetCapacity(1);
    small.Add(&items[0]);
    small.Add(&items[1]);
    EXPECT_EQ(small.Capacity(), 5);
}

TEST(BaseListTest, BadIndexAndCapacityRaiseListErrors)
{
    TFastList<int> list;
    int a = 1, b = 2;
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(ListError([&] { list.Get(2); }), "List index out of bounds (2)");
    EXPECT_EQ(ListError([&] { list.Get(-1); }), "List index out of bounds (-1)");
    // The capacity may not fall below the item count of 2, but may equal it. A refused call leaves
    // the items in place.
    EXPECT_EQ(ListError([&] { list.SetCapacity(1); }), "List capacity out of bounds (1)");
    EXPECT_EQ(ListError([&] { list.SetCapacity(134217728); }), "List capacity out of bounds (134217728)");
    EXPECT_EQ(list.GetCount(), 2);
    list.SetCapacity(2);
    EXPECT_EQ(list.Get(1), &b);
    EXPECT_EQ(ListError([] { TFastList<int>().Get(0); }), "List index out of bounds (0)");
}

struct Counted {
    explicit Counted(int& deaths) : Deaths(deaths) {}
    ~Counted() { ++Deaths; }
    int& Deaths;
};

TEST(BaseListTest, OnlyAnOwningListDeletesItsItems)
{
    int deaths = 0;
    {
        TBaseList<Counted> owning(true);
        owning.Add(new Counted(deaths));
        owning.Add(new Counted(deaths));
        // Clear deletes the items at once and gives up the storage, yet the list stays usable. The
        // third item dies with the list at the end of the block.
        owning.Clear();
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(owning.GetCount(), 0);
        EXPECT_EQ(owning.Capacity(), 0);
        owning.Add(new Counted(deaths));
    }
    EXPECT_EQ(deaths, 3);

    // This object lives on the stack, so a list must not delete it. Its own destructor runs after
    // the last check, which is why the count stays at 3.
    Counted kept(deaths);
    {
        TFastList<Counted> borrowing;
        EXPECT_FALSE(borrowing.OwnsItems());
        borrowing.Add(&kept);
        borrowing.Clear();
        borrowing.Add(&kept);
    }
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(TFastList<Counted>().ClassName(), "TFastList");
}

} // namespace
