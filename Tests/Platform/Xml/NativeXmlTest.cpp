#include "Platform/Xml/NativeXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Base/Gbk.h"

namespace {

std::vector<std::string> NamesOf(const std::vector<TXmlNode>& nodes)
{
    std::vector<std::string> names;
    for (const TXmlNode& n : nodes)
        names.push_back(n.Name());
    return names;
}

TEST(NativeXmlLoadTest, GbkBytesReadAsUtf8AndSaveAsTheSameGbk)
{
    const std::string file = Gbk::FromUtf8(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
        "<Root>\r\n  <Entry Code=\"m2001\" Desc=\"参数保存成功\" />\r\n</Root>\r\n");
    TNativeXml doc;
    ASSERT_TRUE(doc.LoadFromBytes(file));
    EXPECT_FALSE(doc.IsUtf8());
    EXPECT_EQ(doc.Encoding(), "GB2312");
    EXPECT_EQ(doc.Root().FirstElement().ReadAttributeString("Desc"), "参数保存成功");

    // The declaration is the file's own, lines end in CR LF and the text is GBK again.
    EXPECT_EQ(doc.SaveToBytes(), file);
}

TEST(NativeXmlLoadTest, EncodingFollowsTheDeclaration)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Utf8;
    };
    const std::string text = "参数";
    const std::vector<Case> cases = {
        {"no declaration is GBK", Gbk::FromUtf8("<a t=\"" + text + "\"/>"), false},
        {"GBK", Gbk::FromUtf8("<?xml version=\"1.0\" encoding=\"GBK\"?><a t=\"" + text + "\"/>"), false},
        {"gb2312 in single quotes", Gbk::FromUtf8("<?xml version='1.0' encoding = 'gb2312' ?><a t=\"" + text + "\"/>"),
         false},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a t=\"" + text + "\"/>", true},
        {"utf8 spelled short", "<?xml version=\"1.0\" encoding=\"utf8\"?><a t=\"" + text + "\"/>", true},
        {"BOM", "\xEF\xBB\xBF<a t=\"" + text + "\"/>", true},
    };
    for (const Case& c : cases) {
        TNativeXml doc;
        ASSERT_TRUE(doc.LoadFromBytes(c.Bytes)) << c.Name;
        EXPECT_EQ(doc.IsUtf8(), c.Utf8) << c.Name;
        EXPECT_EQ(doc.Root().ReadAttributeString("t"), text) << c.Name;
        // Whatever it was read in, it is written in again.
        TNativeXml again;
        ASSERT_TRUE(again.LoadFromBytes(doc.SaveToBytes())) << c.Name;
        EXPECT_EQ(again.Root().ReadAttributeString("t"), text) << c.Name;
        EXPECT_EQ(again.IsUtf8(), c.Utf8) << c.Name;
    }
}

TEST(NativeXmlLoadTest, BadInputFailsWithThePlaceInTheGivenBytes)
{
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"blank", "  \r\n"},
        {"text only", "hello"},
        {"unclosed", "<Root><a></Root>"},
        {"bad attribute", "<Root a=1/>"},
        {"UTF-16", std::string("\xFF\xFE<\0a\0/\0>\0", 10)},
        {"seven bytes", "XML1234"},
        {"NUL inside", std::string("<Root>\0</Root>", 14)},
    };
    for (const Case& c : cases) {
        TNativeXml doc;
        const TXmlParseResult r = doc.LoadFromBytes(c.Bytes);
        EXPECT_FALSE(r) << c.Name;
        EXPECT_FALSE(r.Description.empty()) << c.Name;
        EXPECT_LE(r.Offset, c.Bytes.size()) << c.Name;
    }

    // Two characters of GBK take as many bytes as four ASCII letters: the fault lies at the
    // same offset of the file in both.
    const std::string chinese = Gbk::FromUtf8("<Root t=\"参数\"><a></Root>");
    const std::string ascii = "<Root t=\"abcd\"><a></Root>";
    ASSERT_EQ(chinese.size(), ascii.size());
    TNativeXml doc;
    const TXmlParseResult r1 = doc.LoadFromBytes(chinese);
    const TXmlParseResult r2 = doc.LoadFromBytes(ascii);
    ASSERT_FALSE(r1);
    EXPECT_EQ(r1.Offset, r2.Offset);
    EXPECT_EQ(r1.Message(), r1.Description + " at offset " + std::to_string(r1.Offset));
}

