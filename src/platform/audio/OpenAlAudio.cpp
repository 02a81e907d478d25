/*
 * Mirrors the engine's audio sources onto OpenAL sources. Sync does the work once per frame: it
 * clears the seen marks, finds or starts a voice for each sounding clip and one-shot, lets Follow
 * update and mark it, and releases the voices left unmarked. Released OpenAL sources go to a free
 * list for reuse, and converted clips stay cached in buffers until destruction. A null _context
 * means there is no output, and Sync then returns at once.
 */
#include "platform/audio/OpenAlAudio.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL has no loopback device; there only the system device plays.
#if __has_include(<AL/alext.h>)
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#define TARVELLE_OPENAL_LOOPBACK 1
#endif
#include <algorithm>
#include <cmath>

namespace tarvelle::platform {

namespace {

// The header holds the device as void*, which keeps OpenAL's types out of it.
ALCdevice* Device(void* device) {
    return static_cast<ALCdevice*>(device);
}

} // namespace

OpenAlAudio::OpenAlAudio(AudioOutput output, const std::string& deviceName) {
    _voices.reserve(MaxVoices);
    _freeSources.reserve(MaxVoices);
    // A null name asks OpenAL for its default device.
    const char* name = deviceName.empty() ? nullptr : deviceName.c_str();
    ALCdevice* device = nullptr;
    std::vector<ALCint> attributes;
    if (output == AudioOutput::Loopback) {
#ifdef TARVELLE_OPENAL_LOOPBACK
        device = alcLoopbackOpenDeviceSOFT(name);
        // Key and value pairs ended by a zero. A loopback device has no hardware to take a format
        // from, so channels, sample type and rate are given here.
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_MONO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      LoopbackRate,
                      0};
#endif
    } else {
        device = alcOpenDevice(name);
    }
    // Loopback output also ends up here when the build has no loopback extension, since no device
    // was opened above.
    if (device == nullptr) {
        engine::Log::Warning("No audio device could be opened; the game runs silently.");
        return;
    }
    ALCcontext* context = alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        engine::Log::Warning("The audio device gave no playback context; the game runs silently.");
        return;
    }
    // Stored only once both exist, so a non-null _context implies a valid _device, which the
    // destructor relies on.
    _device = device;
    _context = context;
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListenerf(AL_GAIN, 1.0f);
}

OpenAlAudio::~OpenAlAudio() {
    if (_context == nullptr) {
        return;
    }
    // A source is either in a voice or on the free list, so the two loops delete it once. Sources
    // go before buffers because OpenAL refuses to delete a buffer still attached to a source; the
    // context must likewise go before its device is closed.
    for (Voice& voice : _voices) {
        alSourceStop(voice.alSource);
        alDeleteSources(1, &voice.alSource);
    }
    for (const unsigned source : _freeSources) {
        alDeleteSources(1, &source);
    }
    for (auto& [clip, buffer] : _buffers) {
        alDeleteBuffers(1, &buffer.alBuffer);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(_context));
    alcCloseDevice(Device(_device));
}

int OpenAlAudio::ActiveVoices() const {
    return static_cast<int>(_voices.size());
}

void OpenAlAudio::RenderLoopback(std::span<float> samples) {
    if (_device == nullptr) {
        std::fill(samples.begin(), samples.end(), 0.0f);
        return;
    }
#ifdef TARVELLE_OPENAL_LOOPBACK
    // The count is in sample frames. With one channel a frame is one float, so 44100 floats hold
    // one second.
    alcRenderSamplesSOFT(Device(_device), samples.data(), static_cast<ALCsizei>(samples.size()));
#endif
}

