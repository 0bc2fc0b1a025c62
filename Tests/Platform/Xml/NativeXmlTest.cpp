#include "Platform/Xml/NativeXml.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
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

namespace {

// Every double-byte GBK character, its trail byte checked apart: one string of the characters
// whose trail byte the parser may read as its own, one of all the others.
struct TGbkCharacters {
    std::vector<std::string> Unsafe;
    std::string Safe;
};

bool IsUnsafeTrailByte(int t)
{
    return t >= 0x40 && t <= 0x7F && !(t >= 'A' && t <= 'Z') && !(t >= 'a' && t <= 'z') && t != '_';
}

const TGbkCharacters& GbkCharacters()
{
    static const TGbkCharacters all = [] {
        TGbkCharacters c;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const std::string ch = {static_cast<char>(lead), static_cast<char>(trail)};
                // Only characters the codec knows: the others read as '?' either way.
                if (Gbk::ToUtf8(ch).find('?') != std::string::npos)
                    continue;
                if (IsUnsafeTrailByte(trail))
                    c.Unsafe.push_back(ch);
                else
                    c.Safe += ch;
            }
        return c;
    }();
    return all;
}

// One document per place a text can stand in, with the GBK text put there.
struct TPlace {
    const char* Name;
    std::string (*Make)(const std::string& gbk);
    std::string (*Read)(const TNativeXml& doc);
};

const std::vector<TPlace>& Places()
{
    static const std::vector<TPlace> places = {
        {"attribute value", [](const std::string& t) { return "<Root><a v=\"" + t + "\"/></Root>"; },
         [](const TNativeXml& d) { return d.Root().FirstElement().ReadAttributeString("v"); }},
        {"attribute value in single quotes", [](const std::string& t) { return "<Root><a v='" + t + "]]>'/></Root>"; },
         [](const TNativeXml& d) { return d.Root().FirstElement().ReadAttributeString("v"); }},
        {"text", [](const std::string& t) { return "<Root><a>" + t + "]]&gt;</a></Root>"; },
         [](const TNativeXml& d) { return d.Root().FirstElement().Text(); }},
        {"CDATA", [](const std::string& t) { return "<Root><a><![CDATA[" + t + "]]></a></Root>"; },
         [](const TNativeXml& d) { return d.Root().FirstElement().Text(); }},
        {"CDATA ending in brackets", [](const std::string& t) { return "<Root><a><![CDATA[" + t + "]]]></a></Root>"; },
         [](const TNativeXml& d) { return d.Root().FirstElement().Text(); }},
        {"CDATA holding ]>", [](const std::string& t) { return "<Root><a><![CDATA[" + t + "]>x]]></a></Root>"; },
         [](const TNativeXml& d) { return d.Root().FirstElement().Text(); }},
        {"comment", [](const std::string& t) { return "<Root><!--" + t + "--><a/></Root>"; },
         [](const TNativeXml& d) { return d.Root().FirstElement().Name(); }},
        {"instruction", [](const std::string& t) { return "<Root><?pi " + t + "?><a/></Root>"; },
         [](const TNativeXml& d) { return d.Root().FirstElement().Name(); }},
        {"document type", [](const std::string& t) {
             return "<!DOCTYPE Root [<!ENTITY e \"" + t + "\">]><Root><a/></Root>"; },
         [](const TNativeXml& d) { return d.Root().FirstElement().Name(); }},
        {"element name", [](const std::string& t) { return "<Root><x" + t + " v=\"1\"/></Root>"; },
         [](const TNativeXml& d) { return d.Root().FirstElement().Name(); }},
        {"attribute name", [](const std::string& t) { return "<Root><a x" + t + "=\"1\"/></Root>"; },
         [](const TNativeXml& d) { return d.Root().FirstElement().AttributeName(0); }},
    };
    return places;
}

std::string Expected(const TPlace& place, const std::string& gbk)
{
    const std::string text = Gbk::ToUtf8(gbk);
    const std::string name = place.Name;
    if (name == "attribute value in single quotes")
        return text + "]]>";
    if (name == "text")
        return text + "]]>";
    if (name == "CDATA ending in brackets")
        return text + "]";
    if (name == "CDATA holding ]>")
        return text + "]>x";
    if (name == "element name" || name == "attribute name")
        return "x" + text;
    if (name == "comment" || name == "instruction" || name == "document type")
        return "a";
    return text;
}

