/*
 * Checks the container form of an XML file: the letters XML, a four-byte check value and a body
 * masked with a seven-character key. Masking, check value and packing are tested on bare strings;
 * TContainerXml is driven through load and save with intact, damaged and wrongly keyed bytes, to
 * see that it takes the plain or the container route and keeps to it when saving. Tests that write
 * files use a temporary folder and a fault hook shared by the whole process, which has to be
 * cleared before the next test.
 */
#include "Source/Units/uXMLContainer.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"

namespace {

namespace fs = std::filesystem;

// Held in GBK, as a file holds it, and laid out as the writer does it, with CRLF and two-space
// indents. Saved documents are compared with this text byte for byte, so another layout here
// breaks those tests.
const std::string SampleXml = Gbk::FromUtf8(
    "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
    "<Root>\r\n  <String>\r\n    <Entry Code=\"Values\">\r\n"
    "      <Item Code=\"v2027\" Desc=\"交易状态:%s 结算状态:%s\" />\r\n"
    "    </Entry>\r\n  </String>\r\n</Root>\r\n");

// Reads bytes 3 to 6 with the lowest first: 3D BE DB CA gives 0xCADBBE3D. Without the step through
// unsigned char, a byte such as BE would widen to 0xFFFFFFBE where char is signed. The file needs
// at least seven bytes.
std::uint32_t StoredCheckValue(const std::string& file)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(file[3])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(file[4])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(file[5])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(file[6])) << 24;
}

// FindElement is asked at the root although Item sits three levels below it, so this relies on a
// search through descendants. The text comes back as UTF-8.
std::string ValueOf(const TNativeXml& doc)
{
    return doc.Root().FindElement("Item").ReadAttributeString("Desc");
}

TEST(ContainerCheckValueTest, IsTheComplementOfTheStandardCrc32)
{
    struct Case {
        std::string Bytes;
        std::uint32_t Value;
    };
    // The complement flips each bit of the usual result: 0xCBF43926 becomes 0x340BC6D9. For empty
    // input the usual CRC is 0, hence 0xFFFFFFFF here.
    const std::vector<Case> cases = {
        {"abc", 0xCADBBE3Du},
        {"123456789", 0x340BC6D9u},  // standard CRC-32 0xCBF43926
        {"", 0xFFFFFFFFu},
        {std::string(1, '\0'), 0x2DFD1072u},  // standard 0xD202EF8D
        {"The quick brown fox jumps over the lazy dog", 0xBEB05CC6u},  // standard 0x414FA339
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainerCheckValue(c.Bytes), c.Value) << c.Bytes;
}

// The definition bit by bit, without tables.
std::uint32_t BitwiseCheckValue(const std::string& bytes)
{
    std::uint32_t reg = 0xFFFFFFFFu;
    for (char c : bytes) {
        reg ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    }
    // The standard CRC-32 inverts the register once more at this point. Leaving that out gives the
    // complement, and for empty input the untouched start value 0xFFFFFFFF.
    return reg;
}

TEST(ContainerCheckValueTest, AgreesWithTheBitwiseDefinitionAtEveryLength)
{
    // The fixed seed yields the same bytes in each run, so a failure can be repeated. Lengths 0 to
    // 69 cover each remainder modulo 4, 8, 16 and 32.
    std::mt19937 random(3);
    for (std::size_t size = 0; size < 70; ++size) {
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        EXPECT_EQ(ContainerCheckValue(bytes), BitwiseCheckValue(bytes)) << size;
        // Not only from the start of a buffer.
        if (size > 3) {
            EXPECT_EQ(ContainerCheckValue(std::string_view(bytes).substr(3)), BitwiseCheckValue(bytes.substr(3)));
        }
    }
}

TEST(ContainerScrambleTest, MasksEachByteWithTheKeyAndItsPosition)
{
    // byte i ^= key[(i + 1) mod 7] + i mod 7; zeros show the mask itself.
    std::string body(9, '\0');
    ScrambleContainerBody(body, "ABCDEFG");
    // Nine bytes pass the end of the key: byte 6 takes key[0], 'A' + 6 = 'G', and byte 7 starts
    // over with key[1] + 0 = 'B'.
    const std::string mask = {'B', 'C' + 1, 'D' + 2, 'E' + 3, 'F' + 4, 'G' + 5, 'A' + 6, 'B', 'C' + 1};
    EXPECT_EQ(body, mask);

    EXPECT_THROW(ScrambleContainerBody(body, "short"), EInvalidArgument);
}

