/*
 * Checks how dictionary objects read their sections from an XML file, look up entries and items,
 * and write changes back. The fixture puts a GBK sample into a temporary folder and installs a
 * fatal handler that records its calls, since the default one ends the process. Tests load that
 * file through Create, query or change the object and compare with the disk, or first replace the
 * file with damaged or packed bytes. Later ones read a file once through TXMLSource and make
 * several objects from it, which must not see one another's changes. Handler, fault hook and
 * module path are process-wide and are reset after each test.
 */
#include "Source/Units/uXMLBase.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/StringList.h"
#include "Source/Units/uPaths.h"
#include "Source/Units/uXMLContainer.h"

namespace {

namespace fs = std::filesystem;

// Element names of entries and items vary on purpose: only the structure counts.
const char* const Dictionary = R"xml(<?xml version="1.0" encoding="GB2312"?>
<Dictionary>
  <!-- sample layouts -->
  <Dict>
    <Entry Code="BSFlag" Name="买卖"><Item Code="B" Desc="买入(字典)"/></Entry>
  </Dict>
  <Sections>
    <string>
      <Entry Code="Message" Name="消息" AllowEdit="True">
        <Item Code=" m2001 " Desc="参数保存成功"/>
        <I Code="m2002" Desc=" 已还原 "/>
        <I Code="M2002" Desc="后者"/>
        <I Code="m2003" Desc=""/>
      </Entry>
      <Group Code="BSFlag"><Item Code="B" Desc="买入"/><Item Code="S" Desc=" 卖出 "/></Group>
      <Entry Code="Empty"/>
      <Entry Code=" Spaced" ><Item Code="x" Desc="y"/></Entry>
      <Entry Code="Numbers">
        <Item Code="int" Desc="12"/><Item Code="bad" Desc="12x"/>
        <Item Code="yes" Desc="True"/><Item Code="one" Desc="1"/><Item Code="zero" Desc="0"/>
        <Item Code="word" Desc="yes"/>
      </Entry>
    </string>
  </Sections>
  <String><Entry Code="Message"><Item Code="m2001" Desc="第二个"/></Entry></String>
  <GRID>
    <Grid Code="YJQueryOrderGrid" Name="委托查询">
      <Field AEntityID="ent" TableName="orders" FieldName="ordno" FieldDesc="委托号 no" DataField="ordno"
             Visible="true" SysVisible="1" ColIndex="1" ColWidth="120" FieldType="6" FieldSize="12"
             Alignment="1" CalcType="3" DisplayFormat="0.00" DictCode="BSFlag" ColFont="宋体,9,B,0,clBlack,GB2312_CHARSET"
             ColKind="4" ColButtonBMP="check.bmp" ColFilter="TRUE" ColColor="clWindow"/>
      <Column FieldName="price"/>
    </Grid>
    <Grid Code="Second"><F FieldName="a"/></Grid>
  </GRID>
  <Protocol>
    <Entry Code="5152"><Field EntityID="ord" FieldName="price" FieldDesc="价格 p" Usable="true" Need="0"
      ColIndex="3" FieldType="1" FieldSize="10" Unit="元" Expressions="x*100"/><Field FieldType="2"/></Entry>
  </Protocol>
  <FunctionCode>
    <Entry Code="Q"><Code FunctionCode="q5424" FunctionAlias="ware" FunctionName="商品参数" ProtocolID="p1"
      FormID="frmware" FormCaption="  商品  " GridID="grid" Comm1="a" Comm2="b" Comm3="c"/></Entry>
  </FunctionCode>
</Dictionary>
)xml";

// The sample ends its lines with LF, so a file written back with CRLF differs from it even when
// nothing was changed.
std::string GbkDictionary()
{
    return Gbk::FromUtf8(Dictionary);
}

class XMLDictTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "yj-dict-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        FDir = pattern + "/";
        FFile = FDir + "Quarlen.dat";
        WriteWholeFile(FFile, GbkDictionary());
        // Recording instead of ending the process lets a test count the calls. The handler
        // returns, after which the load throws EDictionaryError to the caller. It holds this, so
        // TearDown has to remove it before the fixture is destroyed.
        SetFatalDictionaryHandler([this](const std::string& message, const std::string& fileName,
                                         const std::string& cause) {
            FFatal.push_back({message, fileName, cause});
        });
    }
    void TearDown() override
    {
        // Null brings back the default handler, which ends the process. The three settings outlive
        // a test, so each is put back here; a path or hook left over would change what the next
        // test loads or saves.
        SetFatalDictionaryHandler(nullptr);
        SetReplaceFaultHook(nullptr);
        SetPathsModuleFile("");
        std::error_code ec;
        fs::remove_all(FDir, ec);
    }

    struct Fatal {
        std::string Message;
        std::string FileName;
        std::string Cause;
    };

    std::string FDir;
    std::string FFile;
    std::vector<Fatal> FFatal;
};

std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

