#include "Source/Frames/uFrameLaunch.h"

#include <algorithm>
#include <cassert>

#include "Platform/Base/SysUtils.h"
#include "Platform/Packs/RzTabs.h"
#include "Source/Frames/uFrameAutoBack.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uXMLContainer.h"

TFrameLaunch::TFrameLaunch(TComponent* owner, const std::string& moduleDir) : TComponent(owner)
{
    RegisterFrameClass(TFrameAutoBack::StaticClass());
    LoadFromFile(moduleDir + GuideFileName);
}

TFrameLaunch::~TFrameLaunch()
{
    // The page control outlives the launcher in the main window: give it its handler back.
    if (FPageControl) {
        FPageControl->OnChange = FPreviousChange;
        FPageControl->RemoveFreeNotification(this);
    }
    for (const auto& item : FItems) {
        if (item->Sheet)
            item->Sheet->RemoveFreeNotification(this);
        if (item->FrameInstance)
            item->FrameInstance->RemoveFreeNotification(this);
    }
}

const std::vector<std::string>& TFrameLaunch::FrameClassNames()
{
    static const std::vector<std::string> names{
        "TFrameAutoBack",           "TYJFrameMoney",           "TYJFrameQueryOrder",
        "TYJFrameQueryRepeal",      "TYJFrameQueryNoCont",     "TYJFrameQueryCont",
        "TYJFrameQueryGoods",       "TYJFrameQueryProperty",   "TYJFrameQueryBSFinish",
        "TYJFrameQueryBSCont",      "TYJFrameBSEntrustHoldQuery", "TYJFrameQueryEntrustFinish",
        "TYJFrameQueryMoneyAccept", "TYJFrameQueryGoodsAccept", "TYJFrameQueryMoneyApplyMSG",
        "TYJFrameQuerySpotPrep",    "TYJFrameQueryEntrustPrep"};
    return names;
}

namespace {

bool IsFrameClassName(const std::string& name)
{
    const auto& names = TFrameLaunch::FrameClassNames();
    return std::any_of(names.begin(), names.end(), [&name](const std::string& n) { return SameText(n, name); });
}

} // namespace

bool TFrameLaunch::RegisterFrameClass(const TMetaClass* cls)
{
    if (!cls || !IsFrameClassName(cls->ClassName))
        return false;
    if (GetClass(cls->ClassName) != cls)
        RegisterClass(cls);
    return true;
}

// Only the seventeen names: the guide file chooses among the query pages and can make nothing
// else, whatever else the class library holds.
const TMetaClass* TFrameLaunch::FindFrameClass(const std::string& name)
{
    if (!IsFrameClassName(name))
        return nullptr;
    return GetClass(name);
}

// ---- the guide file ----

int TFrameLaunch::KindOfText(const std::string& text)
{
    if (SameText(text, "Main"))
        return LaunchKindMain;
    if (SameText(text, "Spot"))
        return LaunchKindSpot;
    if (SameText(text, "Entrust"))
        return LaunchKindEntrust;
    throw Exception("Kind Error!");
}

void TFrameLaunch::LoadFromFile(const std::string& fileName)
{
    TContainerXml document;
    document.LoadFromFile(fileName);
    for (const TXmlNode& group : document.Root().Elements()) {
        int kind = KindOfText(group.ReadAttributeString("Kind"));
        for (const TXmlNode& page : group.Elements())
            AddItem(kind, page.ReadAttributeString("Caption"), page.ReadAttributeString("Frame"));
    }
}

void TFrameLaunch::AddItem(int kind, const std::string& caption, const std::string& frame)
{
    FOrder.push_back({caption, frame, kind});
    TFrameItem* item = FindItem(caption, frame);
    if (!item) {
        FItems.push_back(std::make_unique<TFrameItem>());
        item = FItems.back().get();
        item->Caption = caption;
        item->Frame = frame;
    }
    if (kind >= 0 && kind <= 7)
        item->Kinds |= static_cast<std::uint8_t>(1u << kind);
}

TFrameItem* TFrameLaunch::FindItem(const std::string& caption, const std::string& frame) const
{
    for (const auto& item : FItems)
        if (AnsiSameText(item->Caption, caption) && AnsiSameText(item->Frame, frame))
            return item.get();
    return nullptr;
}

