/*
 * Reads WAVE files into mono 16-bit sound and writes such sound back as a standard WAVE file.
 * readWave walks the RIFF chunks and checks the "fmt " chunk into a sample kind, a channel count
 * and a rate. It hands the "data" chunk to toMono16, which decodes each sample through sampleAt
 * and averages the channels of every frame. The format chunk must come before the data chunk, and
 * the first data chunk ends the walk.
 */
#include "storage/wavefile.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace storage {
namespace {

constexpr quint16 kPcm = 1;
constexpr quint16 kFloat = 3;
constexpr quint16 kExtensible = 0xFFFE;
constexpr int kMostChannels = 8;

quint16 read16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 read32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

int bytesPerSample(SampleKind kind)
{
    switch (kind) {
    case SampleKind::UInt8:
        return 1;
    case SampleKind::Int16:
        return 2;
    case SampleKind::Int24:
        return 3;
    case SampleKind::Int32:
    case SampleKind::Float32:
        return 4;
    }
    // Reached only for a value outside the enum; it keeps the frame size from being zero.
    return 1;
}

// One sample as a value from -1 to 1 (floats beyond that are clipped later).
double sampleAt(const char *p, SampleKind kind)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    switch (kind) {
    case SampleKind::UInt8:
        // Unsigned 8-bit: 128 is silence, so 0 gives -1.0 and 255 gives about 0.992.
        return (int(u[0]) - 128) / 128.0;
    case SampleKind::Int16:
        return qint16(read16(p)) / 32768.0;
    case SampleKind::Int24: {
        // The three bytes are put together little-endian, then bit 23 is taken as the sign: bytes
        // FF FF FF give 0xFFFFFF, minus 0x1000000, which is -1.
        qint32 v = qint32(u[0] | (u[1] << 8) | (u[2] << 16));
        if (v & 0x800000)
            v -= 0x1000000;
        return v / 8388608.0;
    }
    case SampleKind::Int32:
        return qint32(read32(p)) / 2147483648.0;
    case SampleKind::Float32: {
        const quint32 bits = read32(p);
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return std::isfinite(f) ? double(f) : 0.0;
    }
    }
    return 0;
}

std::optional<SampleKind> kindOf(quint16 format, quint16 bits)
{
    // Only 32-bit floats are read; integer sizes other than 8, 16, 24 and 32 are refused.
    if (format == kFloat)
        return bits == 32 ? std::optional(SampleKind::Float32) : std::nullopt;
    if (format != kPcm)
        return std::nullopt;
    switch (bits) {
    case 8:
        return SampleKind::UInt8;
    case 16:
        return SampleKind::Int16;
    case 24:
        return SampleKind::Int24;
    case 32:
        return SampleKind::Int32;
    default:
        return std::nullopt;
    }
}

} // namespace

qint64 Wave::lengthMs() const
{
    if (sampleRate <= 0)
        return 0;
    // Bytes are halved into samples, then turned into milliseconds: 88200 bytes at 44100 Hz are
    // 44100 samples, which is 1000 ms.
    return samples.size() / 2 * 1000 / sampleRate;
}

QByteArray toMono16(const QByteArray &interleaved, SampleKind kind, int channels)
{
    if (channels < 1)
        return {};
    const int size = bytesPerSample(kind);
    // Whole frames only: 10 bytes of 16-bit stereo are 2 frames of 4 bytes, and the last 2 bytes
    // are dropped.
    const qsizetype frames = interleaved.size() / (qsizetype(size) * channels);
    QByteArray mono(frames * 2, Qt::Uninitialized);
    const char *in = interleaved.constData();
    char *out = mono.data();
    for (qsizetype f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < channels; ++c, in += size)
            sum += sampleAt(in, kind);
        const double value = std::clamp(sum / channels, -1.0, 1.0);
        // Full scale 1.0 gives 32768, one past the largest 16-bit value, hence the second clamp to
        // 32767.
        qToLittleEndian<qint16>(qint16(std::clamp(std::lround(value * 32768.0), -32768L, 32767L)), out);
        out += 2;
    }
    return mono;
}

std::optional<Wave> readWave(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    const char *data = bytes.constData();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::optional<SampleKind> kind;
    int channels = 0;
    int rate = 0;
    // Chunks after the header, each an id, a size and its bytes padded to
    // an even length; the RIFF size is not trusted, as writers that stream
    // leave it wrong.
    qsizetype at = 12;
    while (size - at >= 8) {
        const char *id = data + at;
        const qint64 chunkSize = read32(data + at + 4);
        const qsizetype body = at + 8;
        const qsizetype available = size - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16)
                return std::nullopt;
            const char *f = data + body;
            quint16 format = read16(f);
            const quint16 formatChannels = read16(f + 2);
            const quint32 formatRate = read32(f + 4);
            const quint16 blockAlign = read16(f + 12);
            const quint16 bits = read16(f + 14);
            // The extensible format names the true one in its first two
            // bytes of the sub-format.
            if (format == kExtensible) {
                if (chunkSize < 40 || available < 40)
                    return std::nullopt;
                format = read16(f + 24);
            }
            kind = kindOf(format, bits);
            // blockAlign must be the frame size, because toMono16 steps by the channel count times
            // the sample size: 16-bit stereo needs 4.
            if (!kind || formatChannels < 1 || formatChannels > kMostChannels || formatRate < kLowestSampleRate
                || formatRate > kHighestSampleRate || blockAlign != formatChannels * bytesPerSample(*kind))
                return std::nullopt;
            channels = formatChannels;
            rate = int(formatRate);
        } else if (std::memcmp(id, "data", 4) == 0) {
            // A data chunk before any format chunk cannot be decoded.
            if (!kind)
                return std::nullopt;
            // A data chunk longer than the file is cut to the bytes that are there instead of
            // being refused.
            const qsizetype length = qsizetype(std::min<qint64>(chunkSize, available));
            Wave wave;
            wave.sampleRate = rate;
            wave.samples = toMono16(QByteArray::fromRawData(data + body, length), *kind, channels);
            if (wave.samples.isEmpty())
                return std::nullopt;
            return wave;
        }
        // Any chunk other than data that runs past the end of the bytes makes the file refused.
        if (chunkSize > available)
            return std::nullopt;
        // An odd size takes one pad byte: a 17-byte chunk at 12 puts the next one at 12 + 8 + 18 =
        // 38.
        at = body + qsizetype(chunkSize) + (chunkSize & 1);
    }
    return std::nullopt;
}

QByteArray writeWave(const Wave &wave)
{
    // An odd trailing byte is left out: 5 bytes of samples write 4, with a RIFF size of 40.
    const auto dataSize = quint32(wave.samples.size() & ~qsizetype(1));
    QByteArray file(44, Qt::Uninitialized);
    char *h = file.data();
    std::memcpy(h, "RIFF", 4);
    qToLittleEndian<quint32>(36 + dataSize, h + 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(kPcm, h + 20);
    qToLittleEndian<quint16>(1, h + 22);
    qToLittleEndian<quint32>(quint32(wave.sampleRate), h + 24);
    qToLittleEndian<quint32>(quint32(wave.sampleRate) * 2, h + 28);
    qToLittleEndian<quint16>(2, h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    std::memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(dataSize, h + 40);
    file.append(wave.samples.constData(), dataSize);
    return file;
}

} // namespace storage