TEST_F(XMLDictTest, TheRootIsRenamedAndASavedCopySaysSo)
{
    // Loading renames the root in memory: the sample's Dictionary becomes Root. SaveAs writes that
    // document elsewhere and leaves both FileName and the loaded file as they were.
    auto dict = TStringXML::Create(FFile);
    EXPECT_EQ(dict->Root().Name(), "Root");
    EXPECT_EQ(dict->FileName(), FFile);
    dict->SaveAs(FDir + "copy.dat");
    EXPECT_EQ(dict->FileName(), FFile);
    const std::string saved = ReadWholeFile(FDir + "copy.dat");
    EXPECT_NE(saved.find("\r\n<Root>\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("<Dictionary>"), std::string::npos);
    EXPECT_NE(saved.find("<!-- sample layouts -->"), std::string::npos);
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // the declaration.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>", 0), 0u);
    EXPECT_EQ(ReadWholeFile(FFile), GbkDictionary());
}

TEST_F(XMLDictTest, TheFirstSectionInDocumentOrderIsUsedAtAnyDepth)
{
    // Two sections fit the name once case is ignored: the lower-case one nested in Sections and a
    // later String directly under the root. Document order decides, not depth, so m2001 gives the
    // text of the nested one.
    auto dict = TStringXML::Create(FFile);
    EXPECT_EQ(dict->Section().Name(), "string");
    EXPECT_EQ(dict->GetString("Message", "m2001", "?"), "参数保存成功");
}

TEST_F(XMLDictTest, DictEntriesComeFirstAndWinOverStringEntries)
{
    auto strings = TStringXML::Create(FFile);
    // One entry from Dict plus five from the string section. BSFlag occurs in both and is kept
    // twice, with the Dict one in front, which is why a search that stops at the first match finds
    // it.
    ASSERT_EQ(strings->Entries().size(), 6u);
    EXPECT_EQ(strings->Entries()[0]->Code, "BSFlag");
    EXPECT_EQ(strings->GetString("BSFlag", "B", "?"), "买入(字典)");
    // The Dict entry wins as a whole: its String namesake is not searched.
    EXPECT_EQ(strings->GetString("BSFlag", "S", "?"), "?");

    auto dict = TDictXML::Create(FFile);
    ASSERT_EQ(dict->Entries().size(), 1u);
    EXPECT_EQ(dict->Section().Name(), "Dict");
}

TEST_F(XMLDictTest, ReadStringMatchesTrimmedItemCodesAndTakesTheLastMatch)
{
    auto dict = TStringXML::Create(FFile);
    struct Case {
        const char* Entry;
        const char* Item;
        std::string Expected;
    };
    // The table shows which side is trimmed. Item codes are trimmed when stored, the asked code is
    // not, so " m2001" matches nothing although the file spells it with that blank. Entry codes
    // are left alone on both sides. A blank entry name finds nothing, and an empty description is
    // still a hit and no reason for the default.
    const std::vector<Case> cases = {
        {"Message", "m2001", "参数保存成功"},   // stored " m2001 " is trimmed
        {"message", "M2001", "参数保存成功"},   // both codes ignore case
        {"Message", " m2001", "default"},       // the asked code is not trimmed
        {"Message", "m2002", "后者"},           // the later item wins
        {"Message", "m2003", ""},               // an empty description is the text
        {"Message", "m9999", "default"},
        {"Missing", "m2001", "default"},
        {"", "m2001", "default"},
        {"  ", "m2001", "default"},
        {"Spaced", "x", "default"},             // the entry code is matched as stored
        {" Spaced", "x", "y"},
        {"Empty", "x", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dict->ReadString(c.Entry, c.Item, "default"), c.Expected) << c.Entry << "/" << c.Item;

    const TDictInfo* entry = nullptr;
    EXPECT_TRUE(dict->FindEntry("MESSAGE", entry));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "消息");
    EXPECT_TRUE(entry->AllowEdit);
    // Counts m2002 and M2002 separately, though a lookup can reach only the later one.
    EXPECT_EQ(entry->ItemCount, 4);
    // A failed search also clears the pointer, so a caller can't go on with the entry found
    // before.
    EXPECT_FALSE(dict->FindEntry(" ", entry));
    EXPECT_EQ(entry, nullptr);
    EXPECT_TRUE(dict->EntryExists("empty"));
    EXPECT_FALSE(dict->EntryExists("Spaced"));
}

TEST_F(XMLDictTest, NumbersAndBooleansFallBackToTheirDefault)
{
    auto dict = TStringXML::Create(FFile);
    EXPECT_EQ(dict->ReadInteger("Numbers", "int", 5), 12);
    EXPECT_EQ(dict->ReadInteger("Numbers", "bad", 5), 5);
    EXPECT_EQ(dict->ReadInteger("Numbers", "missing", 5), 5);
    EXPECT_EQ(dict->ReadInteger("Missing", "int", -3), -3);
    EXPECT_TRUE(dict->ReadBool("Numbers", "yes", false));
    EXPECT_TRUE(dict->ReadBool("Numbers", "one", false));
    EXPECT_TRUE(dict->ReadBool("Numbers", "int", false));
    EXPECT_FALSE(dict->ReadBool("Numbers", "zero", true));
    // The text yes is neither True nor a number. Asking with both defaults shows that the default
    // comes back, not a fixed value.
    EXPECT_TRUE(dict->ReadBool("Numbers", "word", true));
    EXPECT_FALSE(dict->ReadBool("Numbers", "word", false));
    EXPECT_TRUE(dict->ReadBool("Numbers", "missing", true));

    // Writes are accepted and change nothing.
    dict->WriteString("Numbers", "int", "99");
    dict->WriteInteger("Numbers", "int", 99);
    dict->WriteBool("Numbers", "zero", true);
    EXPECT_EQ(dict->ReadInteger("Numbers", "int", 5), 12);
    EXPECT_FALSE(dict->ReadBool("Numbers", "zero", true));
}

TEST_F(XMLDictTest, ListsAreFilledWithTrimmedCodesAndDescriptions)
{
    auto dict = TStringXML::Create(FFile);
    TStringList codes;
    TStringList descs;
    codes.Add("old");
    // With one of the two lists missing the call does nothing, not even clear the other, so the
    // old line stays.
    dict->GetItems("Message", &codes, nullptr);
    EXPECT_EQ(Lines(codes), (std::vector<std::string>{"old"}));

    dict->GetItems("Message", &codes, &descs);
    // Filling replaces the old content. Both spellings of m2002 are listed, since the lists keep
    // items that a lookup would pass over.
    EXPECT_EQ(Lines(codes), (std::vector<std::string>{"m2001", "m2002", "M2002", "m2003"}));
    EXPECT_EQ(Lines(descs), (std::vector<std::string>{"参数保存成功", "已还原", "后者", ""}));

    dict->GetItems("Empty", &codes, &descs);
    EXPECT_EQ(codes.Count(), 0);
    EXPECT_EQ(descs.Count(), 0);

    TStringList list;
    dict->GetDescs("Message", &list);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(1), "已还原");
    dict->GetNameValues("Message", &list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"m2001=参数保存成功", "m2002=已还原", "M2002=后者", "m2003="}));
    dict->GetNameValues("Missing", &list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(XMLDictTest, GridColumnsFollowTheirRecordRules)
{
    auto grid = TGridXML::Create(FFile);
    TGridInfo* entry = nullptr;
    ASSERT_TRUE(grid->FindGrid("yjqueryordergrid", entry));
    EXPECT_EQ(entry->Name, "委托查询");
    ASSERT_EQ(entry->ItemCount, 2);
    ASSERT_EQ(entry->Items.size(), 2u);

    const TGridItem& c = entry->Items[0];
    // Names, and the description with them, are turned to upper case, while DictCode, the font
    // text and the bitmap name keep theirs.
    EXPECT_EQ(c.AEntityID, "ENT");
    EXPECT_EQ(c.TableName, "ORDERS");
    EXPECT_EQ(c.FieldName, "ORDNO");
    EXPECT_EQ(c.FieldDesc, "委托号 NO");
    EXPECT_EQ(c.DataField, "ORDNO");
    EXPECT_TRUE(c.Visible);
    EXPECT_TRUE(c.SysVisible);
    EXPECT_EQ(c.ColIndex, 1);
    EXPECT_EQ(c.ColWidth, 120);
    EXPECT_EQ(c.FieldType, TXMLFieldType::Time);
    EXPECT_EQ(c.FieldSize, 12);
    EXPECT_EQ(c.Alignment, 1);
    EXPECT_EQ(c.CalcType, 3);
    EXPECT_EQ(c.DisplayFormat, "0.00");
    EXPECT_EQ(c.DictCode, "BSFlag");
    EXPECT_EQ(c.ColFont, "宋体,9,B,0,clBlack,GB2312_CHARSET");
    EXPECT_EQ(c.ColKind, 4);
    EXPECT_EQ(c.ColButtonBMP, "check.bmp");
    EXPECT_TRUE(c.ColFilter);
    EXPECT_EQ(c.ColColor, "clWindow");

    // Everything absent reads as its default.
    const TGridItem& d = entry->Items[1];
    EXPECT_EQ(d.FieldName, "PRICE");
    EXPECT_FALSE(d.Visible);
    EXPECT_FALSE(d.SysVisible);
    EXPECT_EQ(d.ColIndex, 0);
    // Not zero like the other numbers: a column without a width is 80 wide, and one without a size
    // or alignment takes 30 and 2.
    EXPECT_EQ(d.ColWidth, 80);
    EXPECT_EQ(d.FieldType, TXMLFieldType::String);
    EXPECT_EQ(d.FieldSize, 30);
    EXPECT_EQ(d.Alignment, 2);
    EXPECT_EQ(d.CalcType, 0);
    EXPECT_EQ(d.ColKind, 0);
    EXPECT_FALSE(d.ColFilter);
}

// One column whose attribute is set to each value of a table.
std::unique_ptr<TGridXML> GridWith(const std::string& attribute, const std::string& value)
{
    // The value goes into the attribute unescaped, so it must hold no quote, ampersand or
    // less-than sign. The file name passed along is only a label here; the data comes from the
    // string.
    const std::string xml = "<R><Grid><G Code=\"g\"><F " + attribute + "=\"" + value + "\"/></G></Grid></R>";
    return TXMLBase::CreateFromData<TGridXML>(Gbk::FromUtf8(xml), "grid.dat");
}

TEST_F(XMLDictTest, ItemBooleansAreTrueOnlyForTrueOrOne)
{
    struct Case {
        const char* Text;
        bool Value;
    };
    // Item flags follow a stricter rule than ReadBool: only True in any case or exactly 1 counts.
    // 2 is false here though a nonzero number, and " true" fails because the text is not trimmed.
    const std::vector<Case> cases = {{"True", true},  {"TRUE", true},  {"tRuE", true},  {"1", true},
                                     {"yes", false},  {"0", false},    {"", false},     {" true", false},
                                     {"2", false},    {"False", false}};
    for (const Case& c : cases) {
        auto grid = GridWith("Visible", c.Text);
        EXPECT_EQ(grid->Entries()[0]->Items[0].Visible, c.Value) << c.Text;
    }
    auto grid = TXMLBase::CreateFromData<TGridXML>("<R><Grid><G><F/></G></Grid></R>", "g.dat");
    EXPECT_FALSE(grid->Entries()[0]->Items[0].Visible);
}

TEST_F(XMLDictTest, FieldTypeNumbersSelectTheirTypeAndOthersAString)
{
    struct Case {
        const char* Text;
        TXMLFieldType Type;
    };
    // Numbers outside 0 to 9 and text that is no number fall back to String. The sign $ before the
    // digits is accepted, so $5 selects type 5, Date.
    const std::vector<Case> cases = {
        {"0", TXMLFieldType::String},   {"1", TXMLFieldType::Integer},  {"2", TXMLFieldType::Float},
        {"3", TXMLFieldType::Currency}, {"4", TXMLFieldType::Boolean},  {"5", TXMLFieldType::Date},
        {"6", TXMLFieldType::Time},     {"7", TXMLFieldType::DateTime}, {"8", TXMLFieldType::Memo},
        {"9", TXMLFieldType::Graphic},  {"12", TXMLFieldType::String},  {"-1", TXMLFieldType::String},
        {"abc", TXMLFieldType::String}, {"$5", TXMLFieldType::Date},
    };
    for (const Case& c : cases) {
        auto grid = GridWith("FieldType", c.Text);
        EXPECT_EQ(grid->Entries()[0]->Items[0].FieldType, c.Type) << c.Text;
    }
    // Saving writes the type as its number, so the two mappings have to undo each other for 0 to
    // 9, or a saved layout would come back with other types.
    for (int code = 0; code <= 9; ++code)
        EXPECT_EQ(CodeOfFieldType(FieldTypeOfCode(code)), code);
}

TEST_F(XMLDictTest, TextsAreCutToTheirWidthNeverInsideACharacter)
{
    const std::string ascii(120, 'd');
    EXPECT_EQ(GridWith("FieldDesc", ascii)->Entries()[0]->Items[0].FieldDesc, std::string(100, 'D'));

    // 60 Chinese characters are 120 GBK bytes: 50 of them fit 100 bytes.
    std::string chinese;
    for (int i = 0; i < 60; ++i)
        chinese += "委";
    std::string fifty;
    for (int i = 0; i < 50; ++i)
        fifty += "委";
    EXPECT_EQ(GridWith("FieldDesc", chinese)->Entries()[0]->Items[0].FieldDesc, fifty);

    // An odd width keeps whole characters only: "a" + 15 characters is 31 bytes for a 30 field.
    std::string odd = "a";
    for (int i = 0; i < 15; ++i)
        odd += "号";
    // Copied into a string of its own, because the grid made by GridWith ends with this statement.
    // The 14 characters that fit take 1 + 28 = 29 bytes; byte 30 would be the first half of the
    // next one.
    const std::string cut = GridWith("DictCode", odd)->Entries()[0]->Items[0].DictCode;
    EXPECT_EQ(Gbk::Length(cut), 29u);
    EXPECT_EQ(cut, odd.substr(0, 1 + 14 * 3));

    // Upper-casing touches ASCII letters only.
    EXPECT_EQ(GridWith("FieldName", "ab号cd")->Entries()[0]->Items[0].FieldName, "AB号CD");
}

TEST_F(XMLDictTest, AnAllowEditThatIsNoBooleanIsAConversionError)
{
    struct Case {
        const char* Text;
        bool Value;
    };
    // AllowEdit takes a number too, with a nonzero one as true, so 2.5 is accepted. An empty text
    // means false and raises nothing.
    for (const Case& c : std::vector<Case>{{"True", true}, {"false", false}, {"1", true}, {"0", false},
                                          {"2.5", true}, {"", false}}) {
        const std::string xml = std::string("<R><Dict><E Code=\"a\" AllowEdit=\"") + c.Text + "\"/></Dict></R>";
        EXPECT_EQ(TXMLBase::CreateFromData<TDictXML>(xml, "d.dat")->Entries()[0]->AllowEdit, c.Value) << c.Text;
    }
    EXPECT_THROW(TXMLBase::CreateFromData<TDictXML>("<R><Dict><E AllowEdit=\"yes\"/></Dict></R>", "d.dat"),
                 EConvertError);
    EXPECT_TRUE(FFatal.empty());
}

TEST_F(XMLDictTest, AMissingSectionIsAddedEmptyInMemoryOnly)
{
    const std::string xml = "<Other><Dict/></Other>";
    WriteWholeFile(FFile, xml);
    auto protocol = TProtocolManager::Create(FFile);
    EXPECT_TRUE(protocol->Entries().empty());
    EXPECT_EQ(protocol->Section().Name(), "Protocol");
    // The new section is put directly under the root, and only in the loaded document: opening a
    // dictionary leaves the file's bytes alone.
    EXPECT_EQ(protocol->Section().Parent(), protocol->Root());
    EXPECT_EQ(protocol->ClassName(), "TProtocolManager");
    EXPECT_EQ(ReadWholeFile(FFile), xml);

    auto strings = TStringXML::Create(FFile);
    EXPECT_EQ(strings->GetString("Message", "m2001", "m2001"), "m2001");
}

TEST_F(XMLDictTest, ProtocolAndFunctionCodeRecords)
{
    auto protocol = TProtocolManager::Create(FFile);
    ASSERT_EQ(protocol->Entries().size(), 1u);
    const TProtItem& p = protocol->Entries()[0]->Items[0];
    EXPECT_EQ(p.EntityID, "ORD");
    EXPECT_EQ(p.FieldName, "PRICE");
    EXPECT_EQ(p.FieldDesc, "价格 P");
    EXPECT_TRUE(p.Usable);
    EXPECT_FALSE(p.Need);
    EXPECT_EQ(p.ColIndex, 3);
    // FieldType 1 reads as Integer in grids and protocols alike. At 2 they part: a grid has Float
    // there, a protocol falls back to String, as the second item shows.
    EXPECT_EQ(p.FieldType, TXMLFieldType::Integer);
    EXPECT_EQ(p.FieldSize, 10);
    EXPECT_EQ(p.Unit, "元");
    EXPECT_EQ(p.Expressions, "x*100");
    // Only 1 selects a number in a protocol.
    EXPECT_EQ(protocol->Entries()[0]->Items[1].FieldType, TXMLFieldType::String);

    auto codes = TFunctionCodeXML::Create(FFile);
    ASSERT_EQ(codes->Entries().size(), 1u);
    const TFunctionCodeItem& f = codes->Entries()[0]->Items[0];
    EXPECT_EQ(f.FunctionCode, "Q5424");
    EXPECT_EQ(f.FunctionAlias, "WARE");
    EXPECT_EQ(f.FunctionName, "商品参数");
    EXPECT_EQ(f.ProtocolID, "P1");
    EXPECT_EQ(f.FormID, "FRMWARE");
    EXPECT_EQ(f.FormCaption, "商品");
    EXPECT_EQ(f.GridID, "GRID");
    EXPECT_EQ(f.Comm1 + f.Comm2 + f.Comm3, "abc");
}

TEST_F(XMLDictTest, ASavedLayoutIsReadBackWithItsChanges)
{
    auto grid = TGridXML::Create(FFile);
    TGridInfo* entry = nullptr;
    ASSERT_TRUE(grid->FindGrid("YJQueryOrderGrid", entry));
    // WriteColumns takes the list as the new layout, in the list's order: here the two columns
    // change places. The records are copies, so editing them does not touch the entry.
    std::vector<TGridItem> columns = {entry->Items[1], entry->Items[0]};
    columns[1].ColWidth = 200;
    columns[1].FieldDesc = "  委托号  ";
    grid->WriteColumns(*entry, columns);
    grid->Save();
    // Reads this one entry again from the document in memory. References into Items are taken only
    // after this, because the records are rebuilt.
    grid->ReloadColumns(entry);

    ASSERT_EQ(entry->ItemCount, 2);
    EXPECT_EQ(entry->Items[0].FieldName, "PRICE");
    const TGridItem& c = entry->Items[1];
    EXPECT_EQ(c.ColWidth, 200);
    EXPECT_EQ(c.FieldDesc, "委托号");
    EXPECT_EQ(c.FieldType, TXMLFieldType::Time);
    EXPECT_EQ(c.ColKind, 4);
    EXPECT_EQ(c.ColFont, "宋体,9,B,0,clBlack,GB2312_CHARSET");
    EXPECT_TRUE(c.ColFilter);
    EXPECT_EQ(c.CalcType, 3);

    // The file holds the new layout, with the type as its number, and the other grid as it was.
    const std::string saved = Gbk::ToUtf8(ReadWholeFile(FFile));
    EXPECT_NE(saved.find("FieldType=\"6\""), std::string::npos);
    EXPECT_NE(saved.find("ColWidth=\"200\""), std::string::npos);
    auto again = TGridXML::Create(FFile);
    ASSERT_TRUE(again->FindGrid("YJQueryOrderGrid", entry));
    EXPECT_EQ(entry->Items[1].ColWidth, 200);
    ASSERT_TRUE(again->FindGrid("Second", entry));
    EXPECT_EQ(entry->Items[0].FieldName, "A");

    // The whole section again, from the document as it is now.
    again->Section().FirstElement().RemoveElements();
    // Null asks for the whole section. The first grid element is still there without its columns,
    // so two entries remain, one of them with no items. The entry is looked up again instead of
    // reusing the old pointer.
    again->ReloadColumns(nullptr);
    ASSERT_TRUE(again->FindGrid("YJQueryOrderGrid", entry));
    EXPECT_EQ(entry->ItemCount, 0);
    EXPECT_EQ(again->Entries().size(), 2u);
}

TEST_F(XMLDictTest, AMissingFileRaisesItsName)
{
    const std::string missing = FDir + "none.dat";
    try {
        // A missing file raises an Exception with the path in front of the text. It is told apart
        // from damage, so the handler must not have been called either.
        TStringXML::Create(missing);
        ADD_FAILURE();
    } catch (const EDictionaryError&) {
        ADD_FAILURE() << "a missing file is not a damaged one";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), missing + "文件没有找到!");
    }
    EXPECT_TRUE(FFatal.empty());
}

