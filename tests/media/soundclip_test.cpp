// The real sound device of the media module on a sound server of the test
// run's own (tests/media/soundserver.sh): a spoken sentence played into its
// silent sink is recorded from the sink's monitor through the properties
// dialog and kept as the idea's note, checked with sox; notes are played
// back; and files from elsewhere that are no notes play nothing.
#include "app/formatform.h"
#include "app/ideaformatting.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/soundcontrols.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "look/picturebutton.h"
#include "storage/wavefile.h"
#include "tests/support/dialoganswers.h"
#include "view/page.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using Mode = app::SoundDevice::Mode;

namespace {

// Runs a tool to its end while the program goes on taking events; its
// standard output and error together.
QString run(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    tool.waitForStarted();
    while (tool.state() != QProcess::NotRunning)
        QTest::qWait(20);
    if (ok)
        *ok = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return QString::fromLocal8Bit(tool.readAll());
}

// A figure of `sox <file> -n stat`, such as "Length (seconds)".
double soxStat(const QString &file, const QString &figure)
{
    const QString out = run(u"sox"_s, {file, u"-n"_s, u"stat"_s});
    const QRegularExpression line(QRegularExpression::escape(figure) + u":\\s*(-?[0-9.]+)"_s);
    const QRegularExpressionMatch m = line.match(out);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

bool sinkIsPlaying()
{
    return !run(u"pactl"_s, {u"list"_s, u"short"_s, u"sink-inputs"_s}).trimmed().isEmpty();
}

// A spoken sentence, as a WAVE file.
QString speech(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(u"speech.wav"_s);
    bool ok = false;
    run(u"espeak-ng"_s, {u"-w"_s, path, u"Owls hunt at night and sleep all through the day."_s}, &ok);
    return ok ? path : QString();
}

bool multimediaLoaded()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

// Runs first, before anything in this process has loaded the media module:
// a start, and a dialog on an idea without a note, load no multimedia
// library; the first note opened does.
TEST(SoundModule, IsLoadedOnlyWhenANoteIsOpened)
{
    QTemporaryDir folder;
    app::Program program{folder.path()};
    ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), {u"RunMaximised=False"_s}));
    const std::unique_ptr<app::MainWindow> window = app::startUp(program, QString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->splash()->close();
    program.document().createIdea({300, 200});
    program.document().commitTyping(u"owl"_s);
    const QString tag = program.ideas().tagAt({300, 200});
    ASSERT_FALSE(tag.isEmpty());
    const auto openProperties = [&] {
        program.document().setCurrent(tag, true);
        const auto watcher = testsupport::answerNextDialog(u"cancel_but"_s);
        window->formatting()->openIdeaProperties();
    };
    openProperties();
    EXPECT_FALSE(program.sound().loaded());
    EXPECT_FALSE(multimediaLoaded());

    QFile note(app::SoundNotes::soundFile(program.workingFolder().path, tag));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a sound at all");
    note.close();
    openProperties();
    EXPECT_TRUE(program.sound().loaded());
    EXPECT_TRUE(multimediaLoaded());
}

class RealSound : public testing::Test
{
protected:
    void SetUp() override
    {
        device = app::loadSoundDevice();
        ASSERT_TRUE(device) << "the media module beside the test";
    }

    QTemporaryDir folder;
    std::unique_ptr<app::SoundDevice> device;
};

// What lies under a note's name in a shared folder or a map file may be
// anything; whatever is no note opens nothing and plays nothing, and never
// holds the program up.
TEST_F(RealSound, FilesThatAreNoNotesPlayNothing)
{
    storage::Wave second;
    second.sampleRate = 8000;
    second.samples = QByteArray(16000, '\x10');
    const QByteArray note = storage::writeWave(second);
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(put(u"good.wav"_s, note));
    ASSERT_TRUE(put(u"empty.wav"_s, {}));
    ASSERT_TRUE(put(u"text.wav"_s, "\"owl\"\r\n\"0\"\r\n"));
    ASSERT_TRUE(put(u"cut.wav"_s, note.left(30)));
    {
        // a note's header on more than any note may hold
        QFile huge(folder.filePath(u"huge.wav"_s));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.write(note.left(44)) == 44);
        ASSERT_TRUE(huge.resize(storage::kMostSoundBytes + 1));
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(u"pipe.wav"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(folder.filePath(u"good.wav"_s), folder.filePath(u"link.wav"_s)));
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"folder.wav"_s));

    const QStringList nothing = {u"missing.wav"_s, u"empty.wav"_s, u"text.wav"_s, u"cut.wav"_s, u"huge.wav"_s,
                                 u"pipe.wav"_s,    u"link.wav"_s,  u"folder.wav"_s};
    for (const QString &name : nothing) {
        EXPECT_FALSE(device->open(folder.filePath(name))) << name.toStdString();
        EXPECT_EQ(device->lengthMs(), -1) << name.toStdString();
        device->play();
        EXPECT_EQ(device->mode(), Mode::NotOpen) << name.toStdString();
        EXPECT_FALSE(device->save(folder.filePath(u"saved.wav"_s))) << name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(u"saved.wav"_s)));
    ASSERT_TRUE(device->open(folder.filePath(u"good.wav"_s)));
    EXPECT_EQ(device->lengthMs(), 1000);
    EXPECT_EQ(device->mode(), Mode::Stopped);
    // a note opened is kept as it is
    ASSERT_TRUE(device->save(folder.filePath(u"saved.wav"_s)));
    QFile saved(folder.filePath(u"saved.wav"_s));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), note);
}

