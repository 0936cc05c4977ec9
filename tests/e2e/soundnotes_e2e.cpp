// A pupil records a spoken note for an idea on the notes page of
// "Properties" while a sentence plays into the session's sound server, and
// answers "Yes"; the idea then shows its sound button, which plays the note.
#include "tests/e2e/desktopsession.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The middle of the sound button's light yellow in the row right of the
// point, where the button stands; nothing when it is not there.
std::optional<QPoint> soundButtonRightOf(const QImage &shot, QPoint from)
{
    qint64 xs = 0;
    qint64 ys = 0;
    int n = 0;
    for (int y = from.y() - 15; y <= from.y() + 15; ++y) {
        for (int x = from.x(); x <= from.x() + 200; ++x) {
            if (shot.pixelColor(x, y) == QColor(0xFF, 0xFF, 0xC0)) {
                xs += x;
                ys += y;
                ++n;
            }
        }
    }
    if (n < 100)
        return std::nullopt;
    return QPoint(int(xs / n), int(ys / n));
}

TEST(SoundNotes, RecordedThroughTheDialogAndPlayedFromThePage)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start());
    ASSERT_TRUE(desktop.startSoundServer());
    // what plays into the silent sink is what the program hears: its
    // monitor, as a source of its own (Qt lists no monitors among inputs)
    ASSERT_TRUE(desktop.runInSession(u"pactl"_s, {u"load-module"_s, u"module-remap-source"_s,
                                                   u"master=quiet.monitor"_s, u"source_name=room"_s}));
    ASSERT_TRUE(desktop.runInSession(u"pactl"_s, {u"set-default-source"_s, u"room"_s}));
    const QString speech = desktop.homeFolder() + u"/speech.wav"_s;
    ASSERT_TRUE(desktop.runInSession(u"espeak-ng"_s, {u"-w"_s, speech, u"Barn owls eat mice and voles."_s}));

    ASSERT_TRUE(desktop.startMindloom());
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    ASSERT_TRUE(desktop.closeStartScreen());
    const QString data = desktop.programFolder() + u"/data"_s;

    const QPoint owl(400, 300);
    desktop.click(owl);
    ASSERT_TRUE(testsupport::isTypingBox(
        desktop.waitForScreen([&](const QImage &s) { return testsupport::isTypingBox(s, owl + QPoint(10, 0)); }),
        owl + QPoint(10, 0)));
    desktop.type(u"owl"_s);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(testsupport::ideaAt(desktop.waitForScreen([&](const QImage &s) { return testsupport::ideaAt(s, owl); }), owl));

    desktop.click(owl, 3);
    const std::optional<QRect> form = desktop.waitForWindow(u"Properties"_s);
    ASSERT_TRUE(form) << desktop.mindloomOutput().toStdString();
    const QPoint at = form->topLeft();
    // the notes tab, then record, the sentence, stop
    desktop.click(at + QPoint(10 + 308 + 75, 122 + 15));
    desktop.settle(200);
    desktop.click(at + QPoint(10 + 8 + 18, 152 + 208 + 16));
    desktop.settle(300);
    ASSERT_TRUE(desktop.runInSession(u"paplay"_s, {speech}));
    desktop.click(at + QPoint(10 + 48 + 18, 152 + 208 + 16));
    desktop.settle(1000);
    desktop.saveScreenshot(u"sound-recorded"_s);
    // "Yes"
    desktop.click(at + QPoint(382 + 48, 422 + 36));
    ASSERT_TRUE(desktop.waitForNoWindow(u"Properties"_s));

    const QStringList notes = QDir(data).entryList({u"n*.wav"_s}, QDir::Files);
    ASSERT_EQ(notes.size(), 1) << desktop.mindloomOutput().toStdString();
    EXPECT_GT(QFileInfo(data + u'/' + notes.first()).size(), 22050);

    // the sound button, just inside the idea's right edge
    desktop.hover(owl + QPoint(3, 0));
    desktop.hover(owl);
    const QImage shot =
        desktop.waitForScreen([&](const QImage &s) { return soundButtonRightOf(s, owl).has_value(); });
    desktop.saveScreenshot(u"sound-button"_s);
    const std::optional<QPoint> button = soundButtonRightOf(shot, owl);
    ASSERT_TRUE(button) << "no sound button beside the idea";

    desktop.click(*button);
    bool playing = false;
    for (int tries = 0; tries < 30 && !playing; ++tries) {
        QByteArray streams;
        desktop.runInSession(u"pactl"_s, {u"list"_s, u"short"_s, u"sink-inputs"_s}, &streams);
        playing = !streams.trimmed().isEmpty();
        if (!playing)
            desktop.settle(100);
    }
    EXPECT_TRUE(playing) << "the sink reports no stream";
}

} // namespace
