/*
 * Draws a picture inside a control's bounds and repaints when the picture or a drawing option
 * changes. The setters store a flag and invalidate; the geometry is worked out afresh in DestRect
 * at paint time, so no cached rectangle can go stale. Paint then stretches the bitmap into that
 * rectangle.
 */
#include "Platform/VCL/Image.h"

void TImage::DefineProperties(TPublisher<TImage>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Constraints", "Enabled", "ParentShowHint", "ShowHint",
                                 "Visible", "OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
    published.Boolean("Center", &TImage::Center, &TImage::SetCenter)
        .Boolean("Stretch", &TImage::Stretch, &TImage::SetStretch)
        .Boolean("Proportional", &TImage::Proportional, &TImage::SetProportional)
        .Boolean("Transparent", &TImage::Transparent, &TImage::SetTransparent);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 105, 105);
    FPicture.OnChange = [this](TObject*) { Invalidate(); };
}

void TImage::SetCenter(bool value)
{
    FCenter = value;
    Invalidate();
}

void TImage::SetStretch(bool value)
{
    FStretch = value;
    Invalidate();
}

void TImage::SetProportional(bool value)
{
    FProportional = value;
    Invalidate();
}

void TImage::SetTransparent(bool value)
{
    FTransparent = value;
    Invalidate();
}

TRect TImage::DestRect() const
{
    int w = FPicture.Width();
    int h = FPicture.Height();
    int cw = Width();
    int ch = Height();
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        // Proportional alone shrinks a picture that is too large; with Stretch it also enlarges. A
        // 200 x 100 picture in a 105 x 105 control compares 10500 with 21000, so the width rules:
        // 105 x 52, moved down 26 when centred.
        if (FProportional && w > 0 && h > 0) {
            // The larger of the two scales that still fit.
            if (static_cast<long long>(cw) * h > static_cast<long long>(ch) * w) {
                w = w * ch / h;
                h = ch;
            } else {
                h = h * cw / w;
                w = cw;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    TRect r{0, 0, w, h};
    if (FCenter)
        r.Offset((cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImage::Paint()
{
    if (FPicture.Empty())
        return;
    TBitmap* bitmap = FPicture.Bitmap();
    if (bitmap->Transparent() == FTransparent) {
        Canvas()->StretchDraw(DestRect(), bitmap);
        return;
    }
    // The transparency flag differs, so it is set on a copy and the picture's own bitmap keeps its
    // setting.
    TBitmap work;
    work.Assign(*bitmap);
    work.SetTransparent(FTransparent);
    Canvas()->StretchDraw(DestRect(), &work);
}
