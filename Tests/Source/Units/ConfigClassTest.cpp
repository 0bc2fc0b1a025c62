/*
 * Checks how a dictionary file becomes the message, value and name texts of the module, and what
 * comes back when a code, an entry or the file is absent. The fixture writes a GBK dictionary into
 * a sandbox folder and points a fake host at it. Params() then installs the host and builds the
 * preferences object, from which the tests take the sections. Files and host values that a test
 * wants to change must therefore be set before its first call of Params(). The last tests follow
 * the module's status texts and caption as that object comes and goes.
 */
#include "Source/Units/uConfigClass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Source/Units/uModuleFrame.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/ModuleSandbox.h"

namespace {

namespace fs = std::filesystem;

// Entry and item element names vary on purpose; the section entries are spelled in other cases.
const char* const Dictionary = R"xml(<?xml version="1.0" encoding="GBK"?>
<Dictionary>
  <Dict>
    <Entry Code="ABFlag"><Item Code="A" Desc="字典里的"/></Entry>
  </Dict>
  <String>
    <Entry Code="message" Name="消息">
      <Item Code=" m2001 " Desc="参数设置已保存!"/>
      <I Code="M2002" Desc="前者"/>
      <I Code="m2002" Desc="后者"/>
      <Item Code="m2003" Desc=""/>
      <Item Code="m2004" Desc="   "/>
      <Item Code="m2012" Desc="确定要撤销选中的委托吗?"/>
      <Item Code="m2025" Desc="正在撤销委托 %s ..."/>
    </Entry>
    <Entry Code="VALUES">
      <Item Code="v2027" Desc="交易状态:%s 结算状态:%s"/>
      <Item Code="v2030" Desc=""/>
      <Item Code="v2031" Desc="数量%d手"/>
      <Item Code="v2032" Desc="价格%.2f"/>
    </Entry>
    <Entry Code="BSFlag"><Item Code="B" Desc="买入"/><Item Code=" S " Desc=""/></Entry>
    <Entry Code="ABFlag"><Item Code="A" Desc="字符串里的"/><Item Code="B" Desc="只在字符串里"/></Entry>
    <Entry Code="JQTradeSta"><Item Code="2" Desc="交易中"/></Entry>
    <Entry Code="Conts"><Item Code="k1" Desc="计数文本"/></Entry>
    <Entry Code="Code"><Item Code="k1" Desc="代码文本"/></Entry>
    <Entry Code="System"><Item Code="k1" Desc="系统文本"/></Entry>
  </String>
</Dictionary>
)xml";

// A module file, two host roots and a dictionary in the common module folder; both parameter
// objects are freed after each test.
class ConfigClassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes files
        // under a root that was not made. TearDown still runs.
        ASSERT_TRUE(Sandbox.Make("yj-config"));
        Root = Sandbox.Root();
        Sandbox.PointHost(Host);
        WriteDictionary(Root + "common/Quarlen/", Dictionary);
    }
    void TearDown() override { Sandbox.Remove(); }

    static void WriteDictionary(const std::string& folder, const std::string& xml)
    {
        fs::create_directories(folder);
        // The literals in this source are UTF-8 while the XML header declares GBK, so the bytes
        // are converted to match the declaration.
        WriteWholeFile(folder + "Quarlen.dat", Gbk::FromUtf8(xml));
    }

    TSelfParams* Params()
    {
        // The host is installed at the first call and not in SetUp, which leaves a test time to
        // add or remove files. Later calls keep the scope, so they do not start over with a new
        // host.
        if (!Scope)
            Scope = std::make_unique<ScopedModuleHost>(Host);
        return GetSelfParams();
    }

    TModuleSandbox Sandbox;
    std::string Root;
    FakeModuleHost Host;
    // Declared after Host, so it is destroyed first and can still reach the host while it undoes
    // the installation.
    std::unique_ptr<ScopedModuleHost> Scope;
};

