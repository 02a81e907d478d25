// An image: RGBA pixels with 8-bit channels, row 0 at the bottom, readable by the game (the
// background colour under a point) and uploaded by the platform renderer.
//
// A picture the game makes can be deferred: it knows its size and how to paint itself, and paints
// only when its pixels are read. A run that draws nothing paints nothing, and the renderer paints
// a picture only for as long as it takes to pack it.
#pragma once

#include "engine/Math.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace tarvelle::engine {

class Texture {
public:
    // Paints the picture into a texture of its size that starts out cleared.
    using Painter = std::function<void(Texture&)>;
    // One pixel of the picture, the same as painting it would give, without painting the rest.
    using Sampler = std::function<Color32(int x, int y)>;

    // Width and height must be positive.
    Texture(int width, int height, Color32 fill = {0, 0, 0, 0});
    // Pixels row by row from the bottom row; there must be exactly width × height of them.
    Texture(int width, int height, std::vector<Color32> pixels);
    // A deferred picture (see Deferred).
    struct Deferral {
        Color32 clear;
        Painter paint;
        Sampler sample;
    };
    Texture(int width, int height, Deferral deferral);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A picture painted when its pixels are first read (and kept from then on), on a texture
    // filled with `clear`. With a sampler, single pixels are read without painting.
    [[nodiscard]] static std::shared_ptr<Texture> Deferred(int width, int height, Color32 clear, Painter paint,
                                                           Sampler sample = {});

    std::string name;

    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    // Paints a deferred picture first and keeps its pixels.
    [[nodiscard]] std::span<const Color32> Pixels() const;
    // Hands the pixels to `use`: those held, or, for a deferred picture not painted yet, a painting
    // made for the call and let go at its end.
    void UsePixels(const std::function<void(std::span<const Color32>)>& use) const;
    // False for a deferred picture that has not been painted for keeps.
    [[nodiscard]] bool HoldsPixels() const;

    // Coordinates outside the image read the nearest edge pixel.
    [[nodiscard]] Color32 GetPixel32(int x, int y) const;
    [[nodiscard]] Color GetPixel(int x, int y) const { return GetPixel32(x, y); }
    // u and v run from 0 to 1 over the image; pixel centres sit at (i + 0.5) / size, and between
    // them the four nearest pixels are blended. Outside the image the edge pixels are used.
    [[nodiscard]] Color GetPixelBilinear(float u, float v) const;

    // Writing outside the image is a programming error and throws. A deferred picture is painted
    // first and is a plain image from then on.
    void SetPixel(int x, int y, Color32 color);
    void Fill(Color32 color);

    // Pixels deferred pictures have painted so far, on every thread: a run that draws nothing
    // leaves it where it was.
    [[nodiscard]] static std::size_t PaintedPixels() { return s_paintedPixels.load(); }

private:
    [[nodiscard]] std::size_t IndexOf(int x, int y) const;
    [[nodiscard]] std::vector<Color32> Paint() const;
    // Paints and keeps the pixels of a deferred picture that holds none yet.
    void Hold() const;

    int _width;
    int _height;
    Color32 _clear{};
    Painter _painter;
    Sampler _sampler;
    // Guards the painting of a deferred picture; once held, its pixels are read without it.
    mutable std::mutex _mutex;
    mutable std::vector<Color32> _pixels;
    mutable std::atomic<bool> _held{true};

    static inline std::atomic<std::size_t> s_paintedPixels{0};
};

} // namespace tarvelle::engine
