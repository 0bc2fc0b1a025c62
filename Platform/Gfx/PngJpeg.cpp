/*
 * Decodes and encodes PNG with libpng's simplified interface and JPEG with libjpeg, and turns
 * their failures into EInvalidGraphic when reading and EInvalidGraphicOperation when writing. Both
 * readers fill a local bitmap and assign it to the caller's only after decoding has succeeded. The
 * libjpeg calls sit in DecodeJpeg and EncodeJpeg, which report failure by returning false, since
 * libjpeg errors leave through longjmp. ReadJpeg and WriteJpeg own the buffers those two work on
 * and do the throwing.
 */
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "Platform/Gfx/ImageIO.h"

namespace ImageIO {

namespace {

// True when the chunks run on to the end chunk: libpng itself is content with a file whose
// image data is whole but whose end was cut off.
bool PngReachesEnd(std::string_view b)
{
    // The chunks begin after the 8-byte signature, whose presence the caller has checked.
    std::size_t at = 8;
    // A chunk takes 12 bytes besides its data: length, type and checksum, four each. Testing at
    // first keeps the subtraction from wrapping.
    while (at <= b.size() && b.size() - at >= 12) {
        std::uint32_t length = static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
        if (b.compare(at + 4, 4, "IEND") == 0)
            return true;
        // The loop condition left at least 12 bytes, so this cannot wrap, and it keeps at from
        // passing the end. A first chunk with 13 bytes of data moves at from 8 to 8 + 12 + 13 =
        // 33.
        if (length > b.size() - at - 12)
            return false;
        at += 12 + length;
    }
    return false;
}

} // namespace

void ReadPng(std::string_view bytes, TBitmap& into)
{
    if (bytes.size() < 8 || !PngReachesEnd(bytes))
        throw EInvalidGraphic("PNG image is not valid: the file is cut off");
    png_image image;
    // libpng expects the structure zeroed, with the version set, before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw EInvalidGraphic(std::string("PNG image is not valid: ") + image.message);
    // Must be read before format is overwritten below, as the format asked for there has an alpha
    // channel for every file. Transparency given by a tRNS chunk counts as alpha too.
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Only the header has been read at this point, so an oversized picture is refused before its
    // pixels are allocated.
    if (image.width == 0 || image.height == 0 ||
        static_cast<long long>(image.width) * image.height > MaxPixels) {
        // This releases libpng's own state; width and height are fields of the local structure and
        // can still be printed.
        png_image_free(&image);
        throw EInvalidGraphic("PNG image is not valid: size " + std::to_string(image.width) + " x " +
                              std::to_string(image.height));
    }
    // BGRA bytes are the bitmap's pixel words on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    TBitmap out;
    out.SetSize(static_cast<int>(image.width), static_cast<int>(image.height));
    // The stride is given in bytes, four to a pixel. No background colour is needed because the
    // output keeps its alpha, and no colour map because the format is not a mapped one.
    if (!png_image_finish_read(&image, nullptr, out.Bits(), static_cast<png_int_32>(image.width * 4), nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        throw EInvalidGraphic("PNG image is not valid: " + why);
    }
    // libpng fills in 255 as the alpha of an opaque file. Clearing it leaves the top byte 0, as
    // ReadBmp and ReadJpeg do.
    if (!alpha) {
        std::uint32_t* p = out.Bits();
        for (std::size_t i = 0, n = static_cast<std::size_t>(out.Width()) * static_cast<std::size_t>(out.Height()); i < n; ++i)
            p[i] &= 0x00FFFFFFu;
    }
    out.SetAlphaFormat(alpha ? afDefined : afIgnored);
    out.SetPixelFormat(pf32bit);
    into.Assign(out);
}

std::string WritePng(const TBitmap& bitmap)
{
    if (bitmap.Empty())
        throw EInvalidGraphicOperation("Cannot save an empty bitmap as PNG");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.Width());
    image.height = static_cast<png_uint_32>(bitmap.Height());
    bool alpha = bitmap.AlphaFormat() == afDefined;
    // With alpha the bitmap's words can be passed as they are; without it they are first packed to
    // three bytes a pixel, blue first.
    image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    std::vector<unsigned char> rows;
    const void* data = bitmap.Bits();
    png_int_32 stride = bitmap.Width() * 4;
    if (!alpha) {
        rows.resize(static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height()) * 3);
        const std::uint32_t* p = bitmap.Bits();
        for (std::size_t i = 0, n = rows.size() / 3; i < n; ++i) {
            rows[i * 3] = static_cast<unsigned char>(p[i] & 0xFF);
            rows[i * 3 + 1] = static_cast<unsigned char>((p[i] >> 8) & 0xFF);
            rows[i * 3 + 2] = static_cast<unsigned char>((p[i] >> 16) & 0xFF);
        }
        data = rows.data();
        stride = bitmap.Width() * 3;
    }
    // The first call has no buffer and only works out the size; the second one writes.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, data, stride, nullptr))
        throw EInvalidGraphicOperation(std::string("PNG writing failed: ") + image.message);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, data, stride, nullptr))
        throw EInvalidGraphicOperation(std::string("PNG writing failed: ") + image.message);
    // The second call sets size to the bytes really written, so any surplus is cut off.
    out.resize(size);
    return out;
}

namespace {

// libjpeg reports errors by calling error_exit; it jumps back here instead of ending the process.
struct JpegError {
    // Must stay the first member: libjpeg only knows the address of Manager, and OnJpegError casts
    // it back to the whole JpegError.
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// Never returns to libjpeg. The text is formatted before the jump, and the function that called
// setjmp must still be running, as it is during every libjpeg call here.
void OnJpegError(j_common_ptr info)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->Message);
    std::longjmp(err->Jump, 1);
}

