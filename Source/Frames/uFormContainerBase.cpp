#include "Source/Frames/uFormContainerBase.h"

#include "Platform/Base/Clock.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uWordReplace.h"

namespace {

constexpr int TitleHeight = 22;
constexpr int ButtonSize = 18;
constexpr std::intptr_t KeepResourceColours = 99;
constexpr std::uint32_t MoveGuardMs = 200;
constexpr WPARAM MoveByCaption = 0xF012;

enum { GlyphClose, GlyphMax, GlyphRestore };

// A 12 x 12 glyph of the kind on fuchsia, in the colour given.
void DrawGlyph(TBitmap& b, int kind, TColor ink)
{
    b.SetSize(12, 12);
    TCanvas* c = b.Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clFuchsia);
    c->FillRect({0, 0, 12, 12});
    c->Brush()->SetColor(ink);
    switch (kind) {
    case GlyphClose:
        for (int i = 1; i < 11; ++i) {
            c->FillRect({i, i, i + 1, i + 1});
            c->FillRect({11 - i, i, 12 - i, i + 1});
        }
        break;
    case GlyphMax:
        c->FrameRect({1, 1, 11, 11});
        c->FillRect({1, 2, 11, 3});
        break;
    default:
        c->FrameRect({1, 4, 8, 11});
        c->FrameRect({4, 1, 11, 8});
        break;
    }
}

} // namespace

void LoadTitleButtonGlyphs(TRzBmpButton* button, int kind)
{
    DrawGlyph(*button->BitmapUp(), kind, 0xE0E0E0);
    DrawGlyph(*button->BitmapDown(), kind, 0x808080);
    DrawGlyph(*button->BitmapHot(), kind, 0xFFFFFF);
}

TfrmContainerBase::TfrmContainerBase(TComponent* owner, bool dialog) : TfrmBase(owner, dialog)
{
    SetBorderIcons({biSystemMenu, biMinimize});
    SetColor(0x999999);

    pnlDummyTitle = new TQelPanel(this);
    pnlDummyTitle->SetName("pnlDummyTitle");
    pnlDummyTitle->SetParent(this);
    pnlDummyTitle->SetAlign(alTop);
    pnlDummyTitle->SetHeight(TitleHeight);
    pnlDummyTitle->SetVisualStyle(vsGradient);
    pnlDummyTitle->SetGradientColorStop(0xC1C1C1);
    pnlDummyTitle->SetBorderSides({});
    pnlDummyTitle->SetAlignment(taLeftJustify);
    pnlDummyTitle->SetParentFont(false);
    pnlDummyTitle->Font()->SetName("宋体");
    pnlDummyTitle->Font()->SetHeight(-12);
    pnlDummyTitle->Font()->SetStyle({fsBold});
    pnlDummyTitle->SetParentColor(true);
    pnlDummyTitle->SetVisible(false);
    pnlDummyTitle->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        pnlDummyTitleMouseDown(s, b, sh, x, y);
    };
    pnlDummyTitle->OnDblClick = [this](TObject* s) { pnlDummyTitleDblClick(s); };

    img_AppIcon = new TImage(this);
    img_AppIcon->SetName("img_AppIcon");
    img_AppIcon->SetParent(pnlDummyTitle);
    img_AppIcon->SetBounds(4, 2, 16, 16);
    img_AppIcon->SetTransparent(true);

    auto button = [this](const char* name, int kind, int right) {
        auto* b = new TRzBmpButton(this);
        b->SetName(name);
        b->SetParent(pnlDummyTitle);
        b->SetBounds(pnlDummyTitle->Width() - right, 2, ButtonSize, ButtonSize);
        b->SetAnchors({akTop, akRight});
        LoadTitleButtonGlyphs(b, kind);
        return b;
    };
    bt_Close = button("bt_Close", GlyphClose, ButtonSize + 2);
    // bt_Max2 lies above bt_Max: it is the one seen while the window is not maximised.
    bt_Max = button("bt_Max", GlyphRestore, 2 * ButtonSize + 2);
    bt_Max2 = button("bt_Max2", GlyphMax, 2 * ButtonSize + 2);
    bt_Max2->SetVisible(false);
    bt_Close->OnClick = [this](TObject* s) { bt_CloseClick(s); };
    bt_Max->OnClick = [this](TObject* s) { bt_MaxClick(s); };
    bt_Max2->OnClick = [this](TObject* s) { bt_MaxClick(s); };

    pl_Container = new TQelPanel(this);
    pl_Container->SetName("pl_Container");
    pl_Container->SetParent(this);
    pl_Container->SetAlign(alClient);
    pl_Container->SetBorderColor(clWhite);
    pl_Container->SetFlated(true);
    pl_Container->SetParentColor(false);
    pl_Container->SetColor(0x999999);

    QelContainer = new TQelContainer(this);
    QelContainer->SetName("QelContainer");
    QelContainer->SetParent(pl_Container);
    QelContainer->SetAlign(alClient);
    QelContainer->SetFrameWidth(5);
    QelContainer->SetParentColor(false);
    QelContainer->SetColor(clBtnFace);

    FOwnTitleBar = false;
}

