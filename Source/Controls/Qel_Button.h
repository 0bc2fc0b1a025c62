#pragma once
#include <memory>

#include "Platform/Gfx/Bitmap.h"
#include "Platform/Gfx/ImageList.h"
#include "Platform/VCL/Controls.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Source/Controls/Qel_Common.h"
#include "Source/Controls/Qel_Controller.h"

enum TQelControlButtonStyle { cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown, cbsDropDown };
extern const TEnumInfo QelControlButtonStyleInfo;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
extern const TEnumInfo ButtonLayoutInfo;

// The glyph strip rule of the kit's buttons: a glyph whose width is a whole multiple of its
// (non-zero) height holds width div height images when that is below 5, else one.
int NumGlyphsOf(const TBitmap& glyph, int current);

// A small windowless button with an arrow or a glyph, embedded in the kit's button edit; spin
// buttons click again and again while held (RepeatClicks: after InitialDelay, then every Delay).
class TQelControlButton : public TGraphicControl {
    YJ_CLASS_PUBLISHED(TQelControlButton, TGraphicControl)
public:
    explicit TQelControlButton(TComponent* owner);
    ~TQelControlButton() override;

    bool Flat() const { return FFlat; }
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value);
    TBitmap* Glyph() { return &FGlyph; }
    int NumGlyphs() const { return FNumGlyphs; }
    TQelControlButtonStyle Style() const { return FStyle; }
    bool RepeatClicks() const { return FRepeatClicks; }
    void SetRepeatClicks(bool value) { FRepeatClicks = value; }
    int InitialDelay() const { return FInitialDelay; }
    void SetInitialDelay(int value) { FInitialDelay = static_cast<WORD>(value); }
    int Delay() const { return FDelay; }
    void SetDelay(int value) { FDelay = static_cast<WORD>(value); }
    bool Down() const { return FDown; }
    bool Tracking() const { return FTracking; }
    bool Hot() const { return FHot; }

    virtual void DrawButtonFace(TCanvas* canvas, const TRect& rect);
    virtual void DrawSpinButton(TCanvas* canvas, const TRect& rect);
    virtual void DrawDropDownButton(TCanvas* canvas, const TRect& rect);
    virtual void DrawGlyph(TCanvas* canvas, const TRect& rect);
    virtual TSize GetGlyphSize() const;
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void SetFlat(bool value);
    virtual void SetGlyph(const TBitmap& value);
    virtual void SetNumGlyphs(int value);
    virtual void SetStyle(TQelControlButtonStyle value);

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool Active() const;
    void RepeatTick();
    void StopRepeat();
    // The frame and inside of a spin or drop-down button.
    void DrawFrame(TCanvas* canvas, const TRect& rect);

    bool FFlat = false;
    TColor FFrameColor = clBtnShadow;
    TBitmap FGlyph;
    int FNumGlyphs = 1;
    TQelControlButtonStyle FStyle = cbsNone;
    bool FRepeatClicks = false;
    WORD FInitialDelay = 400;
    WORD FDelay = 100;
    TTimer* FRepeatTimer = nullptr;
    bool FDown = false;
    bool FTracking = false;
    bool FHot = false;
};

