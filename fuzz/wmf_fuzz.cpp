// Metafiles from anywhere: truncated records, absurd counts and sizes. Each
// is read and drawn small; nothing may crash, hang or take memory beyond
// what the bytes hold.

#include "fuzz/fuzzcheck.h"

#include "wmf/wmfreader.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text needs the fonts of an application.
    static QGuiApplication app(*argc, *argv);
    // Qt's warnings about damaged bitmaps would only slow the runs down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const std::optional<wmf::Metafile> metafile = wmf::Metafile::read(bytes);
    if (!metafile)
        return 0;
    const QSize natural = metafile->naturalSize();
    FUZZ_CHECK(natural.width() >= 1 && natural.height() >= 1, "a picture has a size");
    FUZZ_CHECK(natural.width() <= wmf::Metafile::kMostSide && natural.height() <= wmf::Metafile::kMostSide,
               "never larger than the largest side");
    const QImage image = metafile->render({40, 30});
    FUZZ_CHECK(image.size() == QSize(40, 30), "drawn at the size asked for");
    return 0;
}