TEST_F(ConfigClassTest, MessageLookupsMatchTrimmedStoredCodesIgnoringCase)
{
    const TMessageClass* messages = Params()->MessageClass();
    ASSERT_NE(messages, nullptr);
    struct Case {
        const char* Code;
        const char* Text;
    };
    const Case cases[] = {
        {"m2001", "参数设置已保存!"},   // stored " m2001 " is trimmed
        {"M2001", "参数设置已保存!"},   // either letter case
        {" m2001", " m2001"},           // the passed code is not trimmed: missing, so itself
        {"m2002", "后者"},              // two items with one code: the later wins
        {"m2003", "m2003"},             // an empty description shows the code
        {"m2004", "m2004"},             // so does a blank one
        {"m9999", "m9999"},             // a missing code shows itself
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messages->GetMessage(c.Code), c.Text) << '"' << c.Code << '"';

    // The raw lookup keeps the empty description; only GetMessage puts the code in its place.
    EXPECT_EQ(messages->GetText("m2003"), "");
    // The three blanks come back as stored: codes are trimmed when the dictionary is read,
    // descriptions are not.
    EXPECT_EQ(messages->GetText("m2004"), "   ");
}

// Unlike GetMessage, these lookups treat an empty description as an answer. A caller can so tell
// the stored but empty v2030, which gives "", from the missing v9999, which gives its own code.
TEST_F(ConfigClassTest, ValueTemplatesAndNamesKeepAnEmptyDescription)
{
    const TValuesClass* values = Params()->ValuesClass();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetText("v2027"), "交易状态:%s 结算状态:%s");
    EXPECT_EQ(values->GetText("V2027"), "交易状态:%s 结算状态:%s");
    EXPECT_EQ(values->GetText("v2030"), "");
    EXPECT_EQ(values->GetText("v9999"), "v9999");

    struct Case {
        const char* List;
        const char* Code;
        const char* Default;
        const char* Text;
    };
    const Case cases[] = {
        {"BSFlag", "B", "?", "买入"},
        {"bsflag", "b", "?", "买入"},           // list and code both ignore case
        {"BSFlag", "S", "?", ""},               // stored " S " trimmed; empty name stays empty
        {"BSFlag", "X", "未知", "未知"},        // a missing code gives the default
        {"NoList", "B", "未知", "未知"},        // so does a missing list
        {"", "B", "默认", "默认"},
        {"ABFlag", "A", "?", "字典里的"},       // the Dict section answers first
        {"ABFlag", "B", "?", "?"},              // and is the only ABFlag entry asked
        {"Message", "m2001", "?", "参数设置已保存!"},  // any entry can serve as a list
    };
    for (const Case& c : cases)
        EXPECT_EQ(values->GetValueText(c.List, c.Code, c.Default), c.Text) << c.List << '/' << c.Code;
}

TEST_F(ConfigClassTest, EachSectionReadsTheEntryOfItsOwnName)
{
    TSelfParams* params = Params();
    struct Case {
        const TConfigClassBase* Section;
        const char* Name;
        const char* ClassName;
        const char* K1;
    };
    // The sections are asked for one shared code, k1, whose text differs from entry to entry, so a
    // section that read a neighbour's entry would show the wrong text. Message and Values exist
    // but hold no k1, and so return the code.
    const Case cases[] = {
        {params->MessageClass(), "Message", "TMessageClass", "k1"},
        {params->ValuesClass(), "Values", "TValuesClass", "k1"},
        {params->CountClass(), "Conts", "TCountClass", "计数文本"},
        {params->CodeClass(), "Code", "TCodeClass", "代码文本"},
        {params->SwitchClass(), "OnOFF", "TSwitchClass", "k1"},  // no OnOFF entry: the code itself
        {params->SystemClass(), "System", "TConfig", "系统文本"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.Section, nullptr) << c.Name;
        EXPECT_EQ(c.Section->SectionName(), c.Name);
        EXPECT_EQ(c.Section->ClassName(), c.ClassName);
        EXPECT_EQ(c.Section->Params(), params);
        EXPECT_EQ(c.Section->GetText("k1"), c.K1) << c.Name;
    }
    // A message code asked of another section is not found there.
    EXPECT_EQ(params->ValuesClass()->GetText("m2001"), "m2001");
}

TEST_F(ConfigClassTest, ASectionRefusesToBeMadeWithoutItsParameterObject)
{
    const std::string expected = "请通过Create(nParam : TParamsBase)创建实例...";
    auto expectRefusal = [&](auto make) {
        try {
            // Reaching the next line means that no exception came. The failure it adds does not
            // end the test, so the remaining section types are still tried.
            make();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), expected);
        }
    };
    expectRefusal([] { TConfigClassBase::Create(); });
    expectRefusal([] { TConfigClassBase::Create<TMessageClass>(nullptr); });
    expectRefusal([] { TConfigClassBase::Create<TValuesClass>(nullptr); });
    expectRefusal([] { TConfigClassBase::Create<uConfigClass::TConfig>(nullptr); });
}

