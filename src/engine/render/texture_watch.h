#pragma once
/// Told by the texture caches just before they make, fill, change or give back a texture in the
/// middle of drawing. A frame redrawn only where it differs from the last one compares textures by
/// address: one whose pixels changed, or a new one at a freed one's address, looks the same to it.

namespace engine {

class TextureWatch {
public:
    virtual void TexturesChanging() = 0;

protected:
    ~TextureWatch() = default;
};

}  // namespace engine
