#include <cstring>

#include "engine/Renderer.h"
#include "engine/Resources.h"

namespace engine {

// FNV-1a over 64-bit words, then a final word for the tail: fast enough for the few thousand
// vertices of a frame, and any changed byte changes the sum.
void SignatureRenderer::mix(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = hash_ ^ bytes;
    for (; bytes >= 8; bytes -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p, bytes);
    h = (h ^ tail) * 0x100000001b3ull;
    hash_ = h ^ (h >> 32);
}

void SignatureRenderer::beginFrame(const Color4B& clearColor) {
    hash_ = 0xcbf29ce484222325ull;
    mix(&clearColor, sizeof clearColor);
}

void SignatureRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                      int indexCount) {
    // A picture is known by its object and its file: a texture freed and another made in its
    // place still differ by name.
    const uint64_t head[3] = {uint64_t(reinterpret_cast<uintptr_t>(texture)), uint64_t(vertexCount),
                              uint64_t(indexCount)};
    mix(head, sizeof head);
    if (texture) mix(texture->getPath().data(), texture->getPath().size());
    if (vertexCount > 0) mix(vertices, sizeof(Vertex) * size_t(vertexCount));
    if (indexCount > 0) mix(indices, sizeof(int) * size_t(indexCount));
}

void SignatureRenderer::beginStencil(float alphaThreshold) {
    const float word[2] = {1, alphaThreshold};
    mix(word, sizeof word);
}

void SignatureRenderer::beginClippedContent(bool inverted) {
    const float word[2] = {2, inverted ? 1.0f : 0.0f};
    mix(word, sizeof word);
}

void SignatureRenderer::endClip() {
    const float word = 3;
    mix(&word, sizeof word);
}

void SignatureRenderer::setAdditiveBlending(bool on) {
    const float word[2] = {4, on ? 1.0f : 0.0f};
    mix(word, sizeof word);
}

}   // namespace engine
