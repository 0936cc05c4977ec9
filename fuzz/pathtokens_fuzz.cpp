// Stored picture paths ("CLIP…", "WORK…" or a path as it is), read from
// records anybody may have written. A CLIP or WORK token gives a path inside
// its folder with no ".." part, or nothing; any other token is kept as it
// is; a path in either folder made into a token and back is the same path.

#include "fuzz/fuzzcheck.h"

#include "common/pathtokens.h"
#include "common/paths.h"
#include "common/textfile.h"

#include <QStringList>

#include <array>

namespace {

struct Folders {
    const char16_t *clipart;
    const char16_t *working;
};

// As settings and shared folders give them: plain, ending in a separator,
// one inside the other, and a network path.
constexpr std::array kFolders = {
    Folders{u"/school/mindloom/clipart", u"/school/mindloom/data"},
    Folders{u"/school/mindloom/clipart/", u"/srv/shared/maps/ours/"},
    Folders{u"/school/clipart", u"/school/clipart/data"},
    Folders{u"//server/share/clipart", u"/home/pupil/.local/share/mindloom/data"},
};

bool climbsOut(QStringView path)
{
    for (const QStringView part : path.split(u'/')) {
        if (part == u"..")
            return true;
    }
    return false;
}

void checkInside(const QString &path, const QString &folder)
{
    const QString prefix = common::normalisePath(folder.endsWith(u'/') ? folder : folder + u'/');
    FUZZ_CHECK(path.startsWith(prefix), "a token's path lies in its folder");
    FUZZ_CHECK(!climbsOut(QStringView(path).mid(prefix.size())), "a token's path has no '..' part");
    FUZZ_CHECK(!path.contains(u'\\'), "either separator becomes ours");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const Folders &folders = kFolders[data[0] % kFolders.size()];
    const QString clip = QString::fromUtf16(folders.clipart);
    const QString work = QString::fromUtf16(folders.working);
    const QString text = common::decodeText(fuzz::bytes(data + 1, size - 1));

    // The text as a stored token.
    const QString path = common::fromPathToken(text, clip, work);
    if (text.startsWith(u"CLIP") || text.startsWith(u"WORK")) {
        if (!path.isEmpty())
            checkInside(path, text.startsWith(u"CLIP") ? clip : work);
    } else {
        FUZZ_CHECK(path == text, "any other token is a path as it is");
    }

    // The text as a name in either folder; a backslash there is part of a
    // file name, which a token cannot keep.
    if (!text.contains(u'\\')) {
        for (const QString &folder : {clip, work}) {
            const QString inside = common::joinPath(folder, text);
            const QString token = common::toPathToken(inside, clip, work);
            FUZZ_CHECK(common::fromPathToken(token, clip, work) == inside, "a path made a token and back");
            if (!climbsOut(text))
                FUZZ_CHECK(token.startsWith(u"CLIP") || token.startsWith(u"WORK"), "a path in a folder is a token");
        }
    }
    return 0;
}