void TfrmContainerBase::InitForm()
{
    TfrmBase::InitForm();
    BeforeInitForm();
    if (ModuleHost)
        if (ISkinProvider* skin = ModuleHost->GetSkinProvider())
            skin->RegisterForm(this, -1);
    if (!FOwnTitleBar)
        return;
    SetBorderStyle(bsNone);
    pnlDummyTitle->SetVisible(true);
    ApplySkinColors();
    SetBorderWidth(1);
    FMaximized = false;
    FRestoredWidth = Width();
    FRestoredHeight = Height();
    FRestoredLeft = (Screen->WorkAreaWidth() - Width()) / 2;
    FRestoredTop = (Screen->WorkAreaHeight() - Height()) / 2;
    bool canMaximize = BorderIcons().Contains(biMaximize);
    bt_Max->SetVisible(canMaximize);
    bt_Max2->SetVisible(canMaximize);
    img_AppIcon->Picture()->Assign(*Application->Icon());
    img_AppIcon->SetStretch(true);
    img_AppIcon->SetVisible(ModuleHost && ModuleHost->GetState().ShowIcon);
    TitleChanged(GetWordReplace()->Replace(Trim(Caption())));
}

void TfrmContainerBase::TitleChanged(const std::string& text)
{
    std::string title = (img_AppIcon->Visible() ? "    " : " ") + text;
    SetCaption(title);
    pnlDummyTitle->SetCaption(title);
}

void TfrmContainerBase::SetTitle(const std::string& text)
{
    TitleChanged(text);
}

void TfrmContainerBase::FirstShow()
{
    TfrmBase::FirstShow();
    if (FOwnTitleBar)
        SetHeight(Height() - pnlDummyTitle->Height());
    else
        pl_Container->SetBevelOuter(bvNone);
}

// A skin answer of clNone (no colour) leaves the title's font colour as it is.
void TfrmContainerBase::ApplySkinColors()
{
    if (!ModuleHost)
        return;
    ISkinProvider* skin = ModuleHost->GetSkinProvider();
    if (!skin)
        return;
    if (pnlDummyTitle->Tag() != KeepResourceColours) {
        int direction = skin->GetInteger("form.title.gradientdirection", 0);
        if (direction >= 0 && direction <= 9)
            pnlDummyTitle->SetGradientDirection(static_cast<TGradientDirection>(direction));
        auto text = static_cast<TColor>(skin->GetColor("form.title.text", static_cast<std::int32_t>(clNone)));
        if (text != clNone)
            pnlDummyTitle->Font()->SetColor(text);
        pnlDummyTitle->SetGradientColorStart(static_cast<TColor>(
            skin->GetColor("form.title.panel.start", static_cast<std::int32_t>(pnlDummyTitle->GradientColorStart()))));
        pnlDummyTitle->SetGradientColorStop(static_cast<TColor>(
            skin->GetColor("form.title.panel.stop", static_cast<std::int32_t>(pnlDummyTitle->GradientColorStop()))));
    }
    if (QelContainer->Tag() != KeepResourceColours)
        QelContainer->SetColor(static_cast<TColor>(
            skin->GetColor("form.window.frame", static_cast<std::int32_t>(QelContainer->Color()))));
    if (pl_Container->Tag() != KeepResourceColours) {
        pl_Container->SetBorderColor(static_cast<TColor>(
            skin->GetColor("form.bk.frame", static_cast<std::int32_t>(pl_Container->BorderColor()))));
        pl_Container->SetColor(static_cast<TColor>(
            skin->GetColor("form.bk.panel", static_cast<std::int32_t>(pl_Container->Color()))));
    }
}

void TfrmContainerBase::pnlDummyTitleMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    if (FMaximized || GetTickCount() - FLastMaxTick < MoveGuardMs)
        return;
    SetCaptureControl(nullptr);
    Perform(WM_SYSCOMMAND, MoveByCaption, 0);
}

void TfrmContainerBase::pnlDummyTitleDblClick(TObject* sender)
{
    bt_MaxClick(sender);
}

void TfrmContainerBase::bt_MaxClick(TObject*)
{
    if (!BorderIcons().Contains(biMaximize))
        return;
    LockWindowUpdate(GetDesktopWindow());
    try {
        FMaximized = !FMaximized;
        if (FMaximized) {
            bt_Max->SetVisible(true);
            FRestoredWidth = Width();
            FRestoredHeight = Height();
            FRestoredLeft = Left();
            FRestoredTop = Top();
            SetBounds(0, 0, Screen->WorkAreaWidth(), Screen->WorkAreaHeight());
        } else {
            bt_Max->SetVisible(false);
            SetBounds(FRestoredLeft, FRestoredTop, FRestoredWidth, FRestoredHeight);
        }
        bt_Max2->SetVisible(!bt_Max->Visible());
        FLastMaxTick = GetTickCount();
    } catch (...) {
        LockWindowUpdate(0);
        throw;
    }
    LockWindowUpdate(0);
}

void TfrmContainerBase::bt_CloseClick(TObject*)
{
    Close();
}