TEST_F(ConfigClassTest, WithoutADictionaryCodesAndDefaultsComeBack)
{
    // The plain parameter object loads no configuration.
    TParams* plain = GetParams();
    EXPECT_EQ(plain->MessageClass(), nullptr);
    EXPECT_EQ(plain->StringXML(), nullptr);

    // A section accepts a parameter object whose StringXML is null. Its lookups must then behave
    // as if the code were missing and not touch the absent document.
    auto messages = TConfigClassBase::Create<TMessageClass>(plain);
    auto values = TConfigClassBase::Create<TValuesClass>(plain);
    EXPECT_EQ(messages->GetMessage("m2001"), "m2001");
    EXPECT_EQ(values->GetText("v2027"), "v2027");
    EXPECT_EQ(values->GetValueText("BSFlag", "B", "未知"), "未知");
}

TEST_F(ConfigClassTest, TemplatesThatDoNotFitTheirArgumentsGiveTheReason)
{
    const TValuesClass* values = Params()->ValuesClass();
    const TMessageClass* messages = Params()->MessageClass();

    EXPECT_EQ(values->GetTextFmt("v2027", {"交易中", "未结算"}), "交易状态:交易中 结算状态:未结算");
    EXPECT_EQ(values->GetTextFmt("v2031", {12}), "数量12手");
    EXPECT_EQ(values->GetTextFmt("v2032", {12.5}), "价格12.50");
    EXPECT_EQ(messages->GetMessageFmt("m2025", {"A001"}), "正在撤销委托 A001 ...");

    struct Case {
        const char* Name;
        std::string Text;
        const char* Names;  // the offending specifier, as the reason quotes it
    };
    // The type of an argument decides, not its content: the text "12" is refused for %d and the
    // integers 1 and 2 for %s. With one argument, v2027 could fill its first %s before the second
    // fails. The result must then be the reason alone, which is why the loop below looks for the
    // start of the template and expects not to find it.
    const Case cases[] = {
        {"too few arguments", values->GetTextFmt("v2027", {"交易中"}), "'%s'"},
        {"no arguments", messages->GetMessageFmt("m2025", {}), "'%s'"},
        {"text for %d", values->GetTextFmt("v2031", {"12"}), "'%d'"},
        {"integer for %s", values->GetTextFmt("v2027", {1, 2}), "'%s'"},
        {"text for %f", values->GetTextFmt("v2032", {"12.5"}), "'%.2f'"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(c.Text.find(c.Names), std::string::npos) << c.Name << ": " << c.Text;
        EXPECT_NE(c.Text.find("offset"), std::string::npos) << c.Name << ": " << c.Text;
        EXPECT_EQ(c.Text.find("交易状态"), std::string::npos) << c.Name << ": nothing half-formatted";
    }
    // A template without specifiers ignores extra arguments.
    EXPECT_EQ(values->GetTextFmt("v9999", {"x"}), "v9999");
}

TEST_F(ConfigClassTest, MessageCodesShowTheirTextsInTheHostBoxes)
{
    const TMessageClass* messages = Params()->MessageClass();
    EXPECT_EQ(messages->ShowError("m2001"), 0);
    EXPECT_EQ(messages->ShowInfo("m2038"), 0);
    // The answers are used up in order. The 1 goes to Ask, which passes the number on, and the
    // other five go to the Confirm loop: 0, 2, 6 and -1 mean no, the last 1 means yes.
    Host.AskAnswers = {1, 0, 2, 6, -1, 1};
    EXPECT_EQ(messages->Ask("m2012", 0), 1);
    const std::vector<FakeModuleHost::Box> expected = {
        {"error", "参数设置已保存!"},
        {"info", "m2038"},
        {"ask", "确定要撤销选中的委托吗?"},
    };
    // Compared before the Confirm loop, since those questions would add further boxes to the list.
    EXPECT_EQ(Host.Boxes, expected);

    // Only an answer of 1 is the trader's consent.
    std::vector<bool> consents;
    for (int i = 0; i < 5; ++i)
        consents.push_back(messages->Confirm("m2012"));
    EXPECT_EQ(consents, (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(ConfigClassTest, ThePerUserDictionaryWinsAndEachDictionaryHasItsOwnCopy)
{
    // This file has to exist before Params() picks a dictionary. It carries a grid that the common
    // file lacks, so finding G1 below shows that the grids come from the per-user file too.
    WriteDictionary(Root + "user/Quarlen/", R"(<?xml version="1.0" encoding="GBK"?>
<Root><String><Entry Code="Message"><Item Code="m2001" Desc="用户的"/></Entry></String>
<Grid><Grid Code="G1"><Field FieldName="a"/></Grid></Grid></Root>)");
    TSelfParams* params = Params();
    EXPECT_EQ(params->MessageClass()->GetMessage("m2001"), "用户的");
    const std::string file = Root + "user/Quarlen/Quarlen.dat";
    ASSERT_NE(params->StringXML(), nullptr);
    ASSERT_NE(params->GridXML(), nullptr);
    ASSERT_NE(params->FunctionCodeXML(), nullptr);
    ASSERT_NE(params->ProtocolManager(), nullptr);
    EXPECT_EQ(params->StringXML()->FileName(), file);
    EXPECT_EQ(params->GridXML()->FileName(), file);
    EXPECT_EQ(params->FunctionCodeXML()->FileName(), file);
    EXPECT_EQ(params->ProtocolManager()->FileName(), file);
    EXPECT_EQ(params->ProtocolManager()->ClassName(), "TProtocolManager");
    TGridInfo* grid = nullptr;
    EXPECT_TRUE(params->GridXML()->FindGrid("G1", grid));
    // The file name is the same but the documents are different objects, so a change made through
    // one does not show in the other.
    EXPECT_NE(&params->StringXML()->Document(), &params->GridXML()->Document());
}

TEST_F(ConfigClassTest, AMissingDictionaryStopsThePreferencesObject)
{
    // The sandbox has no per-user dictionary in this test, so with the common one removed there is
    // none left to fall back on.
    fs::remove(Root + "common/Quarlen/Quarlen.dat");
    ScopedModuleHost scope(Host);
    try {
        GetSelfParams();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Root + "common/Quarlen/Quarlen.dat文件没有找到!");
    }
    // The failed construction must not leave a half-made object registered, or later callers would
    // take it for a loaded one.
    EXPECT_FALSE(SelfParamsExist());
}

// The module object's status and section texts take their templates and names from the
// dictionary while the preferences object exists, and the built-in defaults otherwise.
class ModuleTextSourceTest : public ConfigClassTest {};

TEST_F(ModuleTextSourceTest, FollowsThePreferencesObject)
{
    // The reference is taken before the preferences object exists and used through its whole life.
    // The source must look for the object at each call; a pointer kept from an earlier call would
    // dangle after FreeSelfParams.
    TModuleTextSource& source = ModuleTextSource();
    EXPECT_EQ(source.ValueTemplate("v2027"), "v2027");
    EXPECT_EQ(source.ValueName("JQTradeSta", "2", "未知"), "未知");

    Params();
    EXPECT_EQ(source.ValueTemplate("v2027"), "交易状态:%s 结算状态:%s");
    EXPECT_EQ(source.ValueTemplate("v2030"), "");
    EXPECT_EQ(source.ValueName("JQTradeSta", "2", "未知"), "交易中");
    EXPECT_EQ(source.ValueName("JQTradeSta", "9", "未知"), "未知");

    FreeSelfParams();
    EXPECT_EQ(source.ValueTemplate("v2027"), "v2027");
    EXPECT_EQ(source.ValueName("JQTradeSta", "2", "未知"), "未知");
}

TEST_F(ModuleTextSourceTest, TheCaptionIsTheModuleCaptionPreference)
{
    EXPECT_EQ(ModuleCaptionText(), "单项议价");
    // The caption file and the section value are in place before Params() builds the object that
    // answers from them.
    WriteWholeFile(Root + "common/Quarlen/Config.ini", Gbk::FromUtf8("[Config]\r\nModuleCaption=现货议价\r\n"));
    Host.Values["Trade.JQSection"] = "第一节";
    Params();
    EXPECT_EQ(ModuleCaptionText(), "现货议价");
    EXPECT_EQ(GetModuleFrame()->GetCaption(), "现货议价");
    // The text joins three parts: the caption 现货议价, the words 交易节: and the host's value 第一节.
    EXPECT_EQ(GetModuleFrame()->GetSectionText(), "现货议价交易节:第一节");

    FreeSelfParams();
    EXPECT_EQ(ModuleCaptionText(), "单项议价");
}

} // namespace
