// Plays the engine's audio sources on an OpenAL device: each playing clip and one-shot gets a
// voice that follows its source's volume (through the mixer's decibel groups), pitch, loop and
// pause. Without a device the game stays silent and says so once.
//
// The engine keeps the clock of every clip and runs a frame ahead of the sound: a voice starts at
// the clip's beginning, and a clip that ends by itself goes quiet when the engine says it ended,
// so its last frame's worth is not heard.
#pragma once

#include "engine/AudioClip.h"
#include "engine/EngineFwd.h"
#include "engine/Handle.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvelle::platform {

enum class AudioOutput {
    // The system's sound device (the named one, or the default).
    Device = 0,
    // Rendered on demand into memory by RenderLoopback, one channel of float samples.
    Loopback = 1,
};

class OpenAlAudio {
public:
    static constexpr int MaxVoices = 32;
    static constexpr int LoopbackRate = 44100;

    explicit OpenAlAudio(AudioOutput output = AudioOutput::Device, const std::string& deviceName = {});
    ~OpenAlAudio();
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    [[nodiscard]] bool HasDevice() const { return _context != nullptr; }
    // Brings the voices in line with the engine's sources; call after every frame.
    void Sync(engine::Engine& engine);
    // Mixes the next samples of a loopback output.
    void RenderLoopback(std::span<float> samples);
    [[nodiscard]] int ActiveVoices() const;

private:
    struct Voice {
        engine::ObjectId source;
        std::uint64_t serial = 0; // the play (or one-shot) it is sounding
        bool oneShot = false;
        bool seen = false;
        unsigned alSource = 0;
    };
    Voice* FindVoice(engine::ObjectId source, bool oneShot, std::uint64_t serial);
    Voice* StartVoice(engine::ObjectId source, bool oneShot, std::uint64_t serial,
                      const std::shared_ptr<const engine::AudioClip>& clip, double offset, bool loop);
    void Follow(Voice& voice, float gain, float pitch, bool paused, bool loop);
    void Release(Voice& voice);
    unsigned BufferFor(const std::shared_ptr<const engine::AudioClip>& clip);

    struct Buffer {
        std::shared_ptr<const engine::AudioClip> clip; // kept so its address is never reused
        unsigned alBuffer = 0;
    };

    void* _device = nullptr;
    void* _context = nullptr;
    std::vector<Voice> _voices;
    std::vector<unsigned> _freeSources;
    std::unordered_map<const engine::AudioClip*, Buffer> _buffers;
    std::vector<std::int16_t> _conversion;
    bool _reportedNoVoice = false;
};

} // namespace tarvelle::platform
