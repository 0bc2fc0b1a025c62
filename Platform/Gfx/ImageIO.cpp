/*
 * Turns BMP bytes into bitmaps and back, recognises picture formats by their first bytes, and
 * moves whole files to and from disk. ReadImage lets DetectFormat choose the reader that gets the
 * bytes. ReadBmp checks header, masks, palette and pixel length before it allocates the picture,
 * decodes into a local bitmap and assigns that to the caller's at the end, so a rejected file
 * leaves the caller's bitmap as it was. Pixels are 32-bit words with blue in the low byte, then
 * green, then red.
 */
#include "Platform/Gfx/ImageIO.h"

#include "Platform/Base/Files.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace ImageIO {

namespace {

// Never returns, so the code after a failed check can rely on what was checked.
[[noreturn]] void BadBmp(const std::string& why) { throw EInvalidGraphic("Bitmap image is not valid: " + why); }

// Reads four bytes with the lowest first, whatever the machine's byte order or the alignment: 36
// 00 00 00 gives 54. The unsigned char casts keep bytes above 127 from sign-extending into the
// higher ones. The caller must have checked that at + 4 bytes exist.
std::uint32_t U32(std::string_view b, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t U16(std::string_view b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

void Put16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// The low half goes first, which together with Put16 gives the byte order U32 reads.
void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The value of a bit field scaled to 0..255.
std::uint32_t Field(std::uint32_t v, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    // The loop ends because the mask has at least one bit set; the test above saw to that.
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // For a mask without gaps, bits is also the largest value the field can hold. Mask 0x7C00
    // gives shift 10 and bits 31, so raw 31 becomes 255 and raw 16 becomes (4080 + 15) / 31 = 132.
    std::uint32_t bits = mask >> shift, raw = (v & mask) >> shift;
    // Multiplied in 64 bits, since a field wider than 24 bits times 255 would overflow 32.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(raw) * 255 + bits / 2) / bits);
}

// The fail function has to throw, because CheckSize goes on after calling it. Sides of up to 2^31
// multiply to at most 2^62, which long long holds.
void CheckSize(long long w, long long h, void (*fail)(const std::string&))
{
    if (w <= 0 || h <= 0)
        fail("empty or negative size");
    if (w * h > MaxPixels)
        fail("size " + std::to_string(w) + " x " + std::to_string(h) + " too large");
}

} // namespace

// Each length is tested before the bytes are looked at, so empty or very short input ends as
// Unknown.
TImageFormat DetectFormat(std::string_view b)
{
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M')
        return TImageFormat::Bmp;
    if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1A\n", 8) == 0)
        return TImageFormat::Png;
    if (b.size() >= 3 && std::memcmp(b.data(), "\xFF\xD8\xFF", 3) == 0)
        return TImageFormat::Jpeg;
    return TImageFormat::Unknown;
}

void ReadBmp(std::string_view b, TBitmap& into)
{
    // The 14-byte file header and the smallest info header of 12 bytes must be there before the
    // fields at 10 and 14 are read.
    if (b.size() < 14 + 12 || b[0] != 'B' || b[1] != 'M')
        BadBmp("no bitmap header");
    std::uint32_t offBits = U32(b, 10);
    std::uint32_t infoSize = U32(b, 14);
    if (infoSize != 12 && (infoSize < 40 || infoSize > 1024))
        BadBmp("unknown info header size " + std::to_string(infoSize));
    // With an info header of 40 bytes or more this guarantees 54 bytes, enough for the last field
    // read below, at 46 to 49.
    if (b.size() < 14 + static_cast<std::size_t>(infoSize))
        BadBmp("info header cut off");
    long long width, height;
    unsigned bpp, compression = 0, colorsUsed = 0;
    bool core = infoSize == 12;
    if (core) {
        width = U16(b, 18);
        height = static_cast<std::int16_t>(U16(b, 20));
        bpp = U16(b, 24);
    } else {
        width = static_cast<std::int32_t>(U32(b, 18));
        height = static_cast<std::int32_t>(U32(b, 22));
        bpp = U16(b, 28);
        compression = U32(b, 30);
        colorsUsed = U32(b, 46);
    }
    // A negative height marks rows stored from the top down. As height is a long long, even
    // -2147483648 can be negated without overflow.
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    CheckSize(width, height, [](const std::string& why) { BadBmp(why); });
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        BadBmp("unsupported " + std::to_string(bpp) + " bits a pixel");
    std::uint32_t masks[3] = {0, 0, 0};
    if (compression == 3) { // bit fields
        if (bpp != 16 && bpp != 32)
            BadBmp("bit fields need 16 or 32 bits a pixel");
        // The masks start after the first 40 bytes of info header, whether they follow a 40-byte
        // header or are part of a longer one. Their order is red, green, blue.
        std::size_t at = 14 + 40;
        if (b.size() < at + 12)
            BadBmp("bit masks cut off");
        for (int i = 0; i < 3; ++i)
            masks[i] = U32(b, at + 4 * static_cast<std::size_t>(i));
    } else if (compression != 0) {
        BadBmp("compression " + std::to_string(compression) + " not supported");
    } else if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        // A count of 0 stands for the full palette, 2 to the power of bpp: 16 colours at 4 bits.
        std::size_t count = colorsUsed ? colorsUsed : (1u << bpp);
        if (count > 256)
            BadBmp("palette of " + std::to_string(count) + " colours");
        // Core files have three bytes a colour, the others four, of which the last is ignored.
        // Blue comes first, so the packing below gives finished pixel words.
        std::size_t entry = core ? 3 : 4, at = 14 + infoSize;
        if (b.size() < at + count * entry)
            BadBmp("palette cut off");
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t p = at + i * entry;
            palette.push_back(static_cast<unsigned char>(b[p]) | static_cast<unsigned char>(b[p + 1]) << 8 |
                              static_cast<unsigned char>(b[p + 2]) << 16);
        }
    }
    // File rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 120 bits, which
    // (120 + 31) / 32 rounds to 4 words, or 16 bytes.
    std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    // The first test keeps the subtraction from wrapping, and dividing by the stride avoids a
    // product that could overflow. The stride is at least 4, as the width is at least 1.
    if (offBits > b.size() || (b.size() - offBits) / stride < static_cast<std::size_t>(height))
        BadBmp("pixel data cut off");

