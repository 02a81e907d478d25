#include "platform/gl/AtlasTexture.h"

#include "platform/gl/SystemLibraryAllocations.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvelle::platform {

namespace {

// The texture is cleared in bands of this many rows, so clearing needs no atlas-sized buffer.
constexpr int ClearBandRows = 64;

} // namespace

AtlasTexture::AtlasTexture(int side) {
    const SystemLibraryAllocations driver; // the driver keeps its own copy of the texture
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize < side) {
        throw std::runtime_error("The GPU takes textures of at most " + std::to_string(maxSize) +
                                 " pixels; the renderer needs " + std::to_string(side) + ".");
    }
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // A new texture's pixels are undefined in GL ES; the gaps between images must read as clear.
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>(side) * ClearBandRows * 4, 0);
    for (int y = 0; y < side; y += ClearBandRows) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, side, std::min(ClearBandRows, side - y), GL_RGBA,
                        GL_UNSIGNED_BYTE, clear.data());
    }
}

AtlasTexture::~AtlasTexture() {
    glDeleteTextures(1, &_texture);
}

void AtlasTexture::Upload(const AtlasBlock& block) const {
    ++_uploads;
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, block.x, block.y, block.width, block.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    block.rgba.data());
}

} // namespace tarvelle::platform
