// The atlas on the GPU: one RGBA texture, made cleared at the atlas's size and written block by
// block as images are placed, so no copy of the whole atlas is kept in memory. Needs a current GL
// context from construction to destruction.
#pragma once

#include "platform/gl/TextureAtlas.h"

namespace tarvelle::platform {

class AtlasTexture {
public:
    // Throws std::runtime_error when the GPU takes no texture of that side.
    explicit AtlasTexture(int side);
    ~AtlasTexture();
    AtlasTexture(const AtlasTexture&) = delete;
    AtlasTexture& operator=(const AtlasTexture&) = delete;

    void Upload(const AtlasBlock& block) const;
    [[nodiscard]] unsigned Id() const { return _texture; }
    // Blocks written since the texture was made.
    [[nodiscard]] unsigned long long Uploads() const { return _uploads; }

private:
    unsigned _texture = 0;
    mutable unsigned long long _uploads = 0;
};

} // namespace tarvelle::platform