// Replaces libjpeg's default, which prints messages to stderr.
void OnJpegMessage(j_common_ptr) {}

// A corrupt or cut-off stream is only a warning to libjpeg (it pads the picture with grey);
// here it fails the read like any other damage.
void OnJpegWarning(j_common_ptr info, int level)
{
    // libjpeg passes -1 for a warning and 0 or more for trace messages, which are ignored.
    if (level < 0)
        OnJpegError(info);
}

// Kept free of C++ objects with destructors between setjmp and the last libjpeg call.
bool DecodeJpeg(const unsigned char* data, unsigned long size, TBitmap* out, std::vector<unsigned char>* row,
                char* message, bool* tooLarge)
{
    jpeg_decompress_struct info;
    JpegError err;
    // jpeg_std_error fills in all the default handlers, so the replacements have to be set after
    // it.
    info.err = jpeg_std_error(&err.Manager);
    err.Manager.error_exit = OnJpegError;
    err.Manager.output_message = OnJpegMessage;
    err.Manager.emit_message = OnJpegWarning;
    err.Message[0] = '\0';
    // Gives 0 when first passed; a later error arrives here a second time with 1. The caller's
    // message buffer is JMSG_LENGTH_MAX long like err.Message, so the copy fits.
    if (setjmp(err.Jump)) {
        std::strcpy(message, err.Message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Has to stand between jpeg_read_header, which picks a default, and jpeg_start_decompress,
    // which uses the choice. Grey pictures then also come out with the three samples a pixel that
    // row has room for.
    info.out_color_space = JCS_RGB;
    // Checked before SetSize allocates anything. The flag tells ReadJpeg that message holds no
    // text for this failure.
    if (info.image_width == 0 || info.image_height == 0 ||
        static_cast<long long>(info.image_width) * info.image_height > MaxPixels) {
        *tooLarge = true;
        jpeg_destroy_decompress(&info);
        return false;
    }
    out->SetSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    row->resize(static_cast<std::size_t>(info.image_width) * 3);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row->data()};
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        std::uint32_t* dst = out->Bits() + static_cast<std::ptrdiff_t>(y) * out->Width();
        for (JDIMENSION x = 0; x < info.output_width; ++x)
            dst[x] = static_cast<std::uint32_t>((*row)[x * 3]) << 16 | static_cast<std::uint32_t>((*row)[x * 3 + 1]) << 8 |
                     (*row)[x * 3 + 2];
    }
    // Reads on to the end marker, so damage behind the last row can still fail the picture.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool EncodeJpeg(const TBitmap* in, int quality, std::vector<unsigned char>* row, unsigned char** buffer,
                unsigned long* size, char* message)
{
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.Manager);
    err.Manager.error_exit = OnJpegError;
    err.Manager.output_message = OnJpegMessage;
    if (setjmp(err.Jump)) {
        std::strcpy(message, err.Message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // As the buffer starts out null, libjpeg allocates it with malloc and passes address and size
    // back through the pointers; WriteJpeg frees it.
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(in->Width());
    info.image_height = static_cast<JDIMENSION>(in->Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so that must be set before, and the quality after,
    // or the defaults would replace it.
    jpeg_set_defaults(&info);
    // libjpeg brings quality into 1 to 100 itself; TRUE keeps the tables within baseline JPEG.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    row->resize(static_cast<std::size_t>(in->Width()) * 3);
    while (info.next_scanline < info.image_height) {
        const std::uint32_t* src = in->Bits() + static_cast<std::ptrdiff_t>(info.next_scanline) * in->Width();
        // Red goes first here, unlike in WritePng: 0x00FF8040 becomes FF 80 40.
        for (int x = 0; x < in->Width(); ++x) {
            (*row)[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>((src[x] >> 16) & 0xFF);
            (*row)[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>((src[x] >> 8) & 0xFF);
            (*row)[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(src[x] & 0xFF);
        }
        JSAMPROW rows[1] = {row->data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

void ReadJpeg(std::string_view bytes, TBitmap& into)
{
    // The bitmap and the row live in this frame and not in DecodeJpeg's, so a longjmp there skips
    // no destructor and both are released normally when this throws.
    TBitmap out;
    std::vector<unsigned char> row;
    char message[JMSG_LENGTH_MAX] = "";
    bool tooLarge = false;
    if (!DecodeJpeg(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()), &out,
                    &row, message, &tooLarge))
        throw EInvalidGraphic(std::string("JPEG image is not valid: ") + (tooLarge ? "size too large" : message));
    out.SetPixelFormat(pf24bit);
    into.Assign(out);
}

std::string WriteJpeg(const TBitmap& bitmap, int quality)
{
    if (bitmap.Empty())
        throw EInvalidGraphicOperation("Cannot save an empty bitmap as JPEG");
    std::vector<unsigned char> row;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = "";
    bool ok = EncodeJpeg(&bitmap, quality, &row, &buffer, &size, message);
    // The bytes are copied before the buffer is freed, and the throw waits until after that, so
    // the buffer is released on failure too. Freeing a null pointer does nothing.
    std::string out = ok && buffer ? std::string(reinterpret_cast<char*>(buffer), size) : std::string();
    std::free(buffer);
    if (!ok)
        throw EInvalidGraphicOperation(std::string("JPEG writing failed: ") + message);
    return out;
}

} // namespace ImageIO