TEST_F(XMLDictTest, ABlankNameIsDictDataBesideTheModuleFile)
{
    // The module file itself does not exist; only its folder matters, where DictData.dat is
    // expected for a name that is blank or empty.
    SetPathsModuleFile(FDir + "Quarlen.so");
    try {
        TStringXML::Create("  ");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), FDir + "DictData.dat文件没有找到!");
    }
    fs::copy_file(FFile, FDir + "DictData.dat");
    EXPECT_EQ(TStringXML::Create("")->FileName(), FDir + "DictData.dat");
}

TEST_F(XMLDictTest, DamagedFilesGoThroughTheFatalHandler)
{
    const std::string packed = PackContainer(GbkDictionary());
    std::string flipped = packed;
    flipped[100] = static_cast<char>(flipped[100] ^ 0x20);
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Cause;
    };
    // A case without a Cause is one the parser rejects, so its text has to name an offset. The
    // wrong key belongs there: the check value fits the masked bytes and only the unpacked text is
    // garbled. The two cases with Bad Data File! stop at the check value, before parsing.
    const std::vector<Case> cases = {
        {"garbled XML", "<Root><a></Root>", ""},
        {"empty file", "", ""},
        {"flipped container byte", flipped, "Bad Data File!"},
        {"truncated container", packed.substr(0, packed.size() / 2), "Bad Data File!"},
        {"wrong key", PackContainer(GbkDictionary(), "Wr0ngKy"), ""},
    };
    for (const Case& c : cases) {
        FFatal.clear();
        WriteWholeFile(FFile, c.Bytes);
        EXPECT_THROW(TStringXML::Create(FFile), EDictionaryError) << c.Name;
        ASSERT_EQ(FFatal.size(), 1u) << c.Name;
        EXPECT_EQ(FFatal[0].Message, "配置文件[" + FFile + "]已损坏,系统无法正常启动!") << c.Name;
        EXPECT_EQ(FFatal[0].FileName, FFile) << c.Name;
        if (!c.Cause.empty()) {
            EXPECT_EQ(FFatal[0].Cause, c.Cause) << c.Name;
        } else {
            EXPECT_NE(FFatal[0].Cause.find("at offset"), std::string::npos) << c.Name;
        }
    }
}