TEST(NativeXmlGbkTest, EveryGbkCharacterReadsAndSavesAsItsUtf8AndGbkForm)
{
    const TGbkCharacters& chars = GbkCharacters();
    ASSERT_GT(chars.Safe.size(), 40000u);
    ASSERT_GT(chars.Unsafe.size(), 500u);
    for (const TPlace& place : Places()) {
        // All characters that need no care at once: read from the bytes as they are.
        const std::string safe = place.Make(chars.Safe);
        TNativeXml doc;
        ASSERT_TRUE(doc.LoadFromBytes(safe)) << place.Name;
        EXPECT_TRUE(doc.HoldsGbk()) << place.Name;
        EXPECT_EQ(place.Read(doc), Expected(place, chars.Safe)) << place.Name;
        TNativeXml again;
        ASSERT_TRUE(again.LoadFromBytes(doc.SaveToBytes())) << place.Name;
        EXPECT_EQ(again.SaveToBytes(), doc.SaveToBytes()) << place.Name;
        EXPECT_EQ(place.Read(again), Expected(place, chars.Safe)) << place.Name;

        // Each of the others alone, and after a character that leaves the run even or odd.
        for (const std::string& ch : chars.Unsafe) {
            for (const std::string& text : {ch, "\xB0\xA1" + ch, "a" + ch}) {
                TNativeXml one;
                ASSERT_TRUE(one.LoadFromBytes(place.Make(text))) << place.Name << " " << Gbk::ToUtf8(text);
                ASSERT_EQ(place.Read(one), Expected(place, text)) << place.Name << " " << Gbk::ToUtf8(text);
                TNativeXml saved;
                ASSERT_TRUE(saved.LoadFromBytes(one.SaveToBytes())) << place.Name;
                ASSERT_EQ(place.Read(saved), Expected(place, text)) << place.Name;
            }
        }
    }
}

TEST(NativeXmlGbkTest, AnUnchangedDocumentIsWrittenBackByteForByte)
{
    // What the document model writes, it reads and writes again unchanged; the GBK bytes pass
    // through untouched, unsafe characters included.
    const TGbkCharacters& chars = GbkCharacters();
    std::string unsafe;
    for (std::size_t i = 0; i < chars.Unsafe.size(); i += 7)
        unsafe += chars.Unsafe[i];
    for (const std::string& text : {chars.Safe, unsafe}) {
        TNativeXml doc;
        TXmlNode root = doc.NewRoot("Root");
        root.AddElement("Item").WriteAttributeString("Desc", Gbk::ToUtf8(text));
        root.AddElement("名").WriteAttributeString("Code", "m2001");
        const std::string file = doc.SaveToBytes();
        EXPECT_NE(file.find(text), std::string::npos);
        TNativeXml loaded;
        ASSERT_TRUE(loaded.LoadFromBytes(file));
        EXPECT_EQ(loaded.SaveToBytes(), file);
        EXPECT_EQ(loaded.Root().FindElement("名").ReadAttributeString("Code"), "m2001");
    }
}

TEST(NativeXmlGbkTest, ReferencesToNonAsciiCharactersReadAsTheCharacter)
{
    TNativeXml doc;
    ASSERT_TRUE(doc.LoadFromBytes(Gbk::FromUtf8("<a t=\"&#x4E2D;&#25991;&#65;参\">&#20013;</a>")));
    EXPECT_EQ(doc.Root().ReadAttributeString("t"), "中文A参");
    EXPECT_EQ(doc.Root().Text(), "中");
    EXPECT_NE(doc.SaveToBytes().find(Gbk::FromUtf8("中文A参")), std::string::npos);

    // ASCII references leave the bytes as they are.
    TNativeXml plain;
    ASSERT_TRUE(plain.LoadFromBytes(Gbk::FromUtf8("<a t=\"&#65;&#10;&amp;参\"/>")));
    EXPECT_TRUE(plain.HoldsGbk());
    EXPECT_EQ(plain.Root().ReadAttributeString("t"), "A\n&参");
}

TEST(NativeXmlGbkTest, NamesOfGbkCharactersAreFoundAndWritten)
{
    TNativeXml doc;
    // 丂 ends in '@', which no name may hold: such a document is read converted.
    ASSERT_TRUE(doc.LoadFromBytes(Gbk::FromUtf8("<根><子 名=\"值\"/><丂 x=\"1\"/><Ab/></根>")));
    TXmlNode root = doc.Root();
    EXPECT_EQ(root.Name(), "根");
    EXPECT_EQ(root.FindElement("子").ReadAttributeString("名"), "值");
    EXPECT_TRUE(root.FindElement("子").HasAttribute("名"));
    EXPECT_EQ(root.FindElement("丂").ReadAttributeString("x"), "1");
    EXPECT_EQ(root.FindElement("aB").Name(), "Ab");

    // In a tree of GBK bytes a letter after a lead byte is no letter: "乤" (81 61) is not "丄" (81 41).
    TNativeXml gbk;
    ASSERT_TRUE(gbk.LoadFromBytes(std::string("<r><\x81\x61/><\x81\x41/></r>")));
    ASSERT_TRUE(gbk.HoldsGbk());
    EXPECT_EQ(gbk.Root().FindElement(Gbk::ToUtf8("\x81\x41")).Name(), Gbk::ToUtf8("\x81\x41"));
    EXPECT_FALSE(gbk.Root().FindElement("\x81"));

    root.FindElement("子").SetName("孙");
    root.AddElement("新").WriteAttributeString("键", "值");
    TNativeXml again;
    ASSERT_TRUE(again.LoadFromBytes(doc.SaveToBytes()));
    EXPECT_TRUE(again.Root().FindElement("孙"));
    EXPECT_EQ(again.Root().FindElement("新").ReadAttributeString("键"), "值");
}

