#pragma once

#include <QByteArray>

#include <optional>

namespace storage {

// The largest sound note read or carried into and out of a shared folder:
// well over twenty minutes of a note as we record them.
inline constexpr qint64 kMostSoundBytes = 64 * 1024 * 1024;

// How the samples of a block of sound are stored, one frame after another
// with the channels interleaved, little-endian.
enum class SampleKind { UInt8, Int16, Int24, Int32, Float32 };

// Sound as notes are kept and played: mono 16-bit samples.
struct Wave {
    int sampleRate = 0;
    // Little-endian 16-bit samples.
    QByteArray samples;

    qint64 lengthMs() const;
};

// The slowest and fastest sample rates a note may have.
inline constexpr int kLowestSampleRate = 1000;
inline constexpr int kHighestSampleRate = 192000;

// Interleaved samples of any kind and number of channels made mono 16-bit,
// the channels averaged; a last, incomplete frame is dropped.
QByteArray toMono16(const QByteArray &interleaved, SampleKind kind, int channels);

// The sound of a WAVE file, which may come from anywhere (a shared folder, a
// map file): uncompressed integer or float samples, 1 to 8 channels, at a
// rate between the lowest and the highest. A sound cut short keeps what it
// holds. Nothing for anything else: not a WAVE file, no format or no
// sound, a compressed or impossible format.
std::optional<Wave> readWave(const QByteArray &bytes);

// A standard WAVE file of the sound: PCM, mono, 16 bits.
QByteArray writeWave(const Wave &wave);

} // namespace storage