TEST_F(XMLDictTest, TheDefaultHandlerEndsTheProcessAsAFailure)
{
    SetFatalDictionaryHandler(nullptr);
    WriteWholeFile(FFile, "<Root><a></Root>");
    // In this style the test program is started again for the child, which runs SetUp anew and
    // gets another folder. The pattern therefore begins at the bare file name and leaves the path
    // open.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TStringXML::Create(FFile), ::testing::ExitedWithCode(1), "Quarlen.dat: .* at offset [0-9]+");
}

TEST_F(XMLDictTest, AnUnreadableFileIsDamagedToo)
{
    fs::create_directories(FDir + "folder.dat");
    // A folder is no file: missing.
    EXPECT_THROW(TStringXML::Create(FDir + "folder.dat"), Exception);
    EXPECT_TRUE(FFatal.empty());
    // Root can read a file whatever its permissions, so the check is left out there. TearDown can
    // still delete the file, because that needs rights on the folder and not on the file.
    if (::geteuid() != 0) {
        fs::permissions(FFile, fs::perms::none);
        EXPECT_THROW(TStringXML::Create(FFile), EDictionaryError);
        EXPECT_EQ(FFatal.size(), 1u);
    }
}

TEST_F(XMLDictTest, PlainAndScrambledFilesReadAlikeAndKeepTheirForm)
{
    const std::string scrambled = FDir + "scrambled.dat";
    WriteWholeFile(scrambled, PackContainer(GbkDictionary()));
    auto plain = TStringXML::Create(FFile);
    auto packed = TStringXML::Create(scrambled);
    EXPECT_FALSE(plain->Document().FromContainer());
    EXPECT_TRUE(packed->Document().FromContainer());
    EXPECT_EQ(packed->GetString("Message", "m2001", ""), plain->GetString("Message", "m2001", ""));
    EXPECT_EQ(packed->Entries().size(), plain->Entries().size());

    plain->Save();
    packed->Save();
    EXPECT_FALSE(IsContainer(ReadWholeFile(FFile)));
    EXPECT_TRUE(IsContainer(ReadWholeFile(scrambled)));
    // Both were written by the same document writer, so apart from header and mask the bytes must
    // agree.
    EXPECT_EQ(UnpackContainer(ReadWholeFile(scrambled)), ReadWholeFile(FFile));
}

