// Sound notes as WAVE files: what we write reads back, the formats other
// programs write are read as mono 16-bit, and anything else is refused.
#include "storage/wavefile.h"

#include <QList>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Two bytes, least significant first, as WAVE header fields are stored.
QByteArray le16(quint16 v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

// A RIFF chunk is a four-letter id, a 32-bit size, the body, and a pad byte after an odd body that
// the size does not count. claimedSize writes a size other than the body's, such as 0xFFFFFFFF for
// a stream of unknown length.
QByteArray chunk(const char *id, const QByteArray &body, qint64 claimedSize = -1)
{
    QByteArray c(id, 4);
    c += le32(quint32(claimedSize < 0 ? body.size() : claimedSize)) + body;
    if (body.size() & 1)
        c += '\0';
    return c;
}

// The 16-byte body of a "fmt " chunk. Byte rate is rate × block align, and the default align is
// channels × bits / 8, so two 16-bit channels give 4; blockAlign lets a case write an align that
// does not fit.
QByteArray fmt(quint16 format, quint16 channels, quint32 rate, quint16 bits, qint64 blockAlign = -1)
{
    const quint16 align = quint16(blockAlign < 0 ? channels * bits / 8 : blockAlign);
    return le16(format) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

// The RIFF size counts "WAVE" and the chunks, that is, the file less its first 8 bytes.
QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// Reads the samples as signed 16-bit little-endian pairs; an odd last byte is left out.
QList<qint16> samplesOf(const storage::Wave &wave)
{
    QList<qint16> samples;
    for (qsizetype i = 0; i + 1 < wave.samples.size(); i += 2)
        samples << qFromLittleEndian<qint16>(wave.samples.constData() + i);
    return samples;
}

TEST(WaveFile, WhatWeWriteIsAStandardFileThatReadsBack)
{
    storage::Wave note;
    note.sampleRate = 22050;
    for (qint16 s : {0, 1000, -1000, 32767, -32768})
        note.samples += le16(quint16(s));
    const QByteArray file = storage::writeWave(note);
    // the canonical 44-byte header: PCM, mono, 16 bits
    EXPECT_EQ(file.size(), 44 + note.samples.size());
    EXPECT_EQ(file.mid(0, 4), "RIFF");
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 4), quint32(file.size() - 8));
    // Bytes 12 to 35 are the whole "fmt " chunk: its id, size 16, and a body for PCM (1), one
    // channel, 22050 per second and 16 bits.
    EXPECT_EQ(file.mid(12, 24), chunk("fmt ", fmt(1, 1, 22050, 16)).left(24));
    const std::optional<storage::Wave> back = storage::readWave(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->samples, note.samples);
}

