// Sound notes as the pupil makes and hears them: the notes page's record,
// stop and play buttons driven by the dialog's tick on a sound device that
// stands in for the real one, "Yes" and "No", undo, and the sound button
// beside an idea on the page.
#include "app/formatform.h"
#include "app/ideaformatting.h"
#include "app/ideasound.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/soundcontrols.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "look/picturebutton.h"
#include "tests/support/dialoganswers.h"
#include "view/page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Mode = app::SoundDevice::Mode;

namespace {

// The sound device of a test: it records what it is asked, "records" a
// fixed sound and is told by the test when playing or recording ended.
class FakeDevice : public app::SoundDevice
{
public:
    void close() override
    {
        calls << u"close"_s;
        shut();
    }
    void stop() override
    {
        calls << u"stop"_s;
        if (m_mode == Mode::Recording || m_mode == Mode::Playing)
            m_mode = Mode::Stopped;
    }
    bool record() override
    {
        calls << u"record"_s;
        shut();
        if (!hasInput)
            return false;
        m_mode = Mode::Recording;
        m_sound = recording;
        return true;
    }
    bool save(const QString &path) override
    {
        calls << u"save "_s + QFileInfo(path).fileName();
        if (m_mode == Mode::NotOpen)
            return false;
        m_mode = Mode::Stopped;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(m_sound) == m_sound.size();
    }
    bool open(const QString &path) override
    {
        calls << u"open "_s + QFileInfo(path).fileName();
        shut();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_sound = file.readAll();
        m_mode = Mode::Stopped;
        return true;
    }
    void play(qint64 fromMs, qint64 toMs) override
    {
        calls << u"play %1 %2"_s.arg(fromMs).arg(toMs);
        if (m_mode != Mode::NotOpen)
            m_mode = Mode::Playing;
    }
    Mode mode() override { return m_mode; }
    qint64 lengthMs() override { return m_mode == Mode::NotOpen ? -1 : lengthOfOpen; }

    // The playback or recording ended by itself.
    void endByItself() { m_mode = Mode::Stopped; }

    QStringList calls;
    bool hasInput = true;
    QByteArray recording = "RIFF a new note";
    qint64 lengthOfOpen = 1500;

private:
    void shut()
    {
        m_mode = Mode::NotOpen;
        m_sound.clear();
    }