TEST(NativeXmlGbkTest, StrayBytesKeepTheMarkupAroundThem)
{
    // A lead byte without its trail byte, and bytes no GBK character starts with.
    const std::string file = "<Root><a v=\"x\x81\"/><b v=\"\x80\xFF\"/>\x81</Root>";
    TNativeXml doc;
    ASSERT_TRUE(doc.LoadFromBytes(file));
    EXPECT_EQ(doc.Root().ElementCount(), 2);
    EXPECT_EQ(doc.Root().FindElement("a").ReadAttributeString("v").substr(0, 1), "x");
    TNativeXml again;
    ASSERT_TRUE(again.LoadFromBytes(doc.SaveToBytes()));
    EXPECT_EQ(again.SaveToBytes(), doc.SaveToBytes());
}

TEST(NativeXmlAttributesTest, ReadInOnePassAsReadOneByOne)
{
    TNativeXml doc;
    ASSERT_TRUE(doc.LoadFromBytes(Gbk::FromUtf8(
        "<Root><a Desc=\"说明\" Code=\"c1\" Empty=\"\" Code=\"second\" Other=\"o\" 名=\"值\"/></Root>")));
    const TXmlNode a = doc.Root().FirstElement();
    struct Case {
        std::vector<std::string_view> Names;
    };
    const std::vector<Case> cases = {
        {{"Code", "Desc"}},
        {{"Desc", "Code", "Other"}},
        {{"Missing", "Code", "Empty", "名", "code"}},
        {{"Other"}},
        {{}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> values(c.Names.size(), "stale");
        a.ReadAttributes(c.Names, values);
        for (std::size_t i = 0; i < c.Names.size(); ++i)
            EXPECT_EQ(values[i], a.ReadAttributeString(c.Names[i])) << c.Names[i];
    }
    std::vector<std::string_view> names = {"Code"};
    std::vector<std::string> values = {"stale"};
    TXmlNode().ReadAttributes(names, values);
    EXPECT_EQ(values[0], "");
}

TEST(NativeXmlAttributesTest, FindElementsFindsEachAsFindElementDoes)
{
    TNativeXml doc;
    ASSERT_TRUE(doc.LoadFromBytes("<R><A><b/><C/></A><B/><c/></R>"));
    const std::vector<std::string_view> names = {"c", "B", "missing", "a", "C"};
    std::vector<TXmlNode> found(names.size());
    doc.Root().FindElements(names, found);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(found[i], doc.Root().FindElement(names[i])) << names[i];
    EXPECT_EQ(found[0].Parent().Name(), "A");
}

TEST(NativeXmlShareTest, ASharedTreeIsCopiedForTheDocumentThatUnsharesIt)
{
    TNativeXml first;
    ASSERT_TRUE(first.LoadFromBytes(Gbk::FromUtf8("<Root><a v=\"一\"><b/></a><!--c--><a v=\"二\"/></Root>")));
    first.SetLineBreak("\n");
    TNativeXml second;
    second.Share(first);
    EXPECT_TRUE(first.Shared());
    EXPECT_TRUE(second.Shared());
    EXPECT_EQ(second.LineBreak(), "\n");
    EXPECT_EQ(second.Root(), first.Root());

    TXmlNode root = second.Root();
    TXmlNode lastA = root.FirstElement().NextElement();
    TXmlNode b = root.FindElement("b");
    TXmlNode none;
    std::vector<TXmlNode*> handles = {&root, &lastA, &b, &none, nullptr};
    second.Unshare(handles);
    EXPECT_FALSE(second.Shared());
    EXPECT_FALSE(first.Shared());
    EXPECT_EQ(root, second.Root());
    EXPECT_NE(root, first.Root());
    EXPECT_EQ(lastA.ReadAttributeString("v"), "二");
    EXPECT_EQ(b.Parent(), second.Root().FirstElement());
    EXPECT_FALSE(none);

    // Changes go to the copy alone.
    lastA.WriteAttributeString("v", "三");
    b.SetName("c");
    EXPECT_EQ(first.Root().FirstElement().NextElement().ReadAttributeString("v"), "二");
    EXPECT_TRUE(first.Root().FindElement("b"));
    EXPECT_NE(first.SaveToBytes(), second.SaveToBytes());
    EXPECT_NE(second.SaveToBytes().find("<!--c-->"), std::string::npos);

    // Alone, a document keeps its tree.
    TXmlNode kept = second.Root();
    TXmlNode* keptHandle = &kept;
    second.Unshare(std::span<TXmlNode* const>(&keptHandle, 1));
    EXPECT_EQ(kept, second.Root());
}

} // namespace