// Other programs' notes: every sample format, channels averaged, extra
// chunks passed over, and a sound cut short keeps what it holds.
TEST(WaveFile, OtherFormatsAreReadAsMono16Bit)
{
    struct Case {
        const char *what;
        QByteArray file;
        int rate;
        QList<qint16> samples;
    };
    // Two stereo frames whose averages are (1000 + 3000) / 2 = 2000 and (−2000 − 4000) / 2 =
    // −3000.
    const QByteArray stereo16 = le16(1000) + le16(3000) + le16(quint16(-2000)) + le16(quint16(-4000));
    // Floats are scaled by 32768: 0.5 gives 16384, −0.25 gives −8192, and 2.0 is clipped to 32767.
    float floats[] = {0.5F, -0.25F, 2.0F};
    QByteArray floatBytes;
    for (float f : floats) {
        quint32 bits = 0;
        std::memcpy(&bits, &f, 4);
        floatBytes += le32(bits);
    }
    // Format 0xFFFE with 22 extra bytes: valid bits 16, channel mask 4, then a 16-byte sub-format
    // whose first two bytes give 1, PCM, so it reads as plain PCM.
    QByteArray extensible = fmt(0xFFFE, 1, 8000, 16) + le16(22) + le16(16) + le32(4) + le16(1) + QByteArray(14, 'g');
    // Eight-bit bytes are unsigned around 0x80, so 0xff gives (255 − 128) × 256 = 32512. Wider
    // samples keep their top 16 bits, so 0x400000 and 0x40000000 both give 16384. The cut-short
    // data claims 1000 bytes but holds five, giving two samples and a dropped byte.
    const QList<Case> cases = {
        {"8-bit unsigned", riff(chunk("fmt ", fmt(1, 1, 11025, 8)) + chunk("data", QByteArray("\x80\xff\x00", 3))),
         11025, {0, 32512, -32768}},
        {"16-bit stereo averaged", riff(chunk("fmt ", fmt(1, 2, 44100, 16)) + chunk("data", stereo16)), 44100,
         {2000, -3000}},
        {"24-bit", riff(chunk("fmt ", fmt(1, 1, 48000, 24)) + chunk("data", QByteArray("\x00\x00\x40\x00\x00\xc0", 6))),
         48000, {16384, -16384}},
        {"32-bit integers", riff(chunk("fmt ", fmt(1, 1, 8000, 32)) + chunk("data", le32(0x40000000))), 8000, {16384}},
        {"32-bit floats, clipped", riff(chunk("fmt ", fmt(3, 1, 16000, 32)) + chunk("data", floatBytes)), 16000,
         {16384, -8192, 32767}},
        {"extensible PCM", riff(chunk("fmt ", extensible) + chunk("data", le16(7))), 8000, {7}},
        {"chunks before and between", riff(chunk("LIST", "odd") + chunk("fmt ", fmt(1, 1, 8000, 16)) +
                                           chunk("fact", le32(1)) + chunk("data", le16(5))),
         8000, {5}},
        {"data cut short", riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + "data" + le32(1000) + le16(9) + le16(8) + "\x01"),
         8000, {9, 8}},
        {"streamed, size unknown", riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + chunk("data", le16(4), 0xFFFFFFFF)), 8000,
         {4}},
    };
    for (const Case &c : cases) {
        const std::optional<storage::Wave> wave = storage::readWave(c.file);
        ASSERT_TRUE(wave) << c.what;
        EXPECT_EQ(wave->sampleRate, c.rate) << c.what;
        EXPECT_EQ(samplesOf(*wave), c.samples) << c.what;
    }
}

TEST(WaveFile, AnythingElsePlaysNothing)
{
    // A valid format and sound, reused so that each case below differs from a playable file in one
    // respect.
    const QByteArray pcm = chunk("fmt ", fmt(1, 1, 8000, 16));
    const QByteArray sound = chunk("data", le16(1) + le16(2));
    // "block size that lies" claims 2 bytes per frame where two 16-bit channels need 4.
    const QList<std::pair<const char *, QByteArray>> cases = {
        {"empty", {}},
        {"a picture", QByteArray("BM") + QByteArray(60, '\0')},
        {"RIFF of another kind", "RIFF" + le32(4) + "AVI " + pcm + sound},
        {"header only", riff({})},
        {"no format", riff(sound)},
        {"sound before its format", riff(sound + pcm)},
        {"no sound", riff(pcm)},
        {"empty sound", riff(pcm + chunk("data", {}))},
        {"compressed", riff(chunk("fmt ", fmt(2, 1, 8000, 4, 256)) + sound)},
        {"12-bit", riff(chunk("fmt ", fmt(1, 1, 8000, 12, 2)) + sound)},
        {"16-bit floats", riff(chunk("fmt ", fmt(3, 1, 8000, 16)) + sound)},
        {"no channels", riff(chunk("fmt ", fmt(1, 0, 8000, 16, 2)) + sound)},
        {"nine channels", riff(chunk("fmt ", fmt(1, 9, 8000, 16)) + sound)},
        {"rate zero", riff(chunk("fmt ", fmt(1, 1, 0, 16)) + sound)},
        {"rate absurd", riff(chunk("fmt ", fmt(1, 1, 4000000, 16)) + sound)},
        {"block size that lies", riff(chunk("fmt ", fmt(1, 2, 8000, 16, 2)) + sound)},
        {"format chunk too short", riff(chunk("fmt ", fmt(1, 1, 8000, 16).left(12)) + sound)},
        {"format chunk cut off", riff(pcm.left(20))},
        {"extensible without its sub-format", riff(chunk("fmt ", fmt(0xFFFE, 1, 8000, 16)) + sound)},
        {"chunk larger than the file", riff(chunk("LIST", "ab", 0x7FFFFFF0) + pcm + sound)},
        {"sound of less than one sample", riff(pcm + chunk("data", "\x01"))},
    };
    for (const auto &[what, bytes] : cases)
        EXPECT_FALSE(storage::readWave(bytes)) << what;
}

} // namespace