    Mode m_mode = Mode::NotOpen;
    QByteArray m_sound;
};

class SoundNotes : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(),
                                               {u"RunMaximised=False"_s, u"maxRecLength=3"_s, u"recStopDelayMS=700"_s}));
        window = app::startUp(program, QString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->splash()->close();
        page = window->paper();
        ideaSound = window->formatting()->ideaSound();
        auto fake = std::make_unique<FakeDevice>();
        device = fake.get();
        program.sound().useDevice(std::move(fake));
    }
    void TearDown() override
    {
        // the hourglass never outlives the dialog
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, page->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(page, &event);
    }
    void click(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, at, button, button);
        send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void hover(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    QString makeIdea(QPointF at, const QString &text)
    {
        click(at);
        QTest::keyClicks(page->textEdit(), text);
        QTest::keyClick(page->textEdit(), Qt::Key_Return);
        return program.ideas().tagAt(at);
    }
    QRectF box(const QString &tag) { return program.ideas().find(tag)->rect(); }
    QString soundFile(const QString &tag) { return app::SoundNotes::soundFile(program.workingFolder().path, tag); }
    void putNote(const QString &tag, const QByteArray &bytes)
    {
        QFile file(soundFile(tag));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The note as the working folder has it; nothing when there is none.
    std::optional<QByteArray> note(const QString &tag)
    {
        QFile file(soundFile(tag));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
    // Opens the properties dialog on the idea, lets `act` work its sound
    // controls on the test's clock, and answers with the button named.
    void inDialog(const QString &tag, const QString &answer,
                  const std::function<void(app::FormatForm &, app::SoundControls &)> &act)
    {
        bool opened = false;
        const auto watcher = testsupport::answerNextDialog(answer, [&](QWidget &dialog) {
            auto *form = qobject_cast<app::FormatForm *>(&dialog);
            ASSERT_NE(form, nullptr);
            opened = true;
            form->choosePage(app::FormatForm::NotesPage);
            app::SoundControls &controls = *form->soundControls();
            controls.setClock([this] { return now; });
            act(*form, controls);
        });
        click(box(tag).center(), Qt::RightButton);
        ASSERT_TRUE(opened);
    }
    // What a pupil does: press stop and wait out the delay.
    static void stopAndWait(app::SoundControls &controls)
    {
        QTest::mouseClick(controls.stopButton(), Qt::LeftButton);
        QMetaObject::invokeMethod(&controls.stopTimer(), "timeout");
    }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    view::Page *page = nullptr;
    app::IdeaSound *ideaSound = nullptr;
    FakeDevice *device = nullptr;
    double now = 1000;
};

// The bar grows with the time recorded or played and fills its box after
// the longest recording; a recording or playback ends at the first tick
// after that, or as soon as the device has stopped (or has nothing open).
TEST_F(SoundNotes, TheTickGrowsTheBarAndEndsWhatIsGoingOn)
{
    struct Case {
        const char *what;
        bool play;
        bool hasInput;
        bool endedByItself;
        double after;
        bool goesOn;
        int bar;
    };
    // maxRecLength is 3 seconds; recBOX is 300 pixels wide
    const Case cases[] = {
        {"recording for a second and a half", false, true, false, 1.5, true, 153},
        {"recording for the longest time", false, true, false, 3.0, true, 303},
        {"recording past the longest time", false, true, false, 3.1, false, 313},
        {"recording, the device stopped", false, true, true, 1.0, false, 103},
        {"recording without an input", false, false, false, 0.1, false, 13},
        {"playing a second", true, true, false, 1.0, true, 103},
        {"playing to its end", true, true, true, 1.0, false, 103},
        {"playing past the longest time", true, true, false, 3.2, false, 323},
    };
    const QString idea = makeIdea({200, 200}, u"owl"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        device->hasInput = c.hasInput;
        inDialog(idea, u"cancel_but"_s, [&](app::FormatForm &, app::SoundControls &controls) {
            QTest::mouseClick(controls.recordButton(), Qt::LeftButton);
            if (c.play) {
                stopAndWait(controls);
                QTest::mouseClick(controls.playButton(), Qt::LeftButton);
            }
            EXPECT_EQ(controls.activity(), c.play ? u"playing"_s : u"recording"_s);
            if (c.endedByItself)
                device->endByItself();
            device->calls.clear();
            now += c.after;
            controls.tick();
            EXPECT_EQ(controls.recLine()->width(), c.bar);
            EXPECT_EQ(!controls.activity().isEmpty(), c.goesOn);
            EXPECT_EQ(device->calls.contains(u"stop"_s), !c.goesOn);
            // a tick with nothing going on changes nothing
            if (!c.goesOn) {
                now += 1;
                controls.tick();
                EXPECT_EQ(controls.recLine()->width(), c.bar);
            }
        });
    }
}

// Stop waits recStopDelayMS with the hourglass, so the last word is kept.
TEST_F(SoundNotes, StopStopsTheDelayLaterWithTheHourglassMeanwhile)
{
    const QString idea = makeIdea({200, 200}, u"owl"_s);
    inDialog(idea, u"cancel_but"_s, [&](app::FormatForm &, app::SoundControls &controls) {
        QTest::mouseClick(controls.recordButton(), Qt::LeftButton);
        device->calls.clear();
        QTest::mouseClick(controls.stopButton(), Qt::LeftButton);
        EXPECT_EQ(device->mode(), Mode::Recording);
        EXPECT_EQ(controls.activity(), u"recording");
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_TRUE(controls.stopTimer().isActive());
        EXPECT_EQ(controls.stopTimer().interval(), 700);

        QMetaObject::invokeMethod(&controls.stopTimer(), "timeout");
        EXPECT_EQ(device->calls, QStringList{u"stop"_s});
        EXPECT_EQ(device->mode(), Mode::Stopped);
        EXPECT_TRUE(controls.activity().isEmpty());
        EXPECT_FALSE(controls.stopTimer().isActive());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    });
}

// "No" keeps the note the idea had, or its having none, and nothing stays
// open after the dialog.
TEST_F(SoundNotes, NoLeavesTheEarlierNote)
{
    for (const bool hadNote : {true, false}) {
        SCOPED_TRACE(hadNote ? "with a note" : "without one");
        const QString idea = makeIdea({150 + 250.0 * hadNote, 200}, u"owl"_s);
        if (hadNote)
            putNote(idea, "RIFF the earlier note");
        const int steps = program.document().undoStack().count();
        inDialog(idea, u"cancel_but"_s, [&](app::FormatForm &, app::SoundControls &controls) {
            QTest::mouseClick(controls.recordButton(), Qt::LeftButton);
            stopAndWait(controls);
        });
        EXPECT_EQ(note(idea), hadNote ? std::optional<QByteArray>("RIFF the earlier note") : std::nullopt);
        EXPECT_EQ(program.document().undoStack().count(), steps);
        EXPECT_EQ(device->calls.last(), u"close");
        EXPECT_EQ(device->mode(), Mode::NotOpen);
    }
}

// "Yes" keeps the recording as the idea's note, one step with the rest of
// the dialog, and the page shows the sound button beside the idea; Ctrl+Z
// brings the earlier note back (or none), redo the new one.
TEST_F(SoundNotes, YesKeepsTheRecordingAndCtrlZBringsBackTheEarlierNote)
{
    for (const bool hadNote : {true, false}) {
        SCOPED_TRACE(hadNote ? "with a note" : "without one");
        const QString idea = makeIdea({150 + 250.0 * hadNote, 200}, u"owl"_s);
        const std::optional<QByteArray> earlier =
            hadNote ? std::optional<QByteArray>("RIFF the earlier note") : std::nullopt;
        if (earlier)
            putNote(idea, *earlier);
        // the recording replaces the note, with the record unchanged
        inDialog(idea, u"ok_but"_s, [&](app::FormatForm &, app::SoundControls &controls) {
            QTest::mouseClick(controls.recordButton(), Qt::LeftButton);
            stopAndWait(controls);
        });
        EXPECT_EQ(note(idea), QByteArray("RIFF a new note"));
        EXPECT_TRUE(device->calls.contains(u"save "_s + idea + u".wav"_s));
        EXPECT_EQ(device->calls.last(), u"close");

        look::PictureButton *button = ideaSound->soundButton();
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(ideaSound->owner(), idea);
        const QRect at = box(idea).toRect();
        EXPECT_EQ(button->x(), at.x() + at.width() - 2);
        EXPECT_EQ(button->y(), at.center().y() - button->height() / 2);

        program.undo();
        EXPECT_EQ(note(idea), earlier);
        program.redo();
        EXPECT_EQ(note(idea), QByteArray("RIFF a new note"));
    }
}

// Opening the dialog on an idea without a note leaves nothing to play, so
// the play button neither looks pressed nor plays, until a recording is made.
TEST_F(SoundNotes, PlayDoesNothingWithoutANoteUntilSomethingIsRecorded)
{
    const QString quiet = makeIdea({200, 200}, u"owl"_s);
    const QString noisy = makeIdea({380, 200}, u"cuckoo"_s);
    putNote(noisy, "RIFF cuckoo");
    inDialog(quiet, u"cancel_but"_s, [&](app::FormatForm &, app::SoundControls &controls) {
        EXPECT_EQ(controls.recLine()->width(), 0);
        look::PictureButton *play = controls.playButton();
        const QPoint rest = play->pos();
        QTest::mousePress(play, Qt::LeftButton);
        EXPECT_EQ(play->pos(), rest) << "no pressed look";
        QTest::mouseRelease(play, Qt::LeftButton);
        EXPECT_TRUE(controls.activity().isEmpty());
        EXPECT_FALSE(device->calls.join(u' ').contains(u"play"_s));

        QTest::mouseClick(controls.recordButton(), Qt::LeftButton);
        stopAndWait(controls);
        QTest::mousePress(play, Qt::LeftButton);
        EXPECT_EQ(play->pos(), rest + QPoint(2, 2));
        QTest::mouseRelease(play, Qt::LeftButton);
        EXPECT_EQ(device->calls.last(), u"play 0 -1");
        EXPECT_EQ(controls.activity(), u"playing");
    });
    // an idea's own note is open as the dialog shows, its length on the bar
    device->calls.clear();
    inDialog(noisy, u"cancel_but"_s, [&](app::FormatForm &, app::SoundControls &controls) {
        EXPECT_EQ(device->calls, QStringList({u"close"_s, u"open "_s + noisy + u".wav"_s}));
        EXPECT_EQ(controls.recLine()->width(), 153);
        QTest::mouseClick(controls.playButton(), Qt::LeftButton);
        EXPECT_EQ(device->calls.last(), u"play 0 -1");
    });
}

// Without a sound device at all nothing is recorded or played, and the
// dialog does the rest of its work.
TEST_F(SoundNotes, WithoutASoundDeviceTheRestWorks)
{
    program.sound().useDevice(nullptr);
    const QString idea = makeIdea({200, 200}, u"owl"_s);
    inDialog(idea, u"ok_but"_s, [&](app::FormatForm &form, app::SoundControls &controls) {
        QTest::mouseClick(controls.recordButton(), Qt::LeftButton);
        now += 0.5;
        controls.tick();
        EXPECT_TRUE(controls.activity().isEmpty());
        stopAndWait(controls);
        QTest::mouseClick(controls.playButton(), Qt::LeftButton);
        form.ideaTextEditor()->setText(u"barn owl"_s);
        Q_EMIT form.ideaTextEditor()->textEdited(u"barn owl"_s);
    });
    EXPECT_EQ(program.ideas().find(idea)->frame.text(), u"barn owl");
    EXPECT_FALSE(note(idea));
    EXPECT_FALSE(ideaSound->soundButton()->isVisible());
}

// The sound button shows beside an idea with a note while the pointer is
// over it, never beside one without, and plays the note, as does another
// button on the idea while ideas are sent to a text; deleting the idea
// closes the device.
TEST_F(SoundNotes, TheSoundButtonPlaysTheNoteOfItsIdea)
{
    const QString quiet = makeIdea({200, 200}, u"owl"_s);
    const QString noisy = makeIdea({380, 200}, u"cuckoo"_s);
    putNote(noisy, "RIFF cuckoo");
    look::PictureButton *button = ideaSound->soundButton();

    hover(box(quiet).center());
    EXPECT_FALSE(button->isVisible());
    hover(box(noisy).center());
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(ideaSound->owner(), noisy);
    hover({100, 420});
    EXPECT_FALSE(button->isVisible());

    hover(box(noisy).center());
    device->calls.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(device->calls, QStringList({u"close"_s, u"open "_s + noisy + u".wav"_s, u"play 0 -1"_s}));
    EXPECT_EQ(device->mode(), Mode::Playing);

    // while ideas are sent to a text, another button on the idea plays it
    program.view().connectedMode = true;
    device->calls.clear();
    click(box(noisy).center(), Qt::RightButton);
    EXPECT_EQ(device->calls, QStringList({u"close"_s, u"open "_s + noisy + u".wav"_s, u"play 0 -1"_s}));
    program.view().connectedMode = false;

    program.document().deleteIdea(noisy);
    EXPECT_EQ(device->calls.last(), u"close");
    EXPECT_FALSE(note(noisy));
    EXPECT_FALSE(button->isVisible());
}

// "Show sound levels" starts the desktop's volume control where there is
// one, and does nothing where there is none.
TEST_F(SoundNotes, SoundLevelsShowTheVolumeControlWhenThereIsOne)
{
    const QString idea = makeIdea({200, 200}, u"owl"_s);
    const QByteArray path = qgetenv("PATH");
    const QString started = folder.filePath(u"started"_s);
    const QString bin = folder.filePath(u"bin"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile control(bin + u"/pavucontrol"_s);
        ASSERT_TRUE(control.open(QIODevice::WriteOnly));
        control.write("#!/bin/sh\necho \"$@\" > '" + QFile::encodeName(started) + "'\n");
    }
    ASSERT_TRUE(QFile::setPermissions(bin + u"/pavucontrol"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    for (const bool installed : {false, true}) {
        qputenv("PATH", installed ? QFile::encodeName(bin) + ':' + path : QByteArray("/nonexistent"));
        inDialog(idea, u"cancel_but"_s, [&](app::FormatForm &, app::SoundControls &controls) {
            QTest::mouseClick(controls.levelsButton(), Qt::LeftButton);
        });
        qputenv("PATH", path);
        if (installed)
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(started); }, 5000));
        else
            EXPECT_FALSE(QFile::exists(started));
    }
}

} // namespace