// A note plays on the default output until its end.
TEST_F(RealSound, ANotePlaysToItsEnd)
{
    const QString spoken = speech(folder);
    ASSERT_FALSE(spoken.isEmpty()) << "espeak-ng";
    ASSERT_TRUE(device->open(spoken));
    const qint64 length = device->lengthMs();
    EXPECT_NEAR(double(length), soxStat(spoken, u"Length (seconds)"_s) * 1000, 50);
    device->play();
    EXPECT_EQ(device->mode(), Mode::Playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sinkIsPlaying(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return device->mode() == Mode::Stopped; }, int(length) + 5000));
    device->close();
    EXPECT_EQ(device->lengthMs(), -1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sinkIsPlaying(); }, 3000));
}

// The pupil records a sentence played into the sink through the notes page
// and answers "Yes": the idea's note is a mono WAVE file of about the
// sentence's length, clearly louder than silence.
TEST_F(RealSound, ARecordingThroughTheDialogBecomesTheIdeasNote)
{
    device.reset();
    const QString spoken = speech(folder);
    ASSERT_FALSE(spoken.isEmpty()) << "espeak-ng";
    const double spokenSeconds = soxStat(spoken, u"Length (seconds)"_s);
    ASSERT_GT(spokenSeconds, 1.0);

    app::Program program{folder.filePath(u"program"_s)};
    QDir().mkpath(program.programFolder());
    ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(),
                                           {u"RunMaximised=False"_s, u"recStopDelayMS=300"_s}));
    const std::unique_ptr<app::MainWindow> window = app::startUp(program, QString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->splash()->close();
    view::Page *page = window->paper();
    const auto click = [&](QPointF at, Qt::MouseButton button) {
        QMouseEvent press(QEvent::MouseButtonPress, at, page->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(page, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, page->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(page, &release);
    };
    click({300, 200}, Qt::LeftButton);
    QTest::keyClicks(page->textEdit(), u"owl"_s);
    QTest::keyClick(page->textEdit(), Qt::Key_Return);
    const QString tag = program.ideas().tagAt({300, 200});
    ASSERT_FALSE(tag.isEmpty());

    bool played = false;
    const auto watcher = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) {
        auto *form = qobject_cast<app::FormatForm *>(&dialog);
        ASSERT_NE(form, nullptr);
        form->choosePage(app::FormatForm::NotesPage);
        app::SoundControls &controls = *form->soundControls();
        QTest::mouseClick(controls.recordButton(), Qt::LeftButton);
        EXPECT_EQ(controls.activity(), u"recording");
        run(u"paplay"_s, {spoken}, &played);
        QTest::mouseClick(controls.stopButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return controls.activity().isEmpty(); }, 5000));
        // what was recorded plays back in the dialog
        QTest::mouseClick(controls.playButton(), Qt::LeftButton);
        EXPECT_EQ(controls.activity(), u"playing");
        EXPECT_TRUE(QTest::qWaitFor([&] { return sinkIsPlaying(); }, 3000));
    });
    click(program.ideas().find(tag)->rect().center(), Qt::RightButton);
    ASSERT_TRUE(played) << "paplay";

    const QString kept = app::SoundNotes::soundFile(program.workingFolder().path, tag);
    ASSERT_TRUE(QFile::exists(kept));
    EXPECT_EQ(run(u"soxi"_s, {u"-t"_s, kept}).trimmed(), u"wav");
    EXPECT_EQ(run(u"soxi"_s, {u"-c"_s, kept}).trimmed(), u"1");
    EXPECT_EQ(run(u"soxi"_s, {u"-b"_s, kept}).trimmed(), u"16");
    const double seconds = soxStat(kept, u"Length (seconds)"_s);
    EXPECT_GT(seconds, spokenSeconds - 0.3);
    EXPECT_LT(seconds, spokenSeconds + 4);
    EXPECT_GT(soxStat(kept, u"RMS     amplitude"_s), 0.01);
    EXPECT_GT(soxStat(kept, u"Maximum amplitude"_s), 0.1);
    // the dialog left nothing playing
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sinkIsPlaying(); }, 3000));
}

// Without a sound server there is nothing to record from or play on: the
// device says so and nothing is kept.
TEST_F(RealSound, WithoutASoundServerNothingIsRecordedOrPlayed)
{
    if (qEnvironmentVariable("PULSE_SERVER") != u"unix:/nonexistent/native")
        GTEST_SKIP() << "run by soundclip_silent_test";
    EXPECT_FALSE(device->record());
    EXPECT_EQ(device->mode(), Mode::NotOpen);
    EXPECT_FALSE(device->save(folder.filePath(u"none.wav"_s)));
    storage::Wave second;
    second.sampleRate = 8000;
    second.samples = QByteArray(16000, '\x10');
    QFile note(folder.filePath(u"note.wav"_s));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(storage::writeWave(second));
    note.close();
    ASSERT_TRUE(device->open(note.fileName()));
    device->play();
    EXPECT_NE(device->mode(), Mode::Playing);
    EXPECT_EQ(device->lengthMs(), 1000);
}

} // namespace