TFrameItem* TFrameLaunch::ItemOfSheet(const TTabSheet* sheet) const
{
    if (!sheet)
        return nullptr;
    for (const auto& item : FItems)
        if (item->Sheet == sheet)
            return item.get();
    return nullptr;
}

// ---- the pages ----

void TFrameLaunch::Attach(TPageControl* pageControl)
{
    assert(pageControl && "the launcher needs the query page control");
    if (FPageControl && FPageControl != pageControl) {
        FPageControl->OnChange = FPreviousChange;
        FPageControl->RemoveFreeNotification(this);
    }
    // Pages of a control the launcher held before stay with it.
    for (const auto& item : FItems) {
        if (item->Sheet && item->Sheet->PageControl() == pageControl) {
            item->Sheet->RemoveFreeNotification(this);
            if (item->FrameInstance)
                item->FrameInstance->RemoveFreeNotification(this);
        }
    }
    FLastShown = nullptr;
    while (pageControl->PageCount() > 0)
        pageControl->Pages(pageControl->PageCount() - 1)->Free();
    bool raize = dynamic_cast<TRzPageControl*>(pageControl) != nullptr;
    for (const auto& item : FItems) {
        TTabSheet* sheet = raize ? new TRzTabSheet(pageControl) : new TTabSheet(pageControl);
        sheet->SetPageControl(pageControl);
        sheet->SetCaption(" " + item->Caption + " ");
        sheet->SetTabVisible(false);
        sheet->FreeNotification(this);
        item->Sheet = sheet;
        item->FrameInstance = nullptr;
    }
    if (FPageControl != pageControl) {
        FPageControl = pageControl;
        FPageControl->FreeNotification(this);
        FPreviousChange = pageControl->OnChange;
        pageControl->OnChange = [this](TObject* sender) { PageChange(sender); };
    }
}

// The order comes first, so the page chosen when the active one is hidden is the first of
// this kind's group.
void TFrameLaunch::ShowKind(int kind)
{
    for (const auto& item : FItems)
        if (item->Sheet)
            item->Sheet->SetTabVisible(item->HasKind(kind));
    if (!FPageControl)
        return;
    OrderPages(kind);
    TTabSheet* active = FPageControl->ActivePage();
    if (!active || !active->TabVisible()) {
        if (TTabSheet* first = FPageControl->FindNextPage(nullptr, true, true))
            FPageControl->SetActivePage(first);
    }
}

void TFrameLaunch::OrderPages(int kind)
{
    int index = 0;
    for (const TOrderLine& line : FOrder) {
        if (line.Kind != kind)
            continue;
        TFrameItem* item = FindItem(line.Caption, line.Frame);
        if (item && item->Sheet)
            item->Sheet->SetPageIndex(index++);
    }
}

void TFrameLaunch::PageChange(TObject* sender)
{
    try {
        if (TFrameItem* item = ItemOfSheet(FPageControl ? FPageControl->ActivePage() : nullptr)) {
            if (item->FrameInstance) {
                item->FrameInstance->ShowFrame(0);
                item->FrameInstance->AlignClient();
            } else {
                CreateFrame(item);
            }
            FLastShown = item;
            // The query pages compare this with their own class name to know they are on view.
            if (ModuleHost)
                ModuleHost->SetValue("YJ.ActiveFrame", Trim(item->Frame));
        }
    } catch (...) {
        if (FPreviousChange)
            FPreviousChange(sender);
        throw;
    }
    if (FPreviousChange)
        FPreviousChange(sender);
}

void TFrameLaunch::CreateFrame(TFrameItem* item)
{
    const TMetaClass* cls = FindFrameClass(item->Frame);
    if (!cls)
        throw Exception("没有配置活动的Frame [" + item->Frame + "]...");
    TFrameBase* frame = TFrameBase::CreateFrame(cls, item->Sheet, 0);
    item->FrameInstance = frame;
    frame->FreeNotification(this);
    frame->ShowFrame(0);
    frame->AlignClient();
}

void TFrameLaunch::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == FPageControl) {
        FPageControl = nullptr;
        FPreviousChange = nullptr;
    }
    for (const auto& item : FItems) {
        if (item->Sheet == component) {
            item->Sheet = nullptr;
            item->FrameInstance = nullptr;
        }
        if (item->FrameInstance == component)
            item->FrameInstance = nullptr;
    }
    if (FLastShown && !FLastShown->Sheet)
        FLastShown = nullptr;
}
