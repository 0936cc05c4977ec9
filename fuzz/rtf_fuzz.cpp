// The RTF reader, which reads the writing window's text from map files and
// shared folders. Whatever it accepts, our writer writes, and that reads
// back without a refusal, to the same text, and writes again byte for byte
// the same; a file it refuses leaves the document as it was.

#include "fuzz/fuzzcheck.h"

#include "text/rtfreader.h"
#include "text/rtfwriter.h"

#include <QGuiApplication>
#include <QTextDocument>


namespace {

// Fonts and pictures need a GUI application. It lives to the end: destroyed
// among the exit handlers, it would go after the fonts it owns.
QGuiApplication *application = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    // Small limits, so that the fuzzer meets them often.
    const text::RtfLimits limits{64, 32 * 1024, 64 * 1024, 600};
    QTextDocument document;
    document.setPlainText(QStringLiteral("before"));
    const text::RtfError error = text::readRtf(bytes, document, limits);
    if (error != text::RtfError::None) {
        FUZZ_CHECK(document.toPlainText() == QStringLiteral("before"), "a refused file changes nothing");
        return 0;
    }
    const QByteArray written = text::writeRtf(document);
    QTextDocument again;
    FUZZ_CHECK(text::readRtf(written, again) == text::RtfError::None, "what we write reads back");
    FUZZ_CHECK(again.toPlainText() == document.toPlainText(), "the same text");
    FUZZ_CHECK(text::writeRtf(again) == written, "written again the same");
    return 0;
}
