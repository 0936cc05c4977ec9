// The media module's sound device: notes recorded from the default input
// and played on the default output, on Qt Multimedia's audio streams. A
// note is read and decoded by our own WAVE reader, so a damaged or foreign
// file never reaches a decoder of the system's.
#include "app/sounddevice.h"

#include "storage/plainfile.h"
#include "storage/wavefile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

// Notes are recorded mono, 16 bits, at this rate, or as near as the input
// comes.
constexpr int kRecordingRate = 22050;

// Maps Qt's sample formats onto the kinds toMono16 converts. Any other format gives nothing, and
// record refuses to start with it.
std::optional<storage::SampleKind> kindOf(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return storage::SampleKind::UInt8;
    case QAudioFormat::Int16:
        return storage::SampleKind::Int16;
    case QAudioFormat::Int32:
        return storage::SampleKind::Int32;
    case QAudioFormat::Float:
        return storage::SampleKind::Float32;
    default:
        return std::nullopt;
    }
}

// Asks for 22050 Hz mono 16-bit. If the input refuses, rate and channels are each clamped into the
// input's range; for example, an input of 44100 to 48000 Hz gets 44100. The sample format falls
// back to the input's preferred one only when 16-bit is not offered.
QAudioFormat recordingFormat(const QAudioDevice &input)
{
    QAudioFormat format;
    format.setSampleRate(kRecordingRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (input.isFormatSupported(format))
        return format;
    // The nearest the input offers; what it records is made mono 16-bit.
    format.setSampleRate(std::clamp(kRecordingRate, input.minimumSampleRate(), input.maximumSampleRate()));
    format.setChannelCount(std::clamp(1, input.minimumChannelCount(), input.maximumChannelCount()));
    if (!input.supportedSampleFormats().contains(QAudioFormat::Int16))
        format.setSampleFormat(input.preferredFormat().sampleFormat());
    return format;
}

QAudioFormat playingFormat(int rate)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// While m_source exists, a recording runs into m_raw through m_recorded. While m_sink exists, it
// plays m_playing, a slice of m_note.samples. m_open says a note was recorded or loaded. close
// clears all of this; record and open begin with it.
class MediaSoundDevice : public app::SoundDevice
{
public:
    MediaSoundDevice() = default;
    ~MediaSoundDevice() override { close(); }
    MediaSoundDevice(const MediaSoundDevice &) = delete;
    MediaSoundDevice &operator=(const MediaSoundDevice &) = delete;

    void close() override
    {
        stopPlaying();
        if (m_source) {
            m_source->stop();
            m_source.reset();
        }
        m_recorded.close();
        m_raw.clear();
        m_note = {};
        m_open = false;
    }

    void stop() override
    {
        finishRecording();
        stopPlaying();
    }

    // Any earlier note is dropped first. Returns false when there is no input, when the format
    // could not be converted later, or when the source reports an error on start; everything is
    // then closed again.
    bool record() override
    {
        close();
        const QAudioDevice input = QMediaDevices::defaultAudioInput();
        if (input.isNull())
            return false;
        const QAudioFormat format = recordingFormat(input);
        if (!kindOf(format.sampleFormat()) || format.channelCount() < 1 || format.sampleRate() < 1)
            return false;
        m_source = std::make_unique<QAudioSource>(input, format);
        // m_recorded writes into m_raw, which finishRecording converts later. The buffer must be
        // open before the source starts writing to it.
        m_recorded.setBuffer(&m_raw);
        m_recorded.open(QIODevice::WriteOnly);
        m_source->start(&m_recorded);
        if (m_source->error() != QAudio::NoError) {
            close();
            return false;
        }
        m_open = true;
        return true;
    }

    bool save(const QString &path) override
    {
        finishRecording();
        // Nothing is written for a device never opened, or for a recording that took no samples.
        // The reason text replaceFile fills in is not used.
        if (!m_open || m_note.samples.isEmpty())
            return false;
        QString why;
        return storage::replaceFile(path, storage::writeWave(m_note), {}, why);
    }

    bool open(const QString &path) override
    {
        close();
        // Whatever lies under the note's name in a shared folder: only a
        // plain file within the size a note may have is read.
        const storage::PlainFile file = storage::readPlainFile(path, storage::kMostSoundBytes, false);
        if (file.result != storage::PlainFile::Read)
            return false;
        std::optional<storage::Wave> note = storage::readWave(file.bytes);
        if (!note)
            return false;
        m_note = std::move(*note);
        m_open = true;
        return true;
    }

    // Plays from fromMs up to toMs; a toMs below zero means to the end. Milliseconds become frames
    // at the note's rate and are clamped into the note. For example, at 22050 Hz, 1000 to 1500 ms
    // gives frames 22050 to 33075, which are bytes 44100 to 66150.
    void play(qint64 fromMs, qint64 toMs) override
    {
        finishRecording();
        stopPlaying();
        if (!m_open || m_note.sampleRate <= 0)
            return;
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull())
            return;
        // Two bytes a frame, since the samples are mono 16-bit.
        const qint64 frames = m_note.samples.size() / 2;
        const auto frameAt = [&](qint64 ms) { return std::clamp<qint64>(ms * m_note.sampleRate / 1000, 0, frames); };
        const qint64 first = frameAt(std::max<qint64>(0, fromMs));
        const qint64 last = toMs < 0 ? frames : frameAt(toMs);
        // An empty or reversed range plays nothing.
        if (last <= first)
            return;
        // m_playing stays open while the sink reads from it; stopPlaying closes it.
        m_playing.setData(m_note.samples.mid(first * 2, (last - first) * 2));
        m_playing.open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(output, playingFormat(m_note.sampleRate));
        m_sink->start(&m_playing);
    }

    // Recording is reported whenever a source exists, even before its first sample. Playing is
    // reported only while the sink is active, so a slice that has run out reads as Stopped.
    Mode mode() override
    {
        if (!m_open)
            return Mode::NotOpen;
        if (m_source)
            return Mode::Recording;
        if (m_sink && m_sink->state() == QAudio::ActiveState)
            return Mode::Playing;
        return Mode::Stopped;
    }

    qint64 lengthMs() override
    {
        if (!m_open)
            return -1;
        // During a recording, the length comes from the raw bytes so far in the source's format.
        // The count is capped to 32 bits for durationForBytes, whose microseconds are then turned
        // into milliseconds.
        if (m_source) {
            const QAudioFormat format = m_source->format();
            return format.durationForBytes(qint32(std::min<qint64>(m_raw.size(), INT32_MAX))) / 1000;
        }
        return m_note.lengthMs();
    }

private:
    // A recording still going ends, and what it took becomes the note.
    void finishRecording()
    {
        // Returns at once when no recording runs, so stop, save and play can all call it.
        if (!m_source)
            return;
        m_source->stop();
        // The format is read before the source is released. kindOf has a value here because record
        // refuses formats it lacks.
        const QAudioFormat format = m_source->format();
        m_source.reset();
        m_recorded.close();
        m_note.sampleRate = format.sampleRate();
        m_note.samples = storage::toMono16(m_raw, *kindOf(format.sampleFormat()), format.channelCount());
        m_raw.clear();
    }

    void stopPlaying()
    {
        if (m_sink) {
            m_sink->stop();
            m_sink.reset();
        }
        m_playing.close();
    }

    std::unique_ptr<QAudioSource> m_source;
    QByteArray m_raw;
    QBuffer m_recorded;
    std::unique_ptr<QAudioSink> m_sink;
    QBuffer m_playing;
    storage::Wave m_note;
    bool m_open = false;
};

} // namespace

// A factory with C linkage; the caller owns the device.
extern "C" Q_DECL_EXPORT app::SoundDevice *mindloomCreateSoundDevice()
{
    return new MediaSoundDevice;
}