TEST_F(XMLDictTest, AnInterruptedSaveLeavesTheOldFileLoadable)
{
    const std::string old = ReadWholeFile(FFile);
    auto grid = TGridXML::Create(FFile);
    // Empties the grid section in memory only, so a save that got through would show in the file.
    grid->Section().RemoveElements();
    for (const char* step : {"write", "sync", "rename"}) {
        SetReplaceFaultHook([&](std::string_view s) { return s == step; });
        EXPECT_THROW(grid->Save(), EInOutError) << step;
        EXPECT_EQ(ReadWholeFile(FFile), old) << step;
    }
    SetReplaceFaultHook(nullptr);
    TGridInfo* entry = nullptr;
    // The dictionary made here ends with the statement, so only the result may be used and not the
    // entry it points to.
    EXPECT_TRUE(TGridXML::Create(FFile)->FindGrid("Second", entry));
    EXPECT_TRUE(FFatal.empty());
}

TEST_F(XMLDictTest, ThePerUserDictionaryWinsOverTheCommonOne)
{
    SetPathsModuleFile(FDir + "module/Quarlen.so");
    fs::create_directories(FDir + "module");
    TPathFiles paths;
    paths.AssignRoots(FDir + "common/", FDir + "user/");
    paths.SetModuleName("Quarlen");
    const std::string common = FDir + "common/Quarlen/Quarlen.dat";
    const std::string user = FDir + "user/Quarlen/Quarlen.dat";

    // Neither there: the common one is named, and missing.
    EXPECT_EQ(paths.FindDatFile(""), common);
    EXPECT_THROW(TStringXML::Create(paths.FindDatFile("")), Exception);

    WriteWholeFile(common, PackContainer(GbkDictionary()));
    EXPECT_EQ(TStringXML::Create(paths.FindDatFile(""))->GetString("Message", "m2001", ""), "参数保存成功");

    WriteWholeFile(user, Gbk::FromUtf8("<R><String><E Code=\"Message\"><I Code=\"m2001\" Desc=\"个人\"/></E></String></R>"));
    auto dict = TStringXML::Create(paths.FindDatFile(""));
    EXPECT_EQ(dict->FileName(), user);
    EXPECT_EQ(dict->GetString("Message", "m2001", ""), "个人");
}

} // namespace

