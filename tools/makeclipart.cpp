// Makes the starter clipart library beside the program from the hand-kept
// list: per category a preview picture in the clipart folder and a folder of
// the same name, holding per picture a preview .bmp and the .svg that goes
// into the idea; and the word list tagwords.txt that offers those pictures.
//
// Usage: mindloom_makeclipart <list> <clipart package folder> <program folder>
// Replaces <program folder>/clipart and <program folder>/tagwords.txt.
#include "tools/clipartlist.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QSaveFile>

#include <cstdio>

namespace {

// The browser's cells are 80 pixels square and stretch what they show, so
// previews are square, the picture as large as fits, centred on white.
constexpr int kPreviewSide = 80;
constexpr int kMargin = 2;

void say(const QString &text)
{
    std::fprintf(stderr, "mindloom_makeclipart: %s\n", qPrintable(text));
}

QImage preview(const QString &svg)
{
    QImageReader reader(svg, "svg");
    QSize size = reader.size();
    if (size.isEmpty())
        return {};
    const int room = kPreviewSide - 2 * kMargin;
    size.scale(room, room, Qt::KeepAspectRatio);
    reader.setScaledSize(size.expandedTo({1, 1}));
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    QImage square(kPreviewSide, kPreviewSide, QImage::Format_RGB32);
    square.fill(Qt::white);
    QPainter painter(&square);
    painter.drawImage((kPreviewSide - picture.width()) / 2, (kPreviewSide - picture.height()) / 2, picture);
    return square;
}

bool writeWordList(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines)
        file.write(line.toUtf8() + "\r\n");
    return file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    // Pictures are drawn without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the SVG renderer cannot draw shows in the previews, which are
    // looked at when pictures are chosen; a build needs no runtime folder.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.svg.warning=false\ndefault.warning=false"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        say(QStringLiteral("usage: mindloom_makeclipart <list> <clipart package folder> <program folder>"));
        return 2;
    }
    const QString packageFolder = args.at(2);
    const QDir program(args.at(3));

    QFile listFile(args.at(1));
    if (!listFile.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("cannot read %1").arg(args.at(1)));
        return 1;
    }
    const clipart::ReadLibrary read = clipart::readLibrary(QString::fromUtf8(listFile.readAll()));
    for (const QString &error : read.errors)
        say(args.at(1) + QStringLiteral(", ") + error);
    if (!read.errors.isEmpty())
        return 1;

    QStringList missing;
    for (const clipart::Category &category : read.library.categories) {
        for (const clipart::Picture &picture : category.pictures) {
            if (!QFileInfo(packageFolder + u'/' + picture.source).isFile())
                missing.append(picture.source);
        }
    }
    if (!missing.isEmpty()) {
        say(QStringLiteral("%1 pictures are not in %2, first %3; is openclipart-svg installed "
                           "(scripts/packages.sh build)?")
                .arg(missing.size())
                .arg(packageFolder, missing.front()));
        return 1;
    }

    // Made whole beside the old library, then put in its place.
    const QString building = program.filePath(QStringLiteral("clipart.new"));
    QDir(building).removeRecursively();
    if (!QDir().mkpath(building)) {
        say(QStringLiteral("cannot make %1").arg(building));
        return 1;
    }
    for (const clipart::Category &category : read.library.categories) {
        const QDir folder(building + u'/' + category.name);
        QDir().mkpath(folder.path());
        for (const clipart::Picture &picture : category.pictures) {
            const QString source = packageFolder + u'/' + picture.source;
            const QImage image = preview(source);
            if (image.isNull()) {
                say(QStringLiteral("cannot draw %1").arg(source));
                return 1;
            }
            if (!image.save(folder.filePath(picture.name + QStringLiteral(".bmp")), "BMP") ||
                !QFile::copy(source, folder.filePath(picture.name + QStringLiteral(".svg")))) {
                say(QStringLiteral("cannot write %1 into %2").arg(picture.name, folder.path()));
                return 1;
            }
            if (picture.name == category.cover &&
                !image.save(building + u'/' + category.name + QStringLiteral(".bmp"), "BMP")) {
                say(QStringLiteral("cannot write the preview of %1").arg(category.name));
                return 1;
            }
        }
    }

    const QString target = program.filePath(QStringLiteral("clipart"));
    QDir(target).removeRecursively();
    if (!QDir().rename(building, target)) {
        say(QStringLiteral("cannot put %1 in place").arg(target));
        return 1;
    }
    if (!writeWordList(program.filePath(QStringLiteral("tagwords.txt")),
                       clipart::wordListLines(clipart::wordEntries(read.library)))) {
        say(QStringLiteral("cannot write the word list into %1").arg(program.path()));
        return 1;
    }
    return 0;
}
