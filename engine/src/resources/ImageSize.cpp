/*
 * Reads a picture's width and height from the first bytes of a PNG or JPEG without decoding it,
 * and judges whether a picture of that size may be loaded. readImageSize checks only the header's
 * form, so a side of 0 passes it; pictureRefusal then turns such sizes down. Neither keeps state,
 * and width and height are written only on success.
 */
#include <cstring>
#include <string>

#include "engine/Resources.h"

namespace engine {

namespace {
unsigned be16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }
unsigned long be32(const unsigned char* p) {
    return (unsigned long)p[0] << 24 | (unsigned long)p[1] << 16 | (unsigned long)p[2] << 8 | p[3];
}
// PNG's own bound on a side; a header past it is no PNG's.
constexpr unsigned long kMaxPngSide = 0x7fffffffUL;
}   // namespace

bool readImageSize(const std::string& bytes, int& width, int& height) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature 8, chunk length 4, chunk type 4, width 4 and height 4 make the 24 bytes needed.
    if (n >= 24 && std::memcmp(d, kPng, 8) == 0) {
        if (std::memcmp(d + 12, "IHDR", 4) != 0) return false;
        unsigned long w = be32(d + 16), h = be32(d + 20);
        if (w > kMaxPngSide || h > kMaxPngSide) return false;
        width = int(w);
        height = int(h);
        return true;
    }
    if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        size_t i = 2;
        while (i + 4 <= n) {
            if (d[i] != 0xFF) return false;
            unsigned char marker = d[i + 1];
            if (marker == 0xFF) {   // fill byte
                ++i;
                continue;
            }
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;   // markers without a length
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) return false;   // image data before any frame
            size_t len = be16(d + i + 2);
            if (len < 2) return false;
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                // Counted from the 0xFF at i, the height sits at i + 5 and the width at i + 7, so
                // bytes up to i + 8 must be there.
                if (i + 9 > n || len < 7) return false;
                unsigned h = be16(d + i + 5), w = be16(d + i + 7);
                width = int(w);
                height = int(h);
                return true;
            }
            // len counts its own two bytes but not the marker's: with len 16 at i = 2 the next
            // marker is at 20.
            i += 2 + len;
        }
    }
    return false;
}

std::string pictureRefusal(int width, int height) {
    if (width <= 0 || height <= 0)
        return "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels: an empty picture";
    // Widened before multiplying: 40000 x 40000 needs 6400000000 bytes, past 32 bits.
    const unsigned long long bytes = 4ull * (unsigned long long)width * (unsigned long long)height;
    if (bytes <= MAX_PICTURE_BYTES) return "";
    return "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels: " + std::to_string(bytes) +
           " bytes decoded, more than the " + std::to_string(MAX_PICTURE_BYTES) + " (" +
           std::to_string(MAX_PICTURE_BYTES >> 20) + " MiB) a picture may take";
}

}   // namespace engine
