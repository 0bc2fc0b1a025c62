#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Platform/Gfx/Canvas.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/Gfx/Font.h"
#include "Platform/Gfx/Geometry.h"
#include "Platform/VCL/Classes.h"
#include "Platform/Win/Messages.h"
#include "Platform/Win/WindowSystem.h"

class TWinControl;
class TCustomForm;
class TPopupMenu;

// Notices of the class library, sent with Perform. Pointers travel in LParam.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;     // WParam key, LParam key data; Result 1: consumed
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;    // WParam character
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;  // LParam the newly focused TWinControl*
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;   // LParam 0: this control; else the child entered
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44; // WParam the control, LParam 1 inserted / 0 removed
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
constexpr UINT CM_BORDERCHANGED = CM_BASE + 59;

// Key messages as the message loop offers them to a control before dispatching them.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;

// The Alt flag of a key message's key data (LParam).
constexpr LPARAM AltKeyData = 0x20000000;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum TControlStyleItem {
    csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
    csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
    csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint,
    csParentBackground
};
using TControlStyle = TSet<TControlStyleItem>;
enum TControlStateItem {
    csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
    csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking
};
using TControlState = TSet<TControlStateItem>;

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;
// mousePos in client coordinates, (-1, -1) when the keyboard asked for the menu.
using TContextPopupEvent = std::function<void(TObject* sender, TPoint mousePos, bool& handled)>;
// mousePos in screen coordinates; delta in WHEEL_DELTA steps (120 a notch, up positive).
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* sender, TShiftState shift, TPoint mousePos, bool& handled)>;

extern const TEnumInfo AlignInfo;
extern const TEnumInfo AnchorKindInfo;
extern const TEnumInfo AlignmentInfo;

// Key state of the message being handled: Shift and Ctrl as held, Alt from the key data.
TShiftState KeyDataToShiftState(LPARAM keyData);
// Mouse key flags (MK_*) of a mouse message with the modifiers held now.
TShiftState KeysToShiftState(WPARAM keys);
// The modifiers held now (as the input last delivered them).
TShiftState ShiftStateNow();

// The smallest and largest size a control may take; 0 is no limit.
class TSizeConstraints : public TPersistent {
    YJ_CLASS_PUBLISHED(TSizeConstraints, TPersistent)
public:
    TNotifyEvent OnChange;

    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int value);
    void SetMinHeight(int value);
    void SetMaxWidth(int value);
    void SetMaxHeight(int value);
    void Assign(const TPersistent* source) override;
    // Applies the limits to a proposed size.
    void Constrain(int& width, int& height) const;

private:
    void Change();
    int FMinWidth = 0;
    int FMinHeight = 0;
    int FMaxWidth = 0;
    int FMaxHeight = 0;
};

// Binds a control's canvas to the bitmap a paint pass draws into, with that pass's origins and
// clip, for the time of one Paint; the canvas is unbound again afterwards.
class TCanvasBinding {
public:
    TCanvasBinding(TCanvas& own, TCanvas& dc);
    ~TCanvasBinding();
    TCanvasBinding(const TCanvasBinding&) = delete;
    TCanvasBinding& operator=(const TCanvasBinding&) = delete;

private:
    TCanvas& FOwn;
};

// A visual element: bounds in its parent's client area, alignment and anchors, colour and font
// (taken from the parent while ParentColor / ParentFont), text, visibility and enablement,
// mouse handling and painting requests. Every message goes through WindowProc.
class TControl : public TComponent {
    YJ_CLASS_PUBLISHED(TControl, TComponent)
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;
    TContextPopupEvent OnContextPopup;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TMouseWheelUpDownEvent OnMouseWheelDown;