namespace {

TEST(InstalledDictionaryTest, TheSampleContainerHoldsItsPlainSource)
{
    const std::string dir = std::string(YJ_SOURCE_DIR) + "/Install/Common/Quarlen/";
    const std::string packed = ReadWholeFile(dir + "Quarlen.dat");
    ASSERT_TRUE(IsContainer(packed));
    EXPECT_EQ(UnpackContainer(packed), ReadWholeFile(dir + "Quarlen.xml"))
        << "pack Quarlen.xml again with yjcontainer after changing it or the key";

    // No fixture stands behind this test, so the default handler is in force: a dictionary that
    // cannot be parsed ends the whole test program here.
    auto dict = TStringXML::Create(dir + "Quarlen.dat");
    EXPECT_EQ(dict->GetString("Values", "v2027", ""), "交易状态:%s 结算状态:%s");
    EXPECT_NE(dict->GetString("Message", "m2001", "m2001"), "m2001");
    EXPECT_EQ(dict->GetString("SystemSta", "1", ""), "挂起");
    EXPECT_EQ(dict->GetString("SystemSta", "2", ""), "强行闭市");
    EXPECT_EQ(dict->GetString("SystemSta", "3", ""), "未交易");
    EXPECT_TRUE(dict->EntryExists("JQTradeSta"));
    EXPECT_TRUE(dict->EntryExists("JQSetSta"));
}

} // namespace

