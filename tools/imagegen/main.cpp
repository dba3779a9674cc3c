// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a text pixmap from resources/ into the GIF, ICO or PNG that the
// program and the desktop use. The output depends on nothing but the input,
// so a rebuild always gives the same bytes.
#include "pixmap.h"

#include <gif_lib.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// GIF89a with a 256-entry palette (the legend first, then black) and the
// transparent entry marked in a graphic control extension.
void write_gif(const Pixmap& map, const std::string& path) {
    // Failures before the drawing starts throw at once. From the screen descriptor on they only
    // clear ok, so that the file is still closed on the way out.
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) throw std::runtime_error(std::string("cannot write GIF: ") + GifErrorString(error));
    EGifSetGifVersion(gif, true);

    // The screen descriptor takes its own copy of the colour map, so this one stays ours to free,
    // also when an exception leaves the function.
    std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> palette(GifMakeMapObject(256, nullptr),
                                                                         &GifFreeMapObject);
    for (int i = 0; i < 256; ++i) palette->Colors[i] = GifColorType{0, 0, 0};
    // The legend fits: read_pixmap accepts only distinct, non-blank, single characters as keys,
    // which makes fewer than 256 entries. Legend index and palette index are therefore the same
    // number, and pixels need no translation.
    for (std::size_t i = 0; i < map.legend.size(); ++i)
        palette->Colors[i] = GifColorType{map.legend[i].r, map.legend[i].g, map.legend[i].b};

    // Without a transparent entry this is -1, which is no valid background index, so the screen
    // descriptor gets 0 and no control extension is written.
    const int transparent = map.transparent_index();
    bool ok =
        EGifPutScreenDesc(gif, map.width, map.height, 8, transparent < 0 ? 0 : transparent, palette.get()) == GIF_OK;
    if (ok && transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = transparent;
        std::array<GifByteType, 4> extension{};
        const auto length = EGifGCBToExtension(&gcb, extension.data());
        // A graphic control extension applies to the image that follows it, so it has to be
        // written before the image descriptor.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension.data()) == GIF_OK;
    }
    // The null colour map makes the image use the global palette given with the screen descriptor.
    ok = ok && EGifPutImageDesc(gif, 0, 0, map.width, map.height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<std::size_t>(map.width));
    for (int y = 0; ok && y < map.height; ++y) {
        // EGifPutLine wants a pointer it may write through, and the map is const, so each row is
        // copied into a buffer first.
        for (int x = 0; x < map.width; ++x) row[static_cast<std::size_t>(x)] = map.at(x, y);
        ok = EGifPutLine(gif, row.data(), map.width) == GIF_OK;
    }
    // Closing frees gif, so its error code must be read before. The close comes first in the
    // condition below, so it also runs when an earlier step failed; the message then reports that
    // earlier error, not the one from closing.
    const int put_error = gif->Error;
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok)
        throw std::runtime_error(std::string("cannot write GIF: ") + GifErrorString(ok ? error : put_error));
}