// The kit's push button: a vertical two-colour gradient face, a one-pixel frame with cut
// corners, a hot-tracking frame colour and an embossed caption while disabled, painted in one
// piece from an off-screen bitmap. Space, Enter (on the button Enter presses now), Escape (on a
// Cancel button) and the caption's accelerator press it; a press first gives the parent form
// the button's ModalResult.
class TQelCustomButton : public TCustomControl {
    YJ_CLASS(TQelCustomButton, TCustomControl)
public:
    explicit TQelCustomButton(TComponent* owner);
    ~TQelCustomButton() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    TColor FlatButtonColor() const { return FFlatButtonColor; }
    void SetFlatButtonColor(TColor value);
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value);
    TColor FrameHotColor() const { return FFrameHotColor; }
    void SetFrameHotColor(TColor value);
    bool FrameHotTrack() const { return FFrameHotTrack; }
    void SetFrameHotTrack(bool value);
    bool RoundStyle() const { return FRoundStyle; }
    void SetRoundStyle(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    TQelFrameController* FrameController() const { return FLink.Controller(); }
    void SetFrameController(TQelFrameController* value) { FLink.SetController(value); }

    bool Down() const { return FDown; }
    bool Tracking() const { return FTracking; }
    bool Highlight() const { return FHighlight; }
    bool SpaceArmed() const { return FSpaceArmed; }
    bool ActiveDefault() const { return FActiveDefault; }

    void Click() override;
    void Notification(TComponent* component, TOperation operation) override;

    virtual void ClickButton();
    virtual void RepaintState();
    virtual void HighlightChanged();
    virtual TRect GetContentRect() const;
    virtual void PaintFace(TCanvas* canvas);
    virtual void PaintFrame(TCanvas* canvas);
    virtual void PaintCaption(TCanvas* canvas);

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyUp(WORD& key, TShiftState shift) override;
    // The caption's rectangle before the pressed shift.
    TRect PlainContentRect() const;
    void SetHighlight(bool value);

private:
    TAlignment FAlignment = taCenter;
    bool FCancel = false;
    bool FDefault = false;
    TModalResult FModalResult = mrNone;
    TColor FFlatButtonColor = 0xC0C0C0;
    TColor FFrameColor = 0x808080;
    TColor FFrameHotColor = 0x808080;
    bool FFrameHotTrack = false;
    bool FRoundStyle = true;
    bool FTransparent = false;
    TQelFrameControllerLink FLink{*this};
    bool FDown = false;
    bool FTracking = false;
    bool FHighlight = false;
    bool FSpaceArmed = false;
    bool FActiveDefault = false;
};

class TQelButton : public TQelCustomButton {
    YJ_CLASS_PUBLISHED(TQelButton, TQelCustomButton)
public:
    explicit TQelButton(TComponent* owner);
};

// The button of every dialog and order screen: a glyph (or an image of an image list) beside
// the caption, placed by Layout, Margin (-1 centres glyph and caption together) and Spacing.
class TQelBitBtn : public TQelButton {
    YJ_CLASS_PUBLISHED(TQelBitBtn, TQelButton)
public:
    explicit TQelBitBtn(TComponent* owner);
    ~TQelBitBtn() override;

    TBitmap* Glyph() { return &FGlyph; }
    int NumGlyphs() const { return FNumGlyphs; }
    TButtonLayout Layout() const { return FLayout; }
    int Margin() const { return FMargin; }
    int Spacing() const { return FSpacing; }
    int ImageIndex() const { return FImageIndex; }
    int DisabledIndex() const { return FDisabledIndex; }
    TImageList* Images() const { return FImages; }

    virtual TSize GetGlyphSize() const;
    virtual TRect GetGlyphRect() const;
    virtual void DrawImage(TCanvas* canvas, const TRect& rect);
    virtual void DrawGlyph(TCanvas* canvas, const TRect& rect);
    virtual void SetGlyph(const TBitmap& value);
    virtual void SetLayout(TButtonLayout value);
    // Values below -1 are refused.
    virtual void SetMargin(int value);
    virtual void SetNumGlyphs(int value);
    virtual void SetSpacing(int value);
    virtual void SetImageIndex(int value);
    virtual void SetDisabledIndex(int value);
    // The list is not owned; the button repaints when it changes and forgets it when it is freed.
    virtual void SetImages(TImageList* value);

    TRect GetContentRect() const override;
    void PaintCaption(TCanvas* canvas) override;

private:
    bool HasPicture() const;
    // The caption's height, word-wrapped and centred in the content width (Margin -1).
    int CaptionHeight() const;

    TBitmap FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = 2;
    TImageList* FImages = nullptr;
    int FImagesLink = 0;
    int FImagesFreeLink = 0;
    int FImageIndex = -1;
    int FDisabledIndex = -1;
};