namespace {

// Same folder, sample file and handler as the base; the derived class only gives these tests a
// suite of their own.
class XMLSourceTest : public XMLDictTest {};

TEST_F(XMLSourceTest, ObjectsMadeFromOneReadingKeepTheirOwnCopies)
{
    // The file is read once here, and Make gives each object a document of its own. The four
    // objects exist before the change below, so a shared document would show in the copies saved
    // later.
    const TXMLSource source = TXMLSource::Open(FFile);
    auto strings = source.Make<TStringXML>();
    auto grid = source.Make<TGridXML>();
    auto codes = source.Make<TFunctionCodeXML>();
    auto protocol = source.Make<TProtocolManager>();
    EXPECT_EQ(strings->FileName(), FFile);
    EXPECT_EQ(grid->FileName(), FFile);
    EXPECT_EQ(strings->GetString("Message", "m2001", "?"), "参数保存成功");
    EXPECT_EQ(codes->Entries()[0]->Items[0].FunctionCode, "Q5424");
    EXPECT_EQ(protocol->Entries()[0]->Items[0].FieldName, "PRICE");

    // The grid formatter rewrites and saves a layout: only the Grid object's document has it.
    TGridInfo* entry = nullptr;
    ASSERT_TRUE(grid->FindGrid("YJQueryOrderGrid", entry));
    std::vector<TGridItem> columns = {entry->Items[0]};
    columns[0].ColWidth = 333;
    grid->WriteColumns(*entry, columns);
    grid->Save();
    grid->ReloadColumns(entry);
    EXPECT_EQ(entry->Items.size(), 1u);
    EXPECT_NE(ReadWholeFile(FFile).find("ColWidth=\"333\""), std::string::npos);

    EXPECT_NE(&strings->Document(), &grid->Document());
    EXPECT_NE(strings->Root(), grid->Root());
    EXPECT_EQ(strings->Root().Name(), "Root");
    strings->SaveAs(FDir + "strings.dat");
    codes->SaveAs(FDir + "codes.dat");
    // Width 120 is the value from the sample, 333 the one the grid saved. Finding 120 and not 333
    // shows that neither object shares the grid's document or read the file again.
    for (const char* copy : {"strings.dat", "codes.dat"}) {
        const std::string saved = ReadWholeFile(FDir + copy);
        EXPECT_EQ(saved.find("ColWidth=\"333\""), std::string::npos) << copy;
        EXPECT_NE(saved.find("ColWidth=\"120\""), std::string::npos) << copy;
    }
    // A change the String object makes stays with it, too.
    strings->Root().AddElement("Mine");
    EXPECT_FALSE(protocol->Root().FindElement("Mine"));

    // The source is gone, the objects go on.
    auto later = TXMLSource::Open(FFile).Make<TGridXML>();
    ASSERT_TRUE(later->FindGrid("YJQueryOrderGrid", entry));
    EXPECT_EQ(entry->Items[0].ColWidth, 333);
}

TEST_F(XMLSourceTest, AnObjectSavesWhatItReadEvenAfterAnotherOneChanged)
{
    // Saved before any change, every object writes the document as it read it.
    const TXMLSource source = TXMLSource::Open(FFile);
    auto first = source.Make<TGridXML>();
    first->SaveAs(FDir + "first.dat");
    auto second = source.Make<TGridXML>();
    second->Section().RemoveElements();
    second->SaveAs(FDir + "second.dat");
    // Written after the second object lost its grids. Equal bytes mean that the removal did not
    // reach the first object's document.
    first->SaveAs(FDir + "again.dat");
    EXPECT_EQ(ReadWholeFile(FDir + "again.dat"), ReadWholeFile(FDir + "first.dat"));
    EXPECT_NE(ReadWholeFile(FDir + "second.dat"), ReadWholeFile(FDir + "first.dat"));
    EXPECT_EQ(TXMLSource::FromData(ReadWholeFile(FDir + "first.dat"), "x").Make<TGridXML>()->Entries().size(), 2u);
}

TEST_F(XMLSourceTest, MissingSectionsAreAddedToTheObjectThatLacksThemOnly)
{
    WriteWholeFile(FFile, Gbk::FromUtf8("<Other><String><E Code=\"a\"><I Code=\"b\" Desc=\"值\"/></E></String></Other>"));
    const TXMLSource source = TXMLSource::Open(FFile);
    // The file holds a String section alone, so each of the three objects misses one and adds it
    // to its own document. The saved copies below show that Protocol and Grid do not turn up in
    // one another's output.
    auto strings = source.Make<TStringXML>();
    auto protocol = source.Make<TProtocolManager>();
    auto grid = source.Make<TGridXML>();
    EXPECT_EQ(strings->GetString("a", "b", ""), "值");
    EXPECT_TRUE(grid->Entries().empty());

    EXPECT_EQ(protocol->Section().Name(), "Protocol");
    EXPECT_EQ(protocol->Section().Parent(), protocol->Root());
    EXPECT_EQ(strings->Section().Name(), "String");
    // The String object added only the Dict section it lacked.
    EXPECT_TRUE(strings->Root().FindElement("Dict"));
    EXPECT_FALSE(strings->Root().FindElement("Protocol"));
    EXPECT_FALSE(protocol->Root().FindElement("Dict"));

    protocol->SaveAs(FDir + "protocol.dat");
    grid->SaveAs(FDir + "grid.dat");
    EXPECT_NE(ReadWholeFile(FDir + "protocol.dat").find("<Protocol />"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(FDir + "protocol.dat").find("<Grid />"), std::string::npos);
    EXPECT_NE(ReadWholeFile(FDir + "grid.dat").find("<Grid />"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(FFile).find("<Protocol"), std::string::npos);

    // Both String sections missing: the second binding is the section.
    auto empty = TXMLBase::CreateFromData<TStringXML>("<R/>", "e.dat");
    EXPECT_EQ(empty->Section().Name(), "String");
    EXPECT_EQ(empty->Root().ElementCount(), 2);
}

TEST_F(XMLSourceTest, AMissingOrDamagedFileFailsAsOneObjectWould)
{
    EXPECT_THROW(TXMLSource::Open(FDir + "none.dat"), Exception);
    EXPECT_TRUE(FFatal.empty());
    WriteWholeFile(FFile, "<Root><a></Root>");
    // Opening reports the damage before any object is made, so there is one call of the handler
    // for the file and not one per object.
    EXPECT_THROW(TXMLSource::Open(FFile), EDictionaryError);
    ASSERT_EQ(FFatal.size(), 1u);
    EXPECT_EQ(FFatal[0].FileName, FFile);
}

// A dictionary of many entries and items, with codes that repeat far apart.
std::string LargeDictionary(int entries, int items)
{
    // Dup stands in Dict and again, in lower case, near the end of String; List0 returns there as
    // LIST0. In each list the item c0 comes first and C0 last. With 20 lists this makes 1 + 20 + 2
    // = 23 entries.
    std::string xml = "<R><Dict><E Code=\"Dup\"><I Code=\"x\" Desc=\"dict\"/></E></Dict><String>";
    for (int e = 0; e < entries; ++e) {
        xml += "<E Code=\"List" + std::to_string(e) + "\">";
        // Codes are stored with blanks around them, which loading has to trim, and the text names
        // entry and item: 7/9999 is item 9999 of List7.
        for (int i = 0; i < items; ++i)
            xml += "<I Code=\" c" + std::to_string(i) + " \" Desc=\"" + std::to_string(e) + "/" + std::to_string(i) + "\"/>";
        xml += "<I Code=\"C0\" Desc=\"last\"/></E>";
    }
    xml += "<E Code=\"dup\"><I Code=\"x\" Desc=\"string\"/></E><E Code=\"LIST0\"><I Code=\"c0\" Desc=\"later entry\"/></E>";
    xml += "</String></R>";
    return xml;
}

TEST_F(XMLSourceTest, LookupsInALargeDictionaryFollowTheScanRules)
{
    auto dict = TXMLBase::CreateFromData<TStringXML>(LargeDictionary(20, 10000), "large.dat");
    struct Case {
        const char* Entry;
        std::string Item;
        std::string Expected;
    };
    // Repeats are settled in opposite ways: the first entry with a code wins, but the last item.
    // So List0 gives "last", not "0/0" and not "later entry", and Dup gives "dict", not "string".
    const std::vector<Case> cases = {
        {"List0", "c0", "last"},           // the later of two items with one code
        {"list0", "C0", "last"},
        {"List7", "c9999", "7/9999"},
        {"LIST19", "C5000", "19/5000"},
        {"List3", " c1 ", "default"},      // the asked code is not trimmed
        {"List3", "c10000", "default"},
        {"List20", "c1", "default"},
        {"Dup", "x", "dict"},               // the first entry with one code
        {"List0 ", "c1", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dict->ReadString(c.Entry, c.Item, "default"), c.Expected) << c.Entry << "/" << c.Item;
    // Every item answers its own description.
    for (int i = 1; i < 10000; ++i)
        ASSERT_EQ(dict->GetString("List11", "c" + std::to_string(i), ""), "11/" + std::to_string(i)) << i;
    const TDictInfo* entry = nullptr;
    ASSERT_TRUE(dict->FindEntry("LIST0", entry));
    // The 10000 numbered items and the closing C0. The loop above starts at 1 because that C0
    // hides c0.
    EXPECT_EQ(entry->ItemCount, 10001);
    EXPECT_EQ(dict->Entries().size(), 23u);
}

TEST_F(XMLSourceTest, TheGridIndexFollowsAReloadOfTheSection)
{
    auto grid = TGridXML::Create(FFile);
    TGridInfo* entry = nullptr;
    ASSERT_TRUE(grid->FindGrid("second", entry));
    grid->Section().FirstElement().WriteAttributeString("Code", "Renamed");
    grid->Section().AddElement("Grid").WriteAttributeString("Code", "Added");
    // Renaming and adding alter the document, and the lookup has to follow with this call: it must
    // drop YJQueryOrderGrid as well as learn the two new codes.
    grid->ReloadColumns(nullptr);
    EXPECT_FALSE(grid->FindGrid("YJQueryOrderGrid", entry));
    ASSERT_TRUE(grid->FindGrid("renamed", entry));
    EXPECT_EQ(entry->Items.size(), 2u);
    EXPECT_TRUE(grid->FindGrid("ADDED", entry));
    EXPECT_TRUE(grid->FindGrid("Second", entry));
    EXPECT_EQ(grid->Entries().size(), 3u);
}

TEST_F(XMLSourceTest, TheSampleDictionaryIsWrittenBackAsItWasRead)
{
    // Loading and saving a dictionary changes no byte the document model wrote.
    const std::string dir = std::string(YJ_SOURCE_DIR) + "/Install/Common/Quarlen/";
    auto dict = TGridXML::Create(dir + "Quarlen.dat");
    // Saves go to the temporary folder, so the installed file is left alone. The second copy is
    // compared with the first and not with the installed file, because loading may rename the root
    // and add a missing Grid section.
    dict->SaveAs(FDir + "once.dat");
    auto again = TGridXML::Create(FDir + "once.dat");
    again->SaveAs(FDir + "twice.dat");
    EXPECT_EQ(ReadWholeFile(FDir + "twice.dat"), ReadWholeFile(FDir + "once.dat"));
}

} // namespace