// Low byte first, as ICO and BMP fields are stored, whatever the byte order of the machine: 0x0128
// becomes 28 01.
void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
// Low half first, so 40 becomes 28 00 00 00, and a 0xAARRGGBB word comes out as blue, green, red,
// alpha, the order of a 32-bit bitmap.
void put32(std::vector<unsigned char>& out, unsigned v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// An image as 0xAARRGGBB words, not premultiplied, rows from the top.
struct Argb {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// Looks each legend index up and packs its colour: ff8000 becomes 0xffff8000. A transparent entry
// becomes 0, with its colour bits clear as well as its alpha.
Argb argb_of(const Pixmap& map) {
    Argb image{map.width, map.height, {}};
    for (const std::uint8_t index : map.pixels) {
        const Colour& c = map.legend[index];
        image.pixels.push_back(c.transparent ? 0u
                                             : 0xff000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
    }
    return image;
}

Argb read_png(const std::string& path) {
    png_image png{};
    // libpng's simplified reader requires the structure to be zeroed and the version set before
    // the first call.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) throw std::runtime_error(png.message);
    png.format = PNG_FORMAT_BGRA;  // as little-endian words: 0xAARRGGBB
    Argb image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    // One 32-bit word holds the four bytes of a BGRA pixel. The buffer must have its full size
    // before the read, which writes straight into it; the row stride of 0 below means rows without
    // padding.
    image.pixels.resize(std::size_t(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        throw std::runtime_error(png.message);
    }
    return image;
}

// One image of an .ico, as its directory entry describes it.
struct IconImage {
    // The width and height are kept as they are, up to 256; only write_ico shortens them to a
    // byte. A colour count of 0 stands for an image without a palette.
    unsigned width, height, colours, bits;
    std::vector<unsigned char> data;
};

// The 4-bit image of a pixmap: the opaque legend entries are its 16-colour
// palette, and transparent pixels are palette entry 0 with their bit set in
// the AND mask.
IconImage four_bit_image(const Pixmap& map) {
    // Maps a legend index to its place among the opaque colours. With the legend transparent,
    // black, white it holds 0, 0, 1, and the palette is black, white.
    std::vector<int> palette_of(map.legend.size(), 0);
    std::vector<Colour> palette;
    for (std::size_t i = 0; i < map.legend.size(); ++i) {
        if (map.legend[i].transparent) continue;
        palette_of[i] = static_cast<int>(palette.size());
        palette.push_back(map.legend[i]);
    }
    // Four bits hold the indices 0 to 15. This must be checked before the resize below, which
    // would silently drop any colours beyond 16.
    if (palette.size() > 16) throw std::runtime_error("an icon takes at most 16 opaque colours");
    if (map.width > 255 || map.height > 255 || map.width % 8 != 0)
        throw std::runtime_error("an icon must be a multiple of 8 pixels wide and at most 255 pixels");
    // The header announces 16 colours and the pixel rows start right after them, so a shorter
    // palette is filled up with black.
    palette.resize(16, Colour{0, false, 0, 0, 0});

    const unsigned w = static_cast<unsigned>(map.width), h = static_cast<unsigned>(map.height);
    // Bitmap rows are padded to whole groups of 4 bytes. At 16 pixels wide, the colour row needs 8
    // bytes and stays 8, while the mask row needs 2 and becomes 4.
    const unsigned xor_row = (w / 2 + 3) / 4 * 4, and_row = (w / 8 + 3) / 4 * 4;

    std::vector<unsigned char> out;
    put32(out, 40), put32(out, w), put32(out, h * 2);  // BITMAPINFOHEADER, XOR and AND stacked
    put16(out, 1), put16(out, 4);
    // No compression, then the size of both bitmaps without header and palette: at 32 x 32 that is
    // (16 + 4) * 32 = 640 bytes.
    put32(out, 0), put32(out, (xor_row + and_row) * h);
    put32(out, 0), put32(out, 0), put32(out, 16), put32(out, 0);
    for (const Colour& c : palette) out.push_back(c.b), out.push_back(c.g), out.push_back(c.r), out.push_back(0);

    for (int y = map.height - 1; y >= 0; --y) {  // bitmaps run bottom-up
        std::vector<unsigned char> row(xor_row, 0);
        for (int x = 0; x < map.width; ++x) {
            const Colour& c = map.legend[map.at(x, y)];
            const int index = c.transparent ? 0 : palette_of[map.at(x, y)];
            // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3a.
            row[static_cast<std::size_t>(x / 2)] |= static_cast<unsigned char>(x % 2 ? index : index << 4);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    // The mask follows the whole colour bitmap, also bottom-up, one bit per pixel with the
    // leftmost in the highest bit. Transparent pixel 10 sets 0x80 >> 2 = 0x20 in byte 1.
    for (int y = map.height - 1; y >= 0; --y) {
        std::vector<unsigned char> row(and_row, 0);
        for (int x = 0; x < map.width; ++x)
            if (map.legend[map.at(x, y)].transparent)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return {w, h, 16, 4, std::move(out)};
}

// Binary mode matters: a text stream on Windows would translate line ends and corrupt an embedded
// PNG.
std::vector<unsigned char> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A larger or smaller drawing of the icon from a PNG: 256 x 256 as the PNG
// itself, as Windows takes it at that size; smaller ones as 32-bit bitmaps
// whose alpha is the mask (the AND mask stays clear).
IconImage true_colour_image(const std::string& png) {
    // The PNG is decoded even when its bytes are later embedded unchanged, because its real size
    // has to be known and a broken file should stop the build.
    const Argb image = read_png(png);
    const unsigned w = static_cast<unsigned>(image.width), h = static_cast<unsigned>(image.height);
    if (w != h || w > 256) throw std::runtime_error(png + ": an icon drawing must be square, at most 256 pixels");
    if (w == 256) return {w, h, 0, 32, file_bytes(png)};
    // One bit per pixel, rounded up to 4 bytes: 48 pixels give 79 / 32 = 2 groups, so 8 bytes. The
    // 32-bit colour rows are multiples of 4 already and need no padding.
    const unsigned and_row = (w + 31) / 32 * 4;
    std::vector<unsigned char> out;
    put32(out, 40), put32(out, w), put32(out, h * 2);
    put16(out, 1), put16(out, 32);
    put32(out, 0), put32(out, (w * 4 + and_row) * h);
    put32(out, 0), put32(out, 0), put32(out, 0), put32(out, 0);
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) put32(out, image.pixels[std::size_t(y) * w + std::size_t(x)]);
    out.resize(out.size() + std::size_t(and_row) * h, 0);
    return {w, h, 0, 32, std::move(out)};
}

// An .ico of the pixmap's 4-bit image first, then a true-colour image of
// each PNG given.
void write_ico(const Pixmap& map, const std::vector<std::string>& pngs, const std::string& path) {
    // All images are built before the output is opened, so an unusable input leaves an existing
    // icon untouched.
    std::vector<IconImage> images{four_bit_image(map)};
    for (const std::string& png : pngs) images.push_back(true_colour_image(png));
    std::vector<unsigned char> out;
    put16(out, 0), put16(out, 1), put16(out, static_cast<unsigned>(images.size()));  // ICONDIR
    // The data begins after the 6-byte header and one 16-byte entry per image: with three images,
    // at byte 54. Each entry then moves the offset on by its own size, so the data must be
    // appended below in the same order.
    unsigned offset = 6 + 16 * static_cast<unsigned>(images.size());
    for (const IconImage& image : images) {  // ICONDIRENTRY; 256 is written as 0
        out.push_back(static_cast<unsigned char>(image.width & 0xff));
        out.push_back(static_cast<unsigned char>(image.height & 0xff));
        out.push_back(static_cast<unsigned char>(image.colours)), out.push_back(0);
        put16(out, 1), put16(out, image.bits);
        put32(out, static_cast<unsigned>(image.data.size())), put32(out, offset);
        offset += static_cast<unsigned>(image.data.size());
    }
    for (const IconImage& image : images) out.insert(out.end(), image.data.begin(), image.data.end());

    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Flushing here brings out errors still hidden in the buffer. A file that could not be opened
    // is caught here too, as the stream has already failed.
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

// An 8-bit palette PNG: the legend as its palette, transparency in tRNS.
void write_png(const Pixmap& map, const std::string& path) {
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) throw std::runtime_error("out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("out of memory");
    }
    // Everything is prepared before setjmp, so that an error jumping back
    // leaves no object half-changed.
    std::vector<png_color> palette;
    // One alpha byte per palette entry, in the same order, because tRNS matches them by position.
    std::vector<png_byte> alpha;
    for (const Colour& c : map.legend) {
        palette.push_back(png_color{c.r, c.g, c.b});
        alpha.push_back(c.transparent ? 0 : 255);
    }
    std::vector<png_byte> data(map.pixels.begin(), map.pixels.end());
    std::vector<png_bytep> rows;
    // These pointers lead into data, which must not be resized until the image is written.
    for (int y = 0; y < map.height; ++y) rows.push_back(data.data() + y * map.width);
    // Returns 0 when first called; an error in any libpng call below comes back here with another
    // value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write PNG " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(map.width), static_cast<png_uint_32>(map.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

// The pixels the window shows, as C++ data, so that it needs no image
// decoder at start-up: each NAME=INPUT (a .pixmap or a .png) becomes
// velmarin::images::NAME.
void write_pixels(const std::string& path, int count, char** named) {
    // The text is collected in memory and the output opened only at the end, so a bad input does
    // not leave a half-written source file.
    std::ostringstream out;
    out << "// Drawn by velmarin_imagegen from the project's images; regenerated by every build.\n"
        << "#include \"prepared_images.h\"\n\nnamespace velmarin::images {\nnamespace {\n";
    std::vector<std::pair<std::string, Argb>> images;
    for (int i = 0; i < count; ++i) {
        const std::string arg = named[i];
        // Splits at the first equals sign, so the input path may contain others: logo=a=b.png
        // gives the name logo and the input a=b.png.
        const auto eq = arg.find('=');
        if (eq == std::string::npos) throw std::runtime_error("expected NAME=INPUT, not " + arg);
        const std::string name = arg.substr(0, eq), input = arg.substr(eq + 1);
        if (input.ends_with(".png")) {
            images.emplace_back(name, read_png(input));
        } else {
            std::ifstream in(input);
            if (!in) throw std::runtime_error("cannot read " + input);
            images.emplace_back(name, argb_of(read_pixmap(in)));
        }
    }
    // The arrays come first, since the PreparedImage definitions written afterwards refer to them
    // by name. Both loops follow the order of the arguments, which keeps the output reproducible.
    for (const auto& [name, image] : images) {
        out << "const std::uint32_t " << name << "_pixels[] = {";
        char word[16];
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            // Each word takes 11 characters and the closing null, so 16 are enough.
            std::snprintf(word, sizeof word, "0x%08x,", static_cast<unsigned>(image.pixels[i]));
            out << (i % 8 == 0 ? "\n    " : " ") << word;
        }
        out << "\n};\n";
    }
    out << "}  // namespace\n\n";
    for (const auto& [name, image] : images)
        out << "const PreparedImage " << name << "{" << image.width << ", " << image.height << ", " << name
            << "_pixels};\n";
    out << "\n}  // namespace velmarin::images\n";
    std::ofstream file(path);
    file << out.str();
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    // Handled apart because its second argument is the output and not an input pixmap. The first
    // three arguments are the program, the mode and the output; the rest are the pairs.
    if (argc >= 4 && std::string(argv[1]) == "pixels") {
        try {
            write_pixels(argv[2], argc - 3, argv + 3);
        } catch (const std::exception& e) {
            std::cerr << argv[2] << ": " << e.what() << '\n';
            return 1;
        }
        return 0;
    }
    // Only ico may take more than four arguments, the extra ones being PNG drawings.
    const bool ico = argc >= 4 && std::string(argv[1]) == "ico";
    if (argc != 4 && !ico) {
        std::cerr << "usage: " << argv[0] << " gif|png INPUT.pixmap OUTPUT\n"
                  << "       " << argv[0] << " ico INPUT.pixmap OUTPUT [LARGER-OR-SMALLER.png...]\n"
                  << "       " << argv[0] << " pixels OUTPUT.cpp NAME=INPUT.pixmap|INPUT.png...\n";
        return 2;
    }
    const std::string format = argv[1];
    try {
        std::ifstream in(argv[2]);
        if (!in) throw std::runtime_error("cannot read the file");
        const Pixmap map = read_pixmap(in);
        // The format is looked at only after the pixmap has been read, so a bad input ends with
        // status 1 even if the format is unknown too.
        if (format == "gif") write_gif(map, argv[3]);
        else if (format == "ico") write_ico(map, std::vector<std::string>(argv + 4, argv + argc), argv[3]);
        else if (format == "png") write_png(map, argv[3]);
        else {
            std::cerr << argv[0] << ": unknown format '" << format << "'\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << argv[2] << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