TEST(NativeXmlLoadTest, AFailedLoadKeepsTheDocument)
{
    TNativeXml doc;
    ASSERT_TRUE(doc.LoadFromBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Old v=\"1\"/>"));
    EXPECT_FALSE(doc.LoadFromBytes("<New>"));
    EXPECT_EQ(doc.Root().Name(), "Old");
    EXPECT_EQ(doc.Root().ReadAttributeString("v"), "1");
    EXPECT_TRUE(doc.IsUtf8());
}

TEST(NativeXmlSaveTest, CommentsInstructionsAndTextSurviveARoundTrip)
{
    TNativeXml doc;
    ASSERT_TRUE(doc.LoadFromBytes("<?xml version=\"1.0\" encoding=\"GBK\"?>"
                                  "<!-- layouts --><Root><?keep me?><a>text &amp; more</a><!--x--></Root>"));
    TNativeXml again;
    ASSERT_TRUE(again.LoadFromBytes(doc.SaveToBytes()));
    const std::string saved = again.SaveToBytes();
    EXPECT_NE(saved.find("<!-- layouts -->"), std::string::npos);
    EXPECT_NE(saved.find("<?keep me?>"), std::string::npos);
    EXPECT_NE(saved.find("<!--x-->"), std::string::npos);
    EXPECT_EQ(again.Root().FirstElement().Text(), "text & more");
    EXPECT_EQ(saved, doc.SaveToBytes());
}

TEST(NativeXmlSaveTest, LineBreaksInsideValuesSurviveTheCrLfConversion)
{
    TNativeXml doc;
    TXmlNode root = doc.NewRoot("Root");
    root.WriteAttributeString("a", "one\ntwo\r\nthree\tx\"<&>");
    root.AddElement("b");
    const std::string saved = doc.SaveToBytes();
    EXPECT_EQ(saved.find("\n\n"), std::string::npos);
    for (std::size_t p = saved.find('\n'); p != std::string::npos; p = saved.find('\n', p + 1))
        EXPECT_EQ(saved[p - 1], '\r');
    TNativeXml again;
    ASSERT_TRUE(again.LoadFromBytes(saved));
    EXPECT_EQ(again.Root().ReadAttributeString("a"), "one\ntwo\r\nthree\tx\"<&>");
}

TEST(NativeXmlSaveTest, ANewDocumentDeclaresGbk)
{
    TNativeXml doc;
    doc.NewRoot("Root").AddElement("子").WriteAttributeString("名", "值");
    const std::string saved = doc.SaveToBytes();
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n", 0), 0u);
    EXPECT_NE(saved.find(Gbk::FromUtf8("<子 名=\"值\" />")), std::string::npos);
    doc.SetLineBreak("\n");
    EXPECT_EQ(doc.SaveToBytes().find('\r'), std::string::npos);
}

class NativeXmlNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDoc.LoadFromBytes("<Top>"
                                       "  <A id=\"1\"><string id=\"deep\"/></A>"
                                       "  <!-- not an element -->"
                                       "  text"
                                       "  <STRING id=\"second\"><x/></STRING>"
                                       "  <B empty=\"\" full=\"v\"/>"
                                       "</Top>"));
    }
    TNativeXml FDoc;
};