    // Replaceable window procedure (subclassing); by default calls WndProc.
    TWndMethod WindowProc;
    LRESULT Perform(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);
    bool HasParent() const { return FParent != nullptr; }

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    // Applies the constraints; a change repaints, re-aligns the siblings and sends WM_SIZE/WM_MOVE.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    // The client area in the control's own coordinates.
    virtual TRect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int value);
    void SetClientHeight(int value);
    // Screen coordinates of the client area's origin.
    TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors value);
    TSizeConstraints* Constraints() { return &FConstraints; }
    void SetConstraints(const TSizeConstraints& value) { FConstraints.Assign(&value); }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    virtual bool Showing() const;
    virtual bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool value);

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    TFont* Font() { return &FFont; }
    const TFont* Font() const { return &FFont; }
    void SetFont(const TFont& value) { FFont.Assign(value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);

    // Text and Caption are one value; setting goes through WM_SETTEXT (LParam a const
    // std::string*), reading through WM_GETTEXT (LParam a std::string* to fill).
    std::string Text() const;
    void SetText(const std::string& value);
    std::string Caption() const { return Text(); }
    void SetCaption(const std::string& value) { SetText(value); }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value) { FHint = value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    // The menu a right click or the context-menu key opens (cleared when the menu is freed).
    void SetPopupMenu(TPopupMenu* value);

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle value) { FControlStyle = value; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState value) { FControlState = value; }
    bool MouseCapture() const;
    void SetMouseCapture(bool value);

    // Marks the control's area for repainting by the next paint pass.
    virtual void Invalidate();
    // Paints what is pending now.
    virtual void Update();
    void Repaint()
    {
        Invalidate();
        Update();
    }
    void Refresh() { Repaint(); }
    void BringToFront() { SetZOrder(true); }
    void SendToBack() { SetZOrder(false); }
    virtual void SetZOrder(bool topMost);

    virtual void Click();
    virtual void DblClick();
    void SetName(const std::string& value) override;

    // The parent's client coordinates of a point of this control's client area.
    TPoint ClientToParent(TPoint p) const;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    virtual void WndProc(TMessage& message);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Resize();
    virtual bool CanResize(int& newWidth, int& newHeight);
    // WM_CONTEXTMENU: OnContextPopup may handle it; else the PopupMenu opens.
    virtual void DoContextPopup(TPoint mousePos, bool& handled);
    // WM_MOUSEWHEEL: OnMouseWheel, then (unhandled) DoMouseWheelDown or DoMouseWheelUp by the
    // sign of the delta; true when handled (else the message goes on to the parent).
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
    // Asks the parent to align its children again with this one first.
    virtual void RequestAlign();
    void UpdateAnchorRules();
    void Loaded() override;
    // The control's window-coordinate offset of its client area (a windowed control's border).
    virtual TPoint ClientOffset() const { return {}; }
    // This control's area in its parent's client coordinates, repainted.
    void InvalidateControl();

private:
    friend class TWinControl;
    void HandleMouseMessage(TMessage& message);
    void HandleContextMenu(TMessage& message);
    void FontChanged();

    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TAlign FAlign = alNone;
    TAnchors FAnchors = {akLeft, akTop};
    TPoint FAnchorRules;
    TPoint FOriginalParentSize;
    bool FAnchorMove = false;
    TSizeConstraints FConstraints;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = true;
    TFont FFont;
    bool FParentFont = true;
    std::string FText;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    TControlStyle FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;
};

// A control with its own window: children in z-order, tab order and focus, keys, alignment of
// the children, and (when it has no parent) the bitmap its whole tree is composed into.
class TWinControl : public TControl {
    YJ_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    // Graphic children first, then windowed ones, each bottom to top (the class library's order).
    int ControlCount() const { return static_cast<int>(FGraphics.size() + FWindows.size()); }
    TControl* Controls(int index) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    // This control or one inside it.
    bool ContainsControl(const TControl* control) const;
    // The topmost visible child at a client point (windowed children before graphic ones).
    TControl* ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls = true) const;
    // Sends the message to every child until one answers non-zero.
    void Broadcast(TMessage& message);
    // Sends the message to every child.
    void NotifyControls(UINT message);

    // The window of this control, made on first use in the window system in force (which must
    // outlive the control); messages sent there reach WindowProc, with exceptions handed to
    // the application.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != 0; }
    void HandleNeeded() { Handle(); }
    // Windows of this system are never re-created: the control keeps its handle and repaints.
    void RecreateWnd();

    int TabOrder() const;
    void SetTabOrder(int value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    virtual bool CanFocus() const;
    virtual bool Focused() const;
    // Raises EInvalidOperation when the control cannot take the focus.
    virtual void SetFocus();
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
    void GetTabOrderList(std::vector<TWinControl*>& list) const;

    void DisableAlign();
    void EnableAlign();
    bool AlignDisabled() const { return FAlignLevel != 0; }
    void Realign();
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }

    TRect ClientRect() const override;
    void Invalidate() override;
    void Update() override;
    void SetZOrder(bool topMost) override;
    // Marks part of the client area for repainting.
    void InvalidateRect(const TRect& rect);

    // Paints this control with its children into the canvas, its top-left at (x, y).
    void PaintTo(TCanvas& canvas, int x, int y);
    // A control without parent is composed into this bitmap of its size.
    TBitmap& Surface();
    // Composes what is pending into the surface (of the topmost ancestor) now.
    void PaintNow();
    // The area of the surface waiting to be painted, in window coordinates.
    TRect PendingRect() const { return FPending; }