    TBitmap out;
    out.SetSize(static_cast<int>(width), static_cast<int>(height));
    for (long long row = 0; row < height; ++row) {
        std::string_view line = b.substr(offBits + static_cast<std::size_t>(row) * stride, stride);
        std::uint32_t* dst = out.ScanLine(static_cast<int>(topDown ? row : height - 1 - row));
        for (long long x = 0; x < width; ++x) {
            std::uint32_t px = 0;
            auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(line[i])); };
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                std::size_t bit = static_cast<std::size_t>(x) * bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and
                // takes the high half of the byte; x = 1 shifts by 8 - 4 - 4 = 0 and takes the low
                // half.
                std::uint32_t index = (byte(bit / 8) >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // A palette may be shorter than the index range, so an index past its end becomes
                // black.
                px = index < palette.size() ? palette[index] : 0;
                break;
            }
            case 16: {
                std::uint32_t v = byte(static_cast<std::size_t>(x) * 2) | byte(static_cast<std::size_t>(x) * 2 + 1) << 8;
                px = Field(v, masks[0]) << 16 | Field(v, masks[1]) << 8 | Field(v, masks[2]);
                break;
            }
            case 24: {
                std::size_t i = static_cast<std::size_t>(x) * 3;
                px = byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16;
                break;
            }
            case 32: {
                std::size_t i = static_cast<std::size_t>(x) * 4;
                std::uint32_t v = byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24;
                px = Field(v, masks[0]) << 16 | Field(v, masks[1]) << 8 | Field(v, masks[2]);
                break;
            }
            }
            dst[x] = px;
        }
    }
    out.SetPixelFormat(bpp == 32 ? pf32bit : bpp == 24 ? pf24bit : bpp == 16 ? pf15bit : bpp == 8 ? pf8bit : bpp == 4 ? pf4bit : pf1bit);
    into.Assign(out);
}

std::string WriteBmp(const TBitmap& bitmap)
{
    int w = bitmap.Width(), h = bitmap.Height();
    // Lower formats are widened to 24 bits, so no palette has to be written.
    unsigned bpp = bitmap.PixelFormat() == pf32bit || bitmap.PixelFormat() == pfDevice || bitmap.PixelFormat() == pfCustom ? 32 : 24;
    std::size_t stride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
    std::size_t imageSize = stride * static_cast<std::size_t>(h);
    std::string out;
    out.reserve(54 + imageSize);
    out += "BM";
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow at once, hence
    // the same number as their offset below.
    Put32(out, static_cast<std::uint32_t>(54 + imageSize));
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(h));
    Put16(out, 1);
    Put16(out, bpp);
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(imageSize));
    Put32(out, 3780); // 96 DPI in pixels a metre
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
    // The height was written as a positive number, which means bottom-up, so the last line must go
    // out first.
    for (int y = h - 1; y >= 0; --y) {
        const std::uint32_t* row = bitmap.ScanLine(y);
        std::size_t start = out.size();
        for (int x = 0; x < w; ++x) {
            out += static_cast<char>(row[x] & 0xFF);
            out += static_cast<char>((row[x] >> 8) & 0xFF);
            out += static_cast<char>((row[x] >> 16) & 0xFF);
            if (bpp == 32)
                out += static_cast<char>(bitmap.AlphaFormat() == afDefined ? (row[x] >> 24) & 0xFF : 0);
        }
        // Fills the row up to the stride: 5 pixels at 24 bits take 15 bytes and get one zero.
        out.append(stride - (out.size() - start), '\0');
    }
    return out;
}

void ReadImage(std::string_view bytes, TBitmap& into)
{
    switch (DetectFormat(bytes)) {
    case TImageFormat::Bmp: ReadBmp(bytes, into); return;
    case TImageFormat::Png: ReadPng(bytes, into); return;
    case TImageFormat::Jpeg: ReadJpeg(bytes, into); return;
    case TImageFormat::Unknown: break;
    }
    throw EInvalidGraphic("Unknown picture format");
}

std::string ReadFileBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EInOutError("Cannot open file \"" + fileName + "\"");
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives an empty string.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw EInOutError("Cannot read file \"" + fileName + "\"");
    return bytes;
}

// Through the files unit, so a picture saved in the trader's folder is private like the rest.
void WriteFileBytes(const std::string& fileName, std::string_view bytes) { WriteWholeFile(fileName, bytes); }

// WritePng runs first, so a bitmap it refuses, such as an empty one, never gets as far as the
// file.
void SavePngFile(const TBitmap& bitmap, const std::string& fileName) { WriteFileBytes(fileName, WritePng(bitmap)); }

} // namespace ImageIO