TEST_F(NativeXmlNodeTest, ElementsAreTheChildElementsInOrder)
{
    TXmlNode top = FDoc.Root();
    EXPECT_EQ(NamesOf(top.Elements()), (std::vector<std::string>{"A", "STRING", "B"}));
    EXPECT_EQ(top.ElementCount(), 3);
    EXPECT_EQ(top.FirstElement().NextElement().Name(), "STRING");
    EXPECT_FALSE(top.FirstElement().NextElement().NextElement().NextElement());
    EXPECT_EQ(top.FirstElement().Parent(), top);
    EXPECT_FALSE(top.Parent());
}

TEST_F(NativeXmlNodeTest, FindElementSearchesDepthFirstIgnoringCase)
{
    TXmlNode top = FDoc.Root();
    // The nested one comes first in document order.
    EXPECT_EQ(top.FindElement("String").ReadAttributeString("id"), "deep");
    EXPECT_EQ(top.FindElement("x").Parent().ReadAttributeString("id"), "second");
    EXPECT_FALSE(top.FindElement("Top"));
    EXPECT_FALSE(top.FindElement("missing"));
    EXPECT_FALSE(top.FindElement(""));
}

TEST_F(NativeXmlNodeTest, AttributesReadTheirDefaultWhenAbsentOrEmpty)
{
    TXmlNode b = FDoc.Root().FindElement("B");
    EXPECT_EQ(b.ReadAttributeString("empty", "d"), "d");
    EXPECT_EQ(b.ReadAttributeString("absent", "d"), "d");
    EXPECT_EQ(b.ReadAttributeString("full", "d"), "v");
    EXPECT_EQ(b.ReadAttributeString("FULL", "d"), "d");
    EXPECT_TRUE(b.HasAttribute("empty"));
    EXPECT_FALSE(b.HasAttribute("absent"));

    b.WriteAttributeString("full", "w");
    b.WriteAttributeString("added", "n");
    EXPECT_EQ(b.AttributeCount(), 3);
    EXPECT_EQ(b.AttributeName(0), "empty");
    EXPECT_EQ(b.AttributeName(2), "added");
    EXPECT_EQ(b.AttributeName(3), "");
    EXPECT_EQ(b.ReadAttributeString("full"), "w");
}

TEST_F(NativeXmlNodeTest, AddAndRemoveElementsKeepOtherNodes)
{
    TXmlNode top = FDoc.Root();
    top.RemoveElements();
    EXPECT_EQ(top.ElementCount(), 0);
    top.AddElement("Field").WriteAttributeString("n", "1");
    top.AddElement("Field");
    top.SetName("Root");
    const std::string saved = FDoc.SaveToBytes();
    EXPECT_NE(saved.find("<!-- not an element -->"), std::string::npos);
    EXPECT_NE(saved.find("text"), std::string::npos);
    EXPECT_NE(saved.find("<Root>"), std::string::npos);
    EXPECT_EQ(NamesOf(top.Elements()), (std::vector<std::string>{"Field", "Field"}));
}

TEST(NativeXmlNullNodeTest, ANullHandleAnswersEmptyAndIgnoresChanges)
{
    TNativeXml empty;
    TXmlNode none = empty.Root();
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Name(), "");
    EXPECT_EQ(none.ElementCount(), 0);
    EXPECT_FALSE(none.FindElement("a"));
    EXPECT_FALSE(none.AddElement("a"));
    none.SetName("x");
    none.WriteAttributeString("a", "b");
    none.RemoveElements();
    EXPECT_EQ(none.ReadAttributeString("a", "d"), "d");
    EXPECT_EQ(empty.SaveToBytes(), "");
}

TEST(NativeXmlDepthTest, DeepNestingNeitherOverflowsTheStackNorFails)
{
    constexpr int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<n>";
    text += "<Last/>";
    for (int i = 0; i < depth; ++i)
        text += "</n>";
    TNativeXml doc;
    ASSERT_TRUE(doc.LoadFromBytes(text));
    EXPECT_TRUE(doc.Root().FindElement("last"));
    EXPECT_FALSE(doc.Root().FindElement("none"));
    TNativeXml again;
    EXPECT_TRUE(again.LoadFromBytes(doc.SaveToBytes()));
}

} // namespace
