/*
 * Holds an image as one array of 32-bit pixels, row after row without padding, along with its
 * format and transparency settings, and a picture that owns one such bitmap. Changes of size,
 * settings or whole content end in Changed; the picture hooks its bitmap's OnChange to raise its
 * own. Loading decodes into a separate bitmap first, so a decoder that throws leaves the present
 * image alone. A canvas is made on first use and has its state reset whenever the pixel array is
 * replaced.
 */
#include "Platform/Gfx/Bitmap.h"

#include <algorithm>
#include <cctype>

#include "Platform/Gfx/Canvas.h"
#include "Platform/Gfx/ImageIO.h"

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::~TBitmap() = default;

// Keeps the top left part both sizes share and fills the rest. Going from 4 x 3 to 2 x 5 keeps two
// pixels of each of the three rows and fills rows 3 and 4. Negative sizes count as 0, and an
// unchanged size reports nothing.
void TBitmap::SetSize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == FWidth && height == FHeight)
        return;
    // Multiplied as long long, because a size such as 70000 x 70000 overflows an int before it
    // could be compared.
    if (static_cast<long long>(width) * height > ImageIO::MaxPixels)
        throw EInvalidGraphicOperation("Bitmap too large: " + std::to_string(width) + " x " + std::to_string(height));
    // New area takes the canvas's brush colour, or white as long as no one has asked for a canvas.
    std::uint32_t fill = ColorToPixel(ColorToRGB(FCanvas ? FCanvas->Brush()->Color() : clWhite) & 0xFFFFFF);
    // Rows lie at multiples of the width, so a new width moves each of them; hence a second array.
    // Should its allocation fail, the bitmap is still unchanged.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    int keepW = std::min(width, FWidth), keepH = std::min(height, FHeight);
    for (int y = 0; y < keepH; ++y)
        std::copy_n(FPixels.begin() + static_cast<std::ptrdiff_t>(y) * FWidth, keepW,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    FPixels.swap(pixels);
    FWidth = width;
    FHeight = height;
    if (FCanvas)
        FCanvas->ResetState();
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value)
{
    if (FPixelFormat != value) {
        FPixelFormat = value;
        Changed();
    }
}

void TBitmap::SetAlphaFormat(TAlphaFormat value)
{
    if (FAlphaFormat != value) {
        FAlphaFormat = value;
        Changed();
    }
}

void TBitmap::SetTransparent(bool value)
{
    if (FTransparent != value) {
        FTransparent = value;
        Changed();
    }
}

// In automatic mode the colour is read from the bottom left pixel at each call, so it follows the
// image.
TColor TBitmap::TransparentColor() const
{
    if (FTransparentMode == tmFixed)
        return FTransparentColor;
    if (Empty())
        return clDefault;
    return Pixel(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor value)
{
    if (value != FTransparentColor) {
        // clDefault stands for "no colour chosen", so setting it returns to automatic mode, while
        // any other colour fixes the mode.
        FTransparentMode = value == clDefault ? tmAuto : tmFixed;
        FTransparentColor = value;
        Changed();
    }
}

void TBitmap::SetTransparentMode(TTransparentMode value)
{
    if (value != FTransparentMode) {
        if (value == tmAuto)
            FTransparentColor = clDefault;
        else if (FTransparentColor == clDefault)
            FTransparentColor = TransparentColor();
        // Must come after the call to TransparentColor above. That call reads the corner pixel
        // only while the mode is still automatic; under tmFixed it would just return the stored
        // clDefault.
        FTransparentMode = value;
        Changed();
    }
}

TCanvas* TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(this);
    return FCanvas.get();
}

// The pointer covers FWidth pixels and must not be kept across SetSize, Assign or a load, which
// replace the array. Writing through it does not raise Changed.
std::uint32_t* TBitmap::ScanLine(int row)
{
    if (row < 0 || row >= FHeight)
        throw EInvalidGraphicOperation("Scan line index out of range");
    return FPixels.data() + static_cast<std::ptrdiff_t>(row) * FWidth;
}

const std::uint32_t* TBitmap::ScanLine(int row) const
{
    if (row < 0 || row >= FHeight)
        throw EInvalidGraphicOperation("Scan line index out of range");
    return FPixels.data() + static_cast<std::ptrdiff_t>(row) * FWidth;
}