protected:
    void WndProc(TMessage& message) override;
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(char& key);
    virtual void DoEnter();
    virtual void DoExit();
    // Children are aligned within this rectangle; a container narrows it to its inner area.
    virtual void AdjustClientRect(TRect& rect) const;
    virtual void AlignControls(TControl* control, TRect& rect);
    // Paints the client area with the dc bound to it (a custom control binds its canvas).
    virtual void PaintWindow(TCanvas& dc);
    // The window's non-client border on each side; the client area lies inside it.
    virtual TRect NonClientMargins() const;
    TPoint ClientOffset() const override;
    void Loaded() override;
    // Painting of the children of a client area that the dc is bound to.
    void PaintControls(TCanvas& dc);

private:
    friend class TControl;
    friend class TCustomForm;
    void AlignControl(TControl* control);
    void DoAlign(TAlign align, TControl* control, TRect& rect);
    void DoPosition(TControl* control, TAlign align, TRect& rect);
    bool DoKeyDown(TMessage& message);
    bool DoKeyUp(TMessage& message);
    bool DoKeyPress(TMessage& message);
    void HandleDialogKey(TMessage& message);
    void HandleDialogChar(TMessage& message);
    void MainWndProc(TMessage& message);
    void PaintTree(TBitmap& target, TPoint origin, const TRect& clip);
    void RootInvalidate(const TRect& windowRect);
    void UpdateTabOrder(int value);

    std::vector<TControl*> FGraphics;
    std::vector<TWinControl*> FWindows;
    std::vector<TWinControl*> FTabList;
    int FPendingTabOrder = -1;
    bool FTabStop = false;
    HWND FHandle = 0;
    TWindowSystem* FHandleSystem = nullptr;
    int FAlignLevel = 0;
    int FBorderWidth = 0;
    bool FDoubleBuffered = false;
    std::unique_ptr<TBitmap> FSurface;
    TRect FPending;
    bool FPaintPosted = false;
};

// A windowless control drawn on its parent's surface: labels, shapes, small buttons.
class TGraphicControl : public TControl {
    YJ_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    TCanvas* Canvas() { return &FCanvas; }

protected:
    void WndProc(TMessage& message) override;
    virtual void Paint() {}

private:
    TCanvas FCanvas;
};

// A windowed control that paints itself on its canvas.
class TCustomControl : public TWinControl {
    YJ_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;
    TCanvas* Canvas() { return &FCanvas; }

protected:
    void PaintWindow(TCanvas& dc) override;
    virtual void Paint() {}

private:
    TCanvas FCanvas;
};

// Properties the control classes declare without publishing them, for descendants to publish
// by name as their published sections redeclare them: "Align", "Anchors", "Caption", "Color",
// "Constraints", "Enabled", "Font", "ParentColor", "ParentFont", "ParentShowHint", "ShowHint",
// "Text", "Visible", "ClientWidth", "ClientHeight", "OnClick", "OnDblClick", "OnMouseDown",
// "OnMouseMove", "OnMouseUp", "OnMouseEnter", "OnMouseLeave", "OnResize"; windowed controls
// also "TabOrder", "TabStop", "BorderWidth", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress",
// "OnKeyUp". An unknown name raises EPropertyError.
const TPropInfo& UnpublishedControlProperty(std::string_view name, bool windowed);
template <class C>
void PublishInherited(TPublisher<C>& published, std::initializer_list<std::string_view> names)
{
    for (std::string_view name : names)
        published.Redeclare(UnpublishedControlProperty(name, std::is_base_of_v<TWinControl, C>));
}

// The mouse as the input last left it (screen coordinates).
class TMouse {
public:
    TPoint CursorPos() const;
    void SetCursorPos(TPoint p);
    // The cursor shape shown now; a window answering WM_SETCURSOR sets it.
    TCursor ShownCursor() const;
    void SetShownCursor(TCursor value);
};
extern TMouse* Mouse;

// The control holding the mouse capture: every mouse message goes to it.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);
// The control the mouse is over, as the last enter and leave notices told.
TControl* MouseControl();
// The control of a window handle; nullptr for windows of no control.
TWinControl* FindControl(HWND window);
// The topmost control with no parent above the control.
TWinControl* RootOf(const TControl* control);
