/*
 * Holds equally sized pictures with their masks, cuts new ones out of strips and draws them. Add
 * and AddMasked each turn their idea of transparency into one flag per source pixel and leave the
 * cutting to AddPieces. Changes to the images end in Changed, which calls OnChange first and the
 * registered links after it. Both listener lists draw their handles from one counter, so a handle
 * from one never matches an entry in the other.
 */
#include "Platform/Gfx/ImageList.h"

#include <algorithm>

#include "Platform/Gfx/Canvas.h"

// Both bitmaps have the list's Width and Height. Picture keeps the source colour even under
// transparent pixels.
struct TImageList::Image {
    std::unique_ptr<TBitmap> Picture;
    std::unique_ptr<TBitmap> Mask; // white: transparent
};

// Sides are kept at 1 or more, here and in SetSize, so AddPieces can divide by FWidth.
TImageList::TImageList(int width, int height) : FWidth(std::max(1, width)), FHeight(std::max(1, height)) {}

TImageList::~TImageList()
{
    // The listeners are moved out first, so one that unregisters while being told edits the
    // emptied member and not the vector being walked.
    auto links = std::move(FFreeLinks);
    FFreeLinks.clear();
    for (auto& [handle, listener] : links)
        listener(this);
}

int TImageList::RegisterFreeNotify(std::function<void(TImageList*)> listener)
{
    int handle = FNextLink++;
    FFreeLinks.emplace_back(handle, std::move(listener));
    return handle;
}

void TImageList::UnRegisterFreeNotify(int handle)
{
    std::erase_if(FFreeLinks, [handle](const auto& link) { return link.first == handle; });
}

void TImageList::Changed()
{
    if (OnChange)
        OnChange(this);
    // A listener may unregister while being told, so walk a copy.
    auto links = FLinks;
    // Because this is a copy, a listener removed by an earlier one in the same round is still
    // called this once.
    for (auto& [handle, listener] : links)
        if (listener)
            listener(this);
}

int TImageList::RegisterChanges(std::function<void(TImageList*)> listener)
{
    FLinks.emplace_back(FNextLink, std::move(listener));
    return FNextLink++;
}

void TImageList::UnRegisterChanges(int handle)
{
    std::erase_if(FLinks, [handle](const auto& link) { return link.first == handle; });
}

void TImageList::SetSize(int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    // The stored bitmaps have the old size, while Draw and GetBitmap read them by FWidth and
    // FHeight, so they cannot stay.
    FImages.clear();
    Changed();
}

// Expects one flag for each pixel of image, row after row, image.Width() flags to a row.
int TImageList::AddPieces(const TBitmap& image, const std::vector<bool>& transparent)
{
    if (image.Empty())
        return -1;
    int first = Count();
    // Columns left over after the last full piece are dropped: a strip 40 wide in a list 16 wide
    // gives 2 images and loses 8 columns. A strip narrower than one piece still gives one image,
    // filled up with transparent pixels.
    int pieces = std::max(1, image.Width() / FWidth);
    for (int p = 0; p < pieces; ++p) {
        auto img = std::make_unique<Image>();
        img->Picture = std::make_unique<TBitmap>(FWidth, FHeight);
        img->Mask = std::make_unique<TBitmap>(FWidth, FHeight);
        for (int y = 0; y < FHeight; ++y) {
            std::uint32_t* dst = img->Picture->ScanLine(y);
            std::uint32_t* msk = img->Mask->ScanLine(y);
            for (int x = 0; x < FWidth; ++x) {
                int sx = p * FWidth + x;
                bool inside = sx < image.Width() && y < image.Height();
                std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width()) + static_cast<std::size_t>(sx);
                // The test of inside must come first: past the right edge, at would point to a
                // flag of the next row or beyond the end.
                bool clear = !inside || transparent[at];
                dst[x] = inside ? image.ScanLine(y)[sx] & 0xFFFFFFu : 0;
                msk[x] = clear ? 0xFFFFFFu : 0;
            }
        }
        FImages.push_back(std::move(img));
    }
    // One notice for the whole strip, after all its pieces are in the list.
    Changed();
    return first;
}

