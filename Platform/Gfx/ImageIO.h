#pragma once
#include <string>
#include <string_view>

#include "Platform/Gfx/Bitmap.h"

// Picture files to and from 32-bit bitmaps. Every reader checks sizes against the bytes it has
// and raises EInvalidGraphic (naming what is wrong) for a damaged, truncated or unknown file.
namespace ImageIO {

enum class TImageFormat { Unknown, Bmp, Png, Jpeg };

// Told by the first bytes.
TImageFormat DetectFormat(std::string_view bytes);

// BMP: 1, 4, 8-bit palettes, 16-bit (5-5-5 or bit fields), 24 and 32-bit; top-down or bottom-up.
void ReadBmp(std::string_view bytes, TBitmap& into);
// BMP of 24 bits a pixel for pf24bit (and lower formats), else 32.
std::string WriteBmp(const TBitmap& bitmap);

// PNG of any colour type; a picture with an alpha channel gets AlphaFormat afDefined.
void ReadPng(std::string_view bytes, TBitmap& into);
// PNG of 8-bit RGB, or RGBA when the bitmap's alpha is defined.
std::string WritePng(const TBitmap& bitmap);

void ReadJpeg(std::string_view bytes, TBitmap& into);
std::string WriteJpeg(const TBitmap& bitmap, int quality = 90);

// Any of the formats above, by its first bytes.
void ReadImage(std::string_view bytes, TBitmap& into);

// Whole-file reads and writes; failures raise EInOutError with the file name.
std::string ReadFileBytes(const std::string& fileName);
void WriteFileBytes(const std::string& fileName, std::string_view bytes);

// Writes the bitmap as a PNG file (test snapshots, exports).
void SavePngFile(const TBitmap& bitmap, const std::string& fileName);

// The largest picture a reader accepts, in pixels: a damaged header must not ask for gigabytes.
inline constexpr long long MaxPixels = 64LL * 1024 * 1024;

} // namespace ImageIO