TEST(ContainerScrambleTest, IsItsOwnInverseOverArbitraryBytes)
{
    std::mt19937 random(7);
    for (std::size_t size : {0u, 1u, 6u, 7u, 8u, 255u, 4097u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        std::string copy = bytes;
        ScrambleContainerBody(copy, "k3y~!@#");
        // Empty input has nothing to mask. Even a single byte is certain to change, because its
        // mask is key[1] + 0, the character 3, which is not zero.
        if (size > 0) {
            EXPECT_NE(copy, bytes);
        }
        ScrambleContainerBody(copy, "k3y~!@#");
        EXPECT_EQ(copy, bytes);
    }
}

TEST(ContainerLayoutTest, HeaderCheckValueAndScrambledBody)
{
    const std::string file = PackContainer(SampleXml, "ABCDEFG");
    ASSERT_EQ(file.size(), SampleXml.size() + ContainerHeaderSize);
    EXPECT_EQ(file.substr(0, 3), "XML");
    const std::string body = file.substr(ContainerHeaderSize);
    // The check value covers the body as stored, scrambled.
    EXPECT_EQ(StoredCheckValue(file), ContainerCheckValue(body));
    std::string plain = body;
    ScrambleContainerBody(plain, "ABCDEFG");
    EXPECT_EQ(plain, SampleXml);

    // Another key changes both the body and the check value.
    const std::string other = PackContainer(SampleXml, "GFEDCBA");
    EXPECT_NE(other.substr(ContainerHeaderSize), body);
    EXPECT_NE(StoredCheckValue(other), StoredCheckValue(file));
}

TEST(ContainerLayoutTest, OnlyLongerThanTheHeaderAndStartingWithXmlIsAContainer)
{
    struct Case {
        std::string Bytes;
        bool Container;
    };
    // XML1234 is exactly the seven-byte header with no body; one more byte makes it a container.
    // The digits are no matching check value, so IsContainer goes by length and prefix.
    const std::vector<Case> cases = {
        {"", false},           {"XML", false},      {"XML1234", false}, {"XML12345", true},
        {"xml12345", false},   {"XmL12345", false}, {"<?xml version", false},
        {" XML12345", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsContainer(c.Bytes), c.Container) << c.Bytes;
}

TEST(ContainerRoundTripTest, ArbitraryBytesComeBackUnchanged)
{
    std::mt19937 random(11);
    for (std::size_t size : {1u, 2u, 7u, 8u, 1000u, 65536u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        EXPECT_EQ(UnpackContainer(PackContainer(bytes, "Zz9.,;Q"), "Zz9.,;Q"), bytes) << size;
    }
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(UnpackContainer(PackContainer(all)), all);
}

TEST(ContainerRoundTripTest, AOneByteBodyIsValid)
{
    const std::string file = PackContainer("<", "ABCDEFG");
    ASSERT_EQ(file.size(), 8u);
    EXPECT_EQ(UnpackContainer(file, "ABCDEFG"), "<");
}

TEST(ContainerDamageTest, EveryFlippedBodyOrCheckByteIsBadData)
{
    const std::string file = PackContainer(SampleXml);
    // Starts behind the letters XML. A flip there would make the data plain XML to the loader and
    // lead to a parse error instead of this one.
    for (std::size_t i = 3; i < file.size(); ++i) {
        std::string damaged = file;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
        TContainerXml doc;
        try {
            doc.LoadFromData(damaged);
            ADD_FAILURE() << "byte " << i << " accepted";
        } catch (const EDataFileError& e) {
            EXPECT_EQ(e.Message(), "Bad Data File!");
        }
        EXPECT_FALSE(doc.Root()) << i;
        EXPECT_FALSE(doc.FromContainer()) << i;
    }
}

TEST(ContainerDamageTest, EveryTruncationFailsCleanly)
{
    const std::string file = PackContainer(SampleXml);
    for (std::size_t n = 0; n < file.size(); ++n) {
        TContainerXml doc;
        const std::string cut = file.substr(0, n);
        if (n > ContainerHeaderSize) {
            EXPECT_THROW(doc.LoadFromData(cut), EDataFileError) << n;
        } else {
            // Too short for a container: read as plain XML, which it is not.
            EXPECT_THROW(doc.LoadFromData(cut), EXmlParseError) << n;
        }
    }
}

TEST(ContainerDamageTest, AWrongKeyFailsInTheParserNotSilently)
{
    // The check value is taken over the masked body, so it fits whichever key is used to read. A
    // wrong key is therefore noticed only when the parser meets the garbled text.
    const std::string file = PackContainer(SampleXml, "Wr0ngKy");
    ASSERT_NE(ContainerKey(), "Wr0ngKy");
    TContainerXml doc;
    EXPECT_THROW(doc.LoadFromData(file), EXmlParseError);
    EXPECT_FALSE(doc.Root());
    doc.LoadFromData(file, "Wr0ngKy");
    EXPECT_EQ(ValueOf(doc), "交易状态:%s 结算状态:%s");
}

TEST(ContainerDamageTest, ParseErrorsNameTheOffsetInTheFile)
{
    const std::string broken = "<Root><a></Root>";
    TContainerXml plain;
    TContainerXml packed;
    std::size_t plainOffset = 0;
    try {
        plain.LoadFromData(broken);
    } catch (const EXmlParseError& e) {
        plainOffset = e.Offset();
    }
    try {
        packed.LoadFromData(PackContainer(broken));
        ADD_FAILURE();
    } catch (const EXmlParseError& e) {
        // The parser works on the unpacked body, while the reported offset counts from the start
        // of the file, seven bytes further on.
        EXPECT_EQ(e.Offset(), plainOffset + ContainerHeaderSize);
    }
}

TEST(ContainerDocumentTest, ASevenByteXmlFileIsPlainAndFailsToParse)
{
    TContainerXml doc;
    EXPECT_THROW(doc.LoadFromData("XML\x01\x02\x03\x04"), EXmlParseError);
}

TEST(ContainerDocumentTest, EachFormIsWrittenBackInTheFormItWasReadIn)
{
    TContainerXml fromPlain;
    fromPlain.LoadFromData(SampleXml);
    EXPECT_FALSE(fromPlain.FromContainer());
    EXPECT_EQ(fromPlain.SaveToData(), SampleXml);

    TContainerXml fromContainer;
    fromContainer.LoadFromData(PackContainer(SampleXml));
    EXPECT_TRUE(fromContainer.FromContainer());
    const std::string saved = fromContainer.SaveToData();
    ASSERT_TRUE(IsContainer(saved));
    EXPECT_EQ(UnpackContainer(saved), SampleXml);

    TContainerXml again;
    again.LoadFromData(saved);
    EXPECT_TRUE(again.FromContainer());
    EXPECT_EQ(ValueOf(again), ValueOf(fromPlain));

    // A later plain load says so; a failed one changes nothing.
    EXPECT_THROW(again.LoadFromData("<broken"), EXmlParseError);
    EXPECT_TRUE(again.FromContainer());
    again.LoadFromData(SampleXml);
    EXPECT_FALSE(again.FromContainer());
}

TEST(ContainerDocumentTest, AContainerKeepsTheKeyItWasReadWith)
{
    TContainerXml doc;
    doc.LoadFromData(PackContainer(SampleXml, "0therK1"), "0therK1");
    // SaveToData takes no key, so the one passed to LoadFromData has to be remembered with the
    // document.
    EXPECT_EQ(UnpackContainer(doc.SaveToData(), "0therK1"), SampleXml);
}

class ContainerFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "yj-container-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X in place, so it needs the string's own
        // writable buffer. A failure here keeps the test body from running.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        FDir = pattern + "/";
    }
    void TearDown() override
    {
        // The hook belongs to the process: left set, it would make saves in later tests fail.
        SetReplaceFaultHook(nullptr);
        std::error_code ec;
        fs::remove_all(FDir, ec);
    }
    std::string FDir;
};

TEST_F(ContainerFileTest, AFailedSaveLeavesTheOldFile)
{
    const std::string path = FDir + "Quarlen.dat";
    const std::string old = PackContainer(SampleXml);
    WriteWholeFile(path, old);
    TContainerXml doc;
    doc.LoadFromFile(path);
    doc.Root().SetName("Changed");
    for (const char* step : {"write", "sync", "rename"}) {
        // The hook gets the name of a stage and makes it fail by returning true. It refers to
        // step, which lives for one round, so it has to be replaced or cleared before the next
        // save.
        SetReplaceFaultHook([&](std::string_view s) { return s == step; });
        EXPECT_THROW(doc.SaveToFile(path), EInOutError) << step;
        EXPECT_EQ(ReadWholeFile(path), old) << step;
    }
    SetReplaceFaultHook(nullptr);
    // One entry means that only Quarlen.dat is left: the failed saves leave no temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 1);

    doc.SaveToFile(path);
    TContainerXml again;
    again.LoadFromFile(path);
    EXPECT_TRUE(again.FromContainer());
    EXPECT_EQ(again.Root().Name(), "Changed");
}

TEST_F(ContainerFileTest, AMissingFileIsAnInputError)
{
    TContainerXml doc;
    EXPECT_THROW(doc.LoadFromFile(FDir + "none.dat"), EInOutError);
}

TEST(ContainerKeyTest, AValidEnvironmentKeyWinsOverTheCompiledOne)
{
    struct Case {
        const char* Environment;
        std::string Key;
    };
    // A key counts when it has exactly seven printable ASCII characters, blank and tilde included.
    // The tab and 0xE4 cases have the right length and fail on the character alone. The second
    // literal is split because the escape would otherwise swallow the hex digits e and f after it.
    const std::vector<Case> cases = {
        {nullptr, DefaultContainerKey}, {"", DefaultContainerKey},        {"abcdefg", "abcdefg"},
        {"a c~e!g", "a c~e!g"},         {"abcdef", DefaultContainerKey},  {"abcdefgh", DefaultContainerKey},
        {"abc\tefg", DefaultContainerKey}, {"abc\xE4" "efg", DefaultContainerKey},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveContainerKey(c.Environment), c.Key) << (c.Environment ? c.Environment : "(none)");
    EXPECT_TRUE(IsValidContainerKey(DefaultContainerKey));
    EXPECT_TRUE(IsValidContainerKey(ContainerKey()));
}

} // namespace