int TImageList::Add(const TBitmap& image, const TBitmap* mask)
{
    // All pixels start opaque, so those that a smaller mask does not cover stay opaque.
    std::vector<bool> transparent(static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()), false);
    if (mask)
        for (int y = 0; y < std::min(image.Height(), mask->Height()); ++y)
            for (int x = 0; x < std::min(image.Width(), mask->Width()); ++x)
                transparent[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width()) + static_cast<std::size_t>(x)] =
                    (mask->ScanLine(y)[x] & 0xFFFFFFu) == 0xFFFFFFu;
    return AddPieces(image, transparent);
}

int TImageList::AddMasked(const TBitmap& image, TColor maskColor)
{
    if (image.Empty())
        return -1;
    // Taken once from the whole strip, so with clDefault all pieces share the colour of the
    // strip's bottom-left pixel.
    TColor key = maskColor == clDefault ? image.Pixel(0, image.Height() - 1) : ColorToRGB(maskColor);
    std::vector<bool> transparent(static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()));
    // For clNone the loop does not run and all flags stay false.
    for (int y = 0; y < image.Height() && maskColor != clNone; ++y)
        for (int x = 0; x < image.Width(); ++x)
            transparent[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width()) + static_cast<std::size_t>(x)] =
                image.Pixel(x, y) == (key & 0xFFFFFF);
    return AddPieces(image, transparent);
}

void TImageList::Delete(int index)
{
    // A bad index throws here, while Draw ignores it and GetBitmap returns false.
    if (index < 0 || index >= Count())
        throw EInvalidArgument("Image list index out of bounds (" + std::to_string(index) + ")");
    // The images behind the deleted one move down by one index.
    FImages.erase(FImages.begin() + index);
    Changed();
}

void TImageList::Clear()
{
    if (FImages.empty())
        return;
    FImages.clear();
    Changed();
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const
{
    if (!canvas || index < 0 || index >= Count())
        return;
    const Image& img = *FImages[static_cast<std::size_t>(index)];
    if (enabled) {
        canvas->MaskedStretchBlt(x, y, FWidth, FHeight, img.Picture->Canvas(), 0, 0, FWidth, FHeight, *img.Mask, 0, 0);
        return;
    }
    // The shape of the disabled look: opaque pixels that are not white.
    TBitmap shape(FWidth, FHeight);
    // The result serves as a mask, so 0 marks the pixels to paint and white those to leave alone.
    for (int row = 0; row < FHeight; ++row) {
        const std::uint32_t* p = img.Picture->ScanLine(row);
        const std::uint32_t* m = img.Mask->ScanLine(row);
        std::uint32_t* s = shape.ScanLine(row);
        for (int col = 0; col < FWidth; ++col)
            s[col] = (m[col] & 0xFFFFFFu) == 0 && (p[col] & 0xFFFFFFu) != 0xFFFFFFu ? 0u : 0xFFFFFFu;
    }
    TBitmap ink(FWidth, FHeight);
    ink.Canvas()->Brush()->SetColor(clBtnHighlight);
    ink.Canvas()->FillRect(Rect(0, 0, FWidth, FHeight));
    // The highlight has to be drawn first: the shadow then covers it except where it sticks out to
    // the right and below.
    canvas->MaskedStretchBlt(x + 1, y + 1, FWidth, FHeight, ink.Canvas(), 0, 0, FWidth, FHeight, shape, 0, 0);
    ink.Canvas()->Brush()->SetColor(clBtnShadow);
    ink.Canvas()->FillRect(Rect(0, 0, FWidth, FHeight));
    canvas->MaskedStretchBlt(x, y, FWidth, FHeight, ink.Canvas(), 0, 0, FWidth, FHeight, shape, 0, 0);
}

bool TImageList::GetBitmap(int index, TBitmap& into) const
{
    if (index < 0 || index >= Count())
        return false;
    const Image& img = *FImages[static_cast<std::size_t>(index)];
    into.SetSize(FWidth, FHeight);
    // The system colour is resolved once per call, so the copy handed out keeps it if the colour
    // changes later.
    std::uint32_t face = ColorToPixel(ColorToRGB(clBtnFace));
    for (int row = 0; row < FHeight; ++row) {
        const std::uint32_t* p = img.Picture->ScanLine(row);
        const std::uint32_t* m = img.Mask->ScanLine(row);
        std::uint32_t* d = into.ScanLine(row);
        for (int col = 0; col < FWidth; ++col)
            d[col] = (m[col] & 0xFFFFFFu) ? face : p[col];
    }
    into.Modified();
    return true;
}
