// A copy killed at any moment while it opens a map file leaves, at the next
// start, the old map or the new one in the data folder, never a mix of the
// two, nor an empty folder. The copy runs in a child process; every call
// that changes what a folder holds passes through this executable on its
// way to the C library, and the n-th call kills the child, for n = 1, 2, ...
// until the opening runs to its end.
#include "app/program.h"

#include "common/paths.h"
#include "storage/ziparchive.h"
#include "tests/support/mapcontents.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Calls left before the one that kills the process; 0 when not armed.
std::atomic<int> g_killAt{0};

void nextCall()
{
    if (g_killAt.load() > 0 && g_killAt.fetch_sub(1) == 1)
        ::raise(SIGKILL);
}

template <typename F>
F libc(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {
int rename(const char *from, const char *to) noexcept
{
    nextCall();
    static const auto real = libc<int (*)(const char *, const char *)>("rename");
    return real(from, to);
}
int renameat(int fromFd, const char *from, int toFd, const char *to) noexcept
{
    nextCall();
    static const auto real = libc<int (*)(int, const char *, int, const char *)>("renameat");
    return real(fromFd, from, toFd, to);
}
int renameat2(int fromFd, const char *from, int toFd, const char *to, unsigned int flags) noexcept
{
    nextCall();
    static const auto real = libc<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return real(fromFd, from, toFd, to, flags);
}
int unlink(const char *path) noexcept
{
    nextCall();
    static const auto real = libc<int (*)(const char *)>("unlink");
    return real(path);
}
int unlinkat(int fd, const char *path, int flags) noexcept
{
    nextCall();
    static const auto real = libc<int (*)(int, const char *, int)>("unlinkat");
    return real(fd, path, flags);
}
int rmdir(const char *path) noexcept
{
    nextCall();
    static const auto real = libc<int (*)(const char *)>("rmdir");
    return real(path);
}
}

namespace {

// The files of a folder by name, hidden ones (a staging folder left by a
// kill, which the leftovers tidy-up takes later) apart.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

void putFiles(const QString &folder, const QMap<QString, QByteArray> &files)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        QFile out(QDir(folder).filePath(file.key()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.value());
    }
}

// A copy of the program starting in its program folder, the data folder
// settled as at every start.
struct Start {
    explicit Start(const QString &programFolder) : program(programFolder)
    {
        program.readSettingsFile();
        program.seedRandom();
        program.view().pageSize = {800, 600};
        program.settleDataFolder();
    }
    app::Program program;
};

// A map of three linked ideas with a sound and the writing window's text.
void makeMap(app::Program &program, const QStringList &texts, const QByteArray &text)
{
    QStringList tags;
    for (int i = 0; i < texts.size(); ++i)
        tags << program.ideas().idea(testsupport::typeIdea(program.document(), QPointF(100 + 150 * i, 200), texts[i]))->tag;
    program.document().addLink(tags[0], tags[1]);
    program.document().addLink(tags[1], tags[2]);
    QFile sound(common::joinPath(program.workingFolder().path, tags[2] + u".wav"_s));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.write(QByteArray(2000, 'w'));
    QFile rtf(common::joinPath(program.workingFolder().path, u"rtf.rtf"_s));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write(text);
}

TEST(OpeningAMapFile, AKillAtAnyMomentLeavesTheOldMapOrTheNewOne)
{
    QTemporaryDir root;
    const QString programFolder = root.filePath(u"program"_s);
    const QString data = programFolder + u"/data"_s;

    // the new map, in a file
    const QString newMapFile = root.filePath(u"new.mlm"_s);
    {
        Start maker(root.filePath(u"maker"_s));
        makeMap(maker.program, {u"rain"_s, u"river"_s, u"sea"_s}, "{\\rtf1 the new map}");
        ASSERT_TRUE(maker.program.saveMapFile(newMapFile, 0xCCEEDD));
    }
    // the old map, in the data folder, beside a file of the pupil's own
    QMap<QString, QByteArray> oldFiles;
    {
        Start old(programFolder);
        makeMap(old.program, {u"sun"_s, u"cloud"_s, u"snow"_s}, "{\\rtf1 the old map}");
        old.program.records().saveBackgroundColour(255);
        QFile homework(data + u"/homework.doc"_s);
        ASSERT_TRUE(homework.open(QIODevice::WriteOnly));
        homework.write("the pupil's own");
    }
    oldFiles = filesOf(data);
    QMap<QString, QByteArray> newFiles;
    {
        QTemporaryDir unpacked;
        storage::ZipArchive archive;
        ASSERT_TRUE(archive.open(newMapFile));
        ASSERT_EQ(archive.extractAll(unpacked.path()), storage::ZipArchive::Unpacked::Whole);
        newFiles = filesOf(unpacked.path());
        newFiles.insert(u"homework.doc"_s, "the pupil's own");
    }
    const QStringList oldIdeas = {u"cloud"_s, u"snow"_s, u"sun"_s};
    const QStringList newIdeas = {u"rain"_s, u"river"_s, u"sea"_s};

    int leftOld = 0;
    int leftNew = 0;
    bool ranToTheEnd = false;
    for (int killAt = 1; killAt < 500 && !ranToTheEnd; ++killAt) {
        SCOPED_TRACE("killed at call " + std::to_string(killAt));
        putFiles(data, oldFiles);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Start copy(programFolder);
            copy.program.document().load();
            g_killAt = killAt;
            bool opened = false;
            copy.program.openMapFile(newMapFile, &opened);
            g_killAt = 0;
            ::_exit(opened ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ranToTheEnd = WIFEXITED(status);
        if (ranToTheEnd) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }

        // the next start
        Start next(programFolder);
        next.program.document().load();
        const QMap<QString, QByteArray> found = filesOf(data);
        const QStringList ideas = testsupport::ideaTexts(next.program);
        if (found == oldFiles) {
            EXPECT_EQ(ideas, oldIdeas);
            ++leftOld;
        } else {
            EXPECT_EQ(found.keys(), newFiles.keys());
            EXPECT_TRUE(found == newFiles);
            EXPECT_EQ(ideas, newIdeas);
            EXPECT_EQ(next.program.links().numlinks(), 2);
            ++leftNew;
        }
        if (ranToTheEnd) {
            EXPECT_EQ(found, newFiles);
        }
    }
    EXPECT_TRUE(ranToTheEnd);
    // kills on both sides of the swap
    EXPECT_GT(leftOld, 0);
    EXPECT_GT(leftNew, 1);
}

} // namespace