namespace {

TEST(ContainerGoldenTest, PackingTheSampleDictionaryGivesTheShippedBytes)
{
    // The sample container was written by an earlier build: the writer must not drift.
    const std::string dir = std::string(YJ_SOURCE_DIR) + "/Install/Common/Quarlen/";
    const std::string shipped = ReadWholeFile(dir + "Quarlen.dat");
    // PackContainer uses the key in force, so this holds only where that is the key the sample was
    // packed with.
    EXPECT_EQ(PackContainer(ReadWholeFile(dir + "Quarlen.xml")), shipped);

    TContainerXml doc;
    doc.LoadFromBuffer(std::string(shipped));
    EXPECT_TRUE(doc.FromContainer());
    EXPECT_EQ(doc.SaveToData(), shipped);
}

TEST(ContainerGoldenTest, ABufferLoadReadsAsADataLoad)
{
    const std::string packed = PackContainer(SampleXml);
    for (const std::string& file : {SampleXml, packed}) {
        TContainerXml fromData;
        TContainerXml fromBuffer;
        fromData.LoadFromData(file);
        fromBuffer.LoadFromBuffer(file);
        EXPECT_EQ(fromBuffer.FromContainer(), fromData.FromContainer());
        EXPECT_EQ(ValueOf(fromBuffer), ValueOf(fromData));
        EXPECT_EQ(fromBuffer.SaveToData(), fromData.SaveToData());
    }
    std::string damaged = packed;
    damaged.back() = static_cast<char>(damaged.back() ^ 1);
    TContainerXml doc;
    EXPECT_THROW(doc.LoadFromBuffer(damaged), EDataFileError);
    EXPECT_FALSE(doc.Root());
    try {
        doc.LoadFromBuffer(PackContainer("<Root><a></Root>"));
        ADD_FAILURE();
    } catch (const EXmlParseError& e) {
        EXPECT_GE(e.Offset(), ContainerHeaderSize);
    }
}

} // namespace
