#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/VCL/ComCtrls.h"
#include "Source/Frames/uFrameBase.h"

// The query pages of the main window, listed by the guide file "GuideTree.Dat" beside the
// module (plain XML or the scrambled container):
//   <root> <group Kind="Main|Spot|Entrust"> <page Caption="..." Frame="TClassName"/> ... </group> ... </root>
// Element names are not checked. One hidden tab page per distinct (Caption, Frame); a page may
// belong to several kinds. A page's frame is made the first time the page is shown.

// The kinds of the pages: the home page is showing, listing mode, entrusted-trade mode.
constexpr int LaunchKindMain = 0;
constexpr int LaunchKindSpot = 1;
constexpr int LaunchKindEntrust = 2;

constexpr const char* GuideFileName = "GuideTree.Dat";

class TFrameItem {
public:
    std::string Caption;
    std::string Frame; // the class name of the page's frame
    TFrameBase* FrameInstance = nullptr; // owned by the tab page
    std::uint8_t Kinds = 0; // bit k: kind k (0..7)
    TTabSheet* Sheet = nullptr; // owned by the page control

    bool HasKind(int kind) const { return kind >= 0 && kind <= 7 && (Kinds >> kind & 1) != 0; }
};

class TFrameLaunch : public TComponent {
    YJ_CLASS(TFrameLaunch, TComponent)
public:
    // Reads moduleDir + "GuideTree.Dat". A missing or unreadable file, or a group of an unknown
    // kind, raises. The query pages' units register their frame classes (RegisterFrameClass)
    // in the constructor as they are built.
    explicit TFrameLaunch(TComponent* owner, const std::string& moduleDir);
    ~TFrameLaunch() override;

    void LoadFromFile(const std::string& fileName);
    // "Main" 0, "Spot" 1, "Entrust" 2, ignoring case; anything else raises "Kind Error!".
    static int KindOfText(const std::string& text);
    void AddItem(int kind, const std::string& caption, const std::string& frame);
    // Replaces every page of the control by the items' pages, tabs hidden, and takes over its
    // OnChange (calling the previous handler after its own).
    void Attach(TPageControl* pageControl);
    // Shows the tabs of the kind, in the order of that kind's group.
    void ShowKind(int kind);
    void OrderPages(int kind);
    // Creates the item's frame on its page; raises "没有配置活动的Frame [name]..." when no frame
    // class of that name is registered.
    void CreateFrame(TFrameItem* item);
    TFrameItem* FindItem(const std::string& caption, const std::string& frame) const;
    TFrameItem* ItemOfSheet(const TTabSheet* sheet) const;

    int ItemCount() const { return static_cast<int>(FItems.size()); }
    TFrameItem* Items(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }
    // Every group entry in file order ("Caption=Frame"), with its kind.
    struct TOrderLine {
        std::string Caption;
        std::string Frame;
        int Kind = 0;
        std::string Line() const { return Caption + "=" + Frame; }
    };
    const std::vector<TOrderLine>& OrderList() const { return FOrder; }
    TPageControl* PageControl() const { return FPageControl; }
    TFrameItem* LastShown() const { return FLastShown; }

    // The seventeen frame classes a guide file may name.
    static const std::vector<std::string>& FrameClassNames();
    // Registers the class with the class library when it is one of the seventeen; registering
    // a class twice changes nothing. False for any other class.
    static bool RegisterFrameClass(const TMetaClass* cls);
    // The registered class of a name the guide file may use; nullptr for any other name.
    static const TMetaClass* FindFrameClass(const std::string& name);

    void Notification(TComponent* component, TOperation operation) override;

private:
    void PageChange(TObject* sender);

    std::vector<std::unique_ptr<TFrameItem>> FItems;
    std::vector<TOrderLine> FOrder;
    TPageControl* FPageControl = nullptr;
    TFrameItem* FLastShown = nullptr;
    TNotifyEvent FPreviousChange;
};
