#pragma once
#include <string>
#include <vector>

#include "Platform/VCL/Controls.h"

class TImageList;
class TPopupMenu;
class TMenuWindow;

enum TMenuAutoFlag { maAutomatic, maManual, maParent };

extern const TEnumInfo MenuAutoFlagInfo;

// One entry of a menu: a command, a separator (caption "-") or the head of a sub-menu (an
// item with items). An item frees the items it holds; an item that is freed leaves its parent.
// Clicking a command item (or opening an item's sub-menu) runs Click: AutoCheck toggles the
// check first, then OnClick fires; a sub-menu's items may be filled from that OnClick.
class TMenuItem : public TComponent {
    YJ_CLASS_PUBLISHED(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    TNotifyEvent OnClick;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value) { FHint = value; }
    bool Checked() const { return FChecked; }
    // Checking a radio item unchecks the radio items of its group among its siblings.
    void SetChecked(bool value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value) { FGroupIndex = value; }
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool value) { FAutoCheck = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    bool Default() const { return FDefault; }
    void SetDefault(bool value) { FDefault = value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value) { FImageIndex = value; }
    // A separator line.
    bool IsLine() const { return FCaption == "-"; }

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError outside 0 .. Count - 1.
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return FParent; }
    int MenuIndex() const;
    int IndexOf(const TMenuItem* item) const;
    // Raises EMenuError for an item that already has a parent.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Takes the item out without freeing it.
    void Remove(TMenuItem* item);
    // Frees the item at index.
    void Delete(int index);
    // Frees every item.
    void Clear();
    // The item with the caption (ignoring "&" and case), or nullptr.
    TMenuItem* Find(const std::string& caption) const;
    // The popup menu the item belongs to, or nullptr.
    TPopupMenu* GetParentMenu() const;
    // The images of the menu it belongs to.
    TImageList* GetImageList() const;

    virtual void Click();

private:
    friend class TPopupMenu;
    std::string FCaption;
    std::string FHint;
    bool FChecked = false;
    bool FRadioItem = false;
    int FGroupIndex = 0;
    bool FAutoCheck = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FDefault = false;
    int FImageIndex = -1;
    TMenuItem* FParent = nullptr;
    TPopupMenu* FMenu = nullptr;
    std::vector<TMenuItem*> FItems;
};

YJ_DECLARE_EXCEPTION(EMenuError, Exception);

// A menu that opens at a screen point: by Popup, by a right click on a control whose
// PopupMenu it is, or by the context-menu key there. The open menu is a window of its own
// (and one more per open sub-menu) that takes the keys while it is open: Up and Down move the
// highlight, Right or Enter open a sub-menu, Left and Escape close one level, Enter or an item's
// accelerator letter choose it. A click outside the menu closes it. Popup returns at once; the
// chosen item's Click runs after the menu has closed.
class TPopupMenu : public TComponent {
    YJ_CLASS_PUBLISHED(TPopupMenu, TComponent)
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    // Fired before the menu opens (the items may be filled here).
    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

    TMenuItem* Items() { return &FItems; }
    const TMenuItem* Items() const { return &FItems; }
    TImageList* Images() const { return FImages; }
    // Not owned; forgotten when the list is freed.
    void SetImages(TImageList* value);
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool value) { FAutoPopup = value; }
    // maAutomatic gives every item without an "&" the first free letter of its caption as its
    // accelerator (the captions themselves stay as set).
    TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuAutoFlag value) { FAutoHotkeys = value; }
    // The control the menu was last opened for.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* value);
    TPoint PopupPoint() const { return FPopupPoint; }

    // Opens the menu with its top-left at the screen point (moved to stay on the screen).
    virtual void Popup(int x, int y);
    void CloseMenu();
    bool IsOpen() const { return !FLevels.empty(); }
    // The open levels, the top menu first, and the highlighted item of one (or nullptr).
    int LevelCount() const { return static_cast<int>(FLevels.size()); }
    TMenuWindow* Level(int index) const;
    TMenuItem* Highlighted(int level) const;

    void Notification(TComponent* component, TOperation operation) override;

    // The accelerator of an item as the open menu matches it (0 for none).
    char AcceleratorOf(const TMenuItem* item) const;

private:
    friend class TMenuWindow;
    friend class TMenuItem;
    void OpenLevel(TMenuItem* head, TPoint at);
    void OpenSubMenu(int level);
    void CloseLevelsFrom(int level);
    void ReleaseClosed();
    void Choose(TMenuWindow* window, TMenuItem* item);
    bool HandleKey(UINT message, WORD key, TShiftState shift);
    bool HandleMouse(UINT message, TControl* target);
    void Forget(TMenuItem* item);

    TMenuItem FItems;
    TImageList* FImages = nullptr;
    int FImagesFreeLink = 0;
    bool FAutoPopup = true;
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
    TComponent* FPopupComponent = nullptr;
    TPoint FPopupPoint;
    std::vector<TMenuWindow*> FLevels;
    std::vector<TMenuWindow*> FClosed;
    int FKeyHook = 0;
    int FMouseHook = 0;
};

// The window of one open level of a popup menu: its visible items top to bottom, separators
// 8 pixels high and the others 22, the highlighted one in the selection colours.
class TMenuWindow : public TCustomControl {
    YJ_CLASS(TMenuWindow, TCustomControl)
public:
    TMenuWindow(TPopupMenu* menu, TMenuItem* head);

    TMenuItem* Head() const { return FHead; }
    // The visible items in display order.
    const std::vector<TMenuItem*>& Shown() const { return FShown; }
    int HighlightIndex() const { return FHighlight; }
    void SetHighlightIndex(int value);
    // The item's rectangle in the window's client area (empty for one not shown).
    TRect ItemRect(const TMenuItem* item) const;
    // The shown item at a client point, or nullptr.
    TMenuItem* ItemAt(TPoint p) const;

    static constexpr int ItemHeight = 22;
    static constexpr int LineHeight = 8;

protected:
    void Paint() override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void Measure();

    TPopupMenu* FMenu;
    TMenuItem* FHead;
    std::vector<TMenuItem*> FShown;
    std::vector<int> FTops;
    int FHighlight = -1;
};

// Strips the accelerator marks of a caption ("&&" stays one "&").
std::string StripHotkey(const std::string& caption);
