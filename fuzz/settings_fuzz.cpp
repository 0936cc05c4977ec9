// The settings file as a teacher, an editor or a damaged disk may leave it:
// reading never fails, the file written from what was read has every key
// once in order, and reading that file gives the same settings.

#include "fuzz/fuzzcheck.h"

#include "common/textfile.h"
#include "settings/settings.h"

#include <QBuffer>

using namespace settings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const SettingsContext context{QStringLiteral("/school/mindloom"), QStringLiteral("/home/pupil/Documents")};
    const Settings read = readSettings(common::splitLines(common::decodeText(fuzz::bytes(data, size))), context);

    const QStringList lines = settingsLines(read);
    const QStringList none = settingsLines(readSettings({}, context));
    FUZZ_CHECK(lines.size() == 55 + (read.TeacherPasswordHash.isEmpty() ? 0 : 1), "number of lines");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString key = i < none.size() ? none[i].left(none[i].indexOf(u'=') + 1)
                                            : QStringLiteral("TeacherPasswordHash=");
        FUZZ_CHECK(lines[i].startsWith(key), "every key once, in order");
    }

    QBuffer file;
    file.open(QIODevice::WriteOnly);
    FUZZ_CHECK(common::writeTextLines(file, lines), "written");
    const QStringList back = common::splitLines(common::decodeText(file.data()));
    FUZZ_CHECK(back == lines, "written lines read back");

    Settings expected = read;
    // Whatever this run did, the next one starts maximised.
    expected.RunMaximised = true;
    FUZZ_CHECK(readSettings(back, context) == expected, "settings written and read back");
    return 0;
}