// Unlike ScanLine, a position outside the bitmap is answered with -1 instead of an exception.
TColor TBitmap::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return -1;
    return PixelToColor(FPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(x)]);
}

// The canvas and the OnChange handler stay this bitmap's own; only image and settings are copied.
void TBitmap::Assign(const TBitmap& source)
{
    if (&source == this)
        return;
    FPixels = source.FPixels;
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FPixelFormat = source.FPixelFormat;
    FAlphaFormat = source.FAlphaFormat;
    FTransparent = source.FTransparent;
    FTransparentColor = source.FTransparentColor;
    FTransparentMode = source.FTransparentMode;
    if (FCanvas)
        FCanvas->ResetState();
    Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const { canvas.StretchDraw(rect, this); }

std::unique_ptr<TBitmap> TBitmap::CreateMask(TColor transparentColor) const
{
    auto mask = std::make_unique<TBitmap>(FWidth, FHeight);
    std::uint32_t key = ColorToPixel(ColorToRGB(transparentColor) & 0xFFFFFF);
    // White marks the pixels of the given colour, black all others. The top byte is left out of
    // the comparison, so 0x80123456 and 0x00123456 match the same key.
    for (std::size_t i = 0; i < FPixels.size(); ++i)
        mask->FPixels[i] = (FPixels[i] & 0xFFFFFF) == key ? 0xFFFFFFu : 0u;
    return mask;
}

void TBitmap::LoadFromFile(const std::string& fileName) { LoadFromMemory(ImageIO::ReadFileBytes(fileName)); }

void TBitmap::LoadFromMemory(std::string_view bytes)
{
    TBitmap loaded;
    ImageIO::ReadBmp(bytes, loaded);
    // Transparency flag, colour and mode are not taken from the loaded bitmap, so unlike with
    // Assign the present ones stay in force.
    FPixels.swap(loaded.FPixels);
    FWidth = loaded.FWidth;
    FHeight = loaded.FHeight;
    FPixelFormat = loaded.FPixelFormat;
    FAlphaFormat = loaded.FAlphaFormat;
    if (FCanvas)
        FCanvas->ResetState();
    Changed();
}

// Writes BMP data whatever the extension of fileName.
void TBitmap::SaveToFile(const std::string& fileName) const { ImageIO::WriteFileBytes(fileName, ImageIO::WriteBmp(*this)); }

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

TBitmap* TPicture::Bitmap()
{
    if (!FBitmap) {
        FBitmap = std::make_unique<TBitmap>();
        // The handler holds this picture's address, so the picture must not move while the bitmap
        // lives. Creating the empty bitmap does not itself count as a change.
        FBitmap->OnChange = [this](TObject*) { Changed(); };
    }
    return FBitmap.get();
}

void TPicture::LoadFromFile(const std::string& fileName) { LoadFromMemory(ImageIO::ReadFileBytes(fileName)); }

void TPicture::LoadFromMemory(std::string_view bytes)
{
    auto loaded = std::make_unique<TBitmap>();
    ImageIO::ReadImage(bytes, *loaded);
    // Hooked up only after decoding, so that listeners hear of one change, once the new bitmap is
    // in place. The old bitmap is destroyed by the move, and pointers from an earlier Bitmap() go
    // with it.
    loaded->OnChange = [this](TObject*) { Changed(); };
    FBitmap = std::move(loaded);
    Changed();
}

void TPicture::SaveToFile(const std::string& fileName) const
{
    if (!FBitmap)
        throw EInvalidGraphicOperation("Cannot save an empty picture");
    // Compares just the last four characters, in lower case: "A.PNG" is saved as PNG, while every
    // other ending, or a name under four characters, gives BMP.
    std::string ext = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : "";
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".png")
        ImageIO::SavePngFile(*FBitmap, fileName);
    else
        FBitmap->SaveToFile(fileName);
}

void TPicture::Assign(const TPicture& source)
{
    if (&source == this)
        return;
    if (!source.FBitmap) {
        Clear();
        return;
    }
    Assign(*source.FBitmap);
}

void TPicture::Assign(const TBitmap& source)
{
    // Copies into the existing bitmap, so pointers from Bitmap() stay good. There is no call to
    // Changed here, since the bitmap reports its own change through the handler.
    Bitmap()->Assign(source);
}

void TPicture::Clear()
{
    if (FBitmap) {
        // Dropped before Changed, so that a listener already finds the picture empty.
        FBitmap.reset();
        Changed();
    }
}