unsigned OpenAlAudio::BufferFor(const std::shared_ptr<const engine::AudioClip>& clip) {
    // A clip is converted and uploaded on its first play; later plays share the buffer.
    if (const auto it = _buffers.find(clip.get()); it != _buffers.end()) {
        return it->second.alBuffer;
    }
    const auto samples = clip->Samples();
    // A member, so its memory is reused from clip to clip.
    _conversion.resize(samples.size());
    std::transform(samples.begin(), samples.end(), _conversion.begin(), [](float s) {
        // Clamped first, as a louder sample would not fit 16 bits: 1.5 becomes 32767 instead of
        // overflowing.
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, _conversion.data(),
                 static_cast<ALsizei>(_conversion.size() * sizeof(std::int16_t)), clip->SampleRate());
    _buffers.emplace(clip.get(), Buffer{clip, buffer});
    return buffer;
}

OpenAlAudio::Voice* OpenAlAudio::FindVoice(engine::ObjectId source, bool oneShot, std::uint64_t serial) {
    for (Voice& voice : _voices) {
        // A source has one clip voice, found whatever its serial so that Sync can notice a replay.
        // Its one-shots may overlap, so they are told apart by serial.
        if (voice.source == source && voice.oneShot == oneShot && (!oneShot || voice.serial == serial)) {
            return &voice;
        }
    }
    return nullptr;
}

OpenAlAudio::Voice* OpenAlAudio::StartVoice(engine::ObjectId source, bool oneShot, std::uint64_t serial,
                                            const std::shared_ptr<const engine::AudioClip>& clip,
                                            double offset, bool loop) {
    ALuint alSource = 0;
    // Reuses a released source before generating a new one. Reused sources keep the placement
    // settings made below.
    if (!_freeSources.empty()) {
        alSource = _freeSources.back();
        _freeSources.pop_back();
    } else if (_voices.size() < static_cast<std::size_t>(MaxVoices)) {
        alGenSources(1, &alSource);
        if (alGetError() != AL_NO_ERROR) {
            return nullptr;
        }
        // Game sounds are not placed in space: no distance fading, no panning.
        alSourcei(alSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(alSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(alSource, AL_ROLLOFF_FACTOR, 0.0f);
    } else {
        // No voice is recorded, so Sync asks again next frame; if a source is free by then, the
        // sound joins at its current position.
        if (!_reportedNoVoice) {
            _reportedNoVoice = true;
            engine::Log::Warning("More than " + std::to_string(MaxVoices) +
                                 " sounds play at once; the later ones stay silent.");
        }
        return nullptr;
    }
    alSourcei(alSource, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    alSourcei(alSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // The source is not playing yet; OpenAL keeps the offset and applies it when Follow starts it.
    alSourcef(alSource, AL_SEC_OFFSET, static_cast<float>(offset));
    // May move the other voices in memory, so a Voice pointer must not be kept across a call to
    // StartVoice.
    Voice& voice = _voices.emplace_back();
    voice.source = source;
    voice.serial = serial;
    voice.oneShot = oneShot;
    voice.alSource = alSource;
    return &voice;
}

void OpenAlAudio::Follow(Voice& voice, float gain, float pitch, bool paused, bool loop) {
    // Saves the voice from the sweep at the end of Sync.
    voice.seen = true;
    alSourcef(voice.alSource, AL_GAIN, std::max(gain, 0.0f));
    alSourcei(voice.alSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // OpenAL takes no pitch of zero; the engine's clip stands still then, and so does the voice.
    const bool still = paused || !(pitch > 0.0f);
    // A zero, negative or NaN pitch fails this test; the source keeps its last pitch and is held
    // paused.
    if (pitch > 0.0f) {
        alSourcef(voice.alSource, AL_PITCH, pitch);
    }
    ALint state = 0;
    alGetSourcei(voice.alSource, AL_SOURCE_STATE, &state);
    // A source that ran to its buffer's end is AL_STOPPED and matches neither branch, so it is not
    // restarted while the engine still counts the clip as playing.
    if (still && state == AL_PLAYING) {
        alSourcePause(voice.alSource);
    } else if (!still && (state == AL_INITIAL || state == AL_PAUSED)) {
        alSourcePlay(voice.alSource);
    }
}

void OpenAlAudio::Release(Voice& voice) {
    // Rewound, not only stopped: a stopped source handed out again would never be played, as
    // Follow starts only sources that are new or paused.
    alSourceRewind(voice.alSource);
    // OpenAL rejects a buffer change on a playing or paused source, so this has to follow the
    // rewind.
    alSourcei(voice.alSource, AL_BUFFER, 0);
    _freeSources.push_back(voice.alSource);
    // Zero marks the voice as released: the sweep will not release it twice, and the final erase
    // removes it.
    voice.alSource = 0;
}

void OpenAlAudio::Sync(engine::Engine& engine) {
    if (_context == nullptr) {
        return;
    }
    // OpenAL calls act on the current context, so it is selected before any of them.
    alcMakeContextCurrent(static_cast<ALCcontext*>(_context));
    for (Voice& voice : _voices) {
        voice.seen = false;
    }
    const double frame = engine.GetTime().UnscaledDeltaTime();
    engine.ForEachEnabled<engine::AudioSource>([&](engine::AudioSource& source) {
        const float pitch = source.pitch;
        const float gain = source.EffectiveVolume();
        // The engine has already moved its clips on by this frame; a voice starts where the clip
        // stood when the frame began, so a sound started this frame plays from its first sample.
        const double advance = frame * std::max(pitch, 0.0f);
        // With a frame of 0.02 s and pitch 2 the advance is 0.04 s: a position of 0.04 starts at
        // 0, one of 0.50 at 0.46, and one of 0.01 is held at 0.
        auto startAt = [advance](double position) { return std::max(0.0, position - advance); };
        // Paused clips are included, or their voices would be swept and lose their place.
        if (source.clip && (source.IsPlaying() || source.IsPaused())) {
            Voice* voice = FindVoice(source.Id(), false, 0);
            if (voice != nullptr && voice->serial != source.PlaySerial()) {
                Release(*voice); // played again from the start
                // The released entry stays in the list until the end of Sync; without its id
                // FindVoice cannot return it.
                voice->source = {};
                voice = nullptr;
            }
            if (voice == nullptr) {
                voice = StartVoice(source.Id(), false, source.PlaySerial(), source.clip,
                                   startAt(source.PlaybackTime()), source.loop);
            }
            if (voice != nullptr) {
                Follow(*voice, gain, pitch, source.IsPaused(), source.loop);
            }
        }
        for (const engine::OneShotVoice& shot : source.OneShots()) {
            Voice* voice = FindVoice(source.Id(), true, shot.serial);
            if (voice == nullptr) {
                voice = StartVoice(source.Id(), true, shot.serial, shot.clip, startAt(shot.position), false);
            }
            if (voice != nullptr) {
                // One-shots share the source's pitch and pause but scale its gain: 0.5 with a
                // volumeScale of 0.5 plays at 0.25.
                Follow(*voice, gain * shot.volumeScale, pitch, source.IsPaused(), false);
            }
        }
    });
    for (Voice& voice : _voices) {
        if (!voice.seen && voice.alSource != 0) {
            Release(voice);
        }
    }
    // Erased after the loops, since removing entries inside them would shift the voices being
    // visited.
    std::erase_if(_voices, [](const Voice& v) { return v.alSource == 0; });
}

} // namespace tarvelle::platform
