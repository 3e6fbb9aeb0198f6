/*
 * Writes an RGBA picture to a PNG file, through libpng where the build has it and through
 * SDL_image otherwise. Either way a failure is logged and reported as false.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#ifdef ENGINE_HAS_LIBPNG
#include <png.h>
#endif

#include "engine/Platform.h"
#include "engine/SdlBackend.h"

namespace engine {
namespace sdl {

namespace {

#ifdef ENGINE_HAS_LIBPNG
// Fast compression: a snapshot is written far more often than it is stored for long, and level 1
// with the "up" filter costs a fifth of the default for files about a fifth larger.
bool writeWithLibpng(const Image& image, const std::string& path, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot open the file";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // On an error libpng jumps back to this setjmp with a nonzero value, which leads to the else
    // branch; both outcomes then share the cleanup below.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y) {
            // Rows are packed without padding: at width 100, row 2 starts at byte 800.
            png_write_row(png, const_cast<png_bytep>(&image.rgba[size_t(y) * size_t(image.width) * 4]));
        }
        png_write_end(png, info);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so a failure here also means a broken
    // file.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        error = "the PNG could not be written";
        // A partial file is not left behind; whatever stood at this path was already truncated on
        // opening.
        std::remove(path.c_str());
    }
    return ok;
}
#endif

}   // namespace

bool savePng(const Image& image, const std::string& path) {
    // Both writers read four bytes per pixel straight from the buffer, so a 10x10 picture needs at
    // least 400.
    if (image.empty() || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        logError("render: no picture to write to %s", path.c_str());
        return false;
    }
#ifdef ENGINE_HAS_LIBPNG
    std::string error;
    if (!writeWithLibpng(image, path, error)) {
        logError("render: cannot write %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
#else
    // The surface borrows the image's pixels without copying them, so the image must outlive it
    // and freeing it leaves them alone. RGBA32 means bytes in R, G, B, A order on any endianness.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError("render: cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        logError("render: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
#endif
}

}   // namespace sdl
}   // namespace engine
