/*
 * Builds on the plain module sandbox by filling its common folder with a dictionary and a
 * Config.ini before a test starts the module. Make first creates the temporary root, then points
 * the host's roots into it, and only then writes files below that root. Both files are composed as
 * UTF-8 and converted to GBK on writing.
 */
#include "Tests/Support/JQSandbox.h"

#include <filesystem>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Tests/Support/FakeModuleHost.h"

namespace {

// The header declares GBK although this literal is UTF-8, so the text matches its declaration only
// after the conversion in Make.
const char* const Dictionary = R"xml(<?xml version="1.0" encoding="GBK"?>
<Root>
  <String>
    <Entry Code="Values">
      <Item Code="v1002" Desc="发送委托:%s %s %s %s 价格%.2f 数量%d"/>
      <Item Code="v1003" Desc="发送市价委托:%s %s %s %s 数量%d"/>
      <Item Code="v1005" Desc="指定转让:%s %s"/>
      <Item Code="v1006" Desc="发送撤单:%s"/>
      <Item Code="v1007" Desc="撤单成功:%s"/>
      <Item Code="v1008" Desc="撤单[%s]失败:%s"/>
      <Item Code="v1011" Desc="委托成功,委托号:%s"/>
      <Item Code="v1012" Desc="委托失败:%s"/>
      <Item Code="v2022" Desc="撤单[%s]成功"/>
      <Item Code="v2023" Desc="撤单[%s]失败:%s"/>
      <Item Code="v2026" Desc="%s 价%s 量%s %s %s %s 委托号%s"/>
      <Item Code="v2029" Desc="%s 价%s 量%s %s %s %s 成交%s 委托号%s"/>
      <Item Code="v2048" Desc="买单成功:%s"/>
      <Item Code="v2049" Desc="卖单成功:%s"/>
      <Item Code="v2050" Desc="买单失败:%s"/>
      <Item Code="v2051" Desc="卖单失败:%s"/>
      <Item Code="v2052" Desc="%s;%s"/>
    </Entry>
    <Entry Code="BSFlag"><Item Code="B" Desc="买入"/><Item Code="S" Desc="卖出"/></Entry>
    <Entry Code="ABFlag"><Item Code="A" Desc="订立"/><Item Code="B" Desc="转让"/></Entry>
    <Entry Code="OrderState">
      <Item Code="A" Desc="未成交"/><Item Code="B" Desc="部分成交"/><Item Code="C" Desc="全部成交"/><Item Code="D" Desc="已撤单"/>
    </Entry>
  </String>
</Root>
)xml";

std::string Flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

bool TJQSandbox::Make(const std::string& prefix, FakeModuleHost& host, const TOptions& options)
{
    // On false the host is untouched and nothing is written; a failure in the later folder
    // creation throws instead.
    if (!FSandbox.Make(prefix))
        return false;
    FSandbox.PointHost(host);
    const std::string common = Root() + "common/Quarlen/";
    std::filesystem::create_directories(common);
    std::filesystem::create_directories(LogsDir());
    // Lies under the CommonRoot that PointHost has just set, which is the sandbox root plus
    // "common/".
    WriteWholeFile(common + "Quarlen.dat", Gbk::FromUtf8(Dictionary));
    // Default options give DefaultDecimalDigits=2, OrderLogFlag=1, CancelLogFlag=1,
    // AutoBackLogFlag=1, MarketLogFlag=0 and QueryNoHintFlag=0.
    const std::string config = "[Config]\r\nModuleCaption=单项议价\r\nDefaultDecimalDigits=" +
                               std::to_string(options.DefaultDecimalDigits) + "\r\n[LogsTactic]\r\nOrderLogFlag=" +
                               Flag(options.OrderLog) + "\r\nCancelLogFlag=" + Flag(options.CancelLog) +
                               "\r\nAutoBackLogFlag=" + Flag(options.AutoBackLog) + "\r\nMarketLogFlag=" +
                               Flag(options.MarketLog) + "\r\n[ShortcutTactic]\r\nShortCutKind=9\r\nQueryNoHintFlag=" +
                               Flag(options.QueryNoHint) + "\r\n";
    WriteWholeFile(common + "Config.ini", Gbk::FromUtf8(config));
    return true;
}
