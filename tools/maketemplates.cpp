// Makes mindloom's own starter templates: each is laid out with the map
// document, as a pupil's clicks and typing would make it, saved as a map
// file with Program::saveMapFile, and drawn by the map painter into a
// preview picture of the same name. The idea names are drawn from a
// generator seeded by the template's place in the list, so making them
// again gives the same names.
//
// Usage: mindloom_maketemplates <templates folder>
// Writes <templates folder>/<group>/<name>.mlm and <name>.bmp.
#include "app/program.h"
#include "common/paths.h"
#include "map/links.h"
#include "map/mappainter.h"
#include "platform/fonts.h"
#include "storage/templates.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Colour = settings::Colour;

// Page colours are blue-green-red, red in the low byte.
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kYellow = 0x99F0FF;
constexpr Colour kBlue = 0xFFE0C0;
constexpr Colour kGreen = 0xC8F0C8;
constexpr Colour kPink = 0xE0D0FF;
constexpr Colour kOrange = 0xA0D8FF;
constexpr Colour kNavyLine = 0x800000;
constexpr Colour kBlueLine = 0xD07020;
constexpr Colour kGreenLine = 0x208020;
constexpr Colour kRedLine = 0x2020C0;
constexpr Colour kPurpleLine = 0x802080;

// The page the templates are laid out on: about a classroom screen's. A map
// keeps its ideas' centres as fractions of the page, so it opens at the
// same places on any other.
constexpr QSize kPage(1200, 680);

struct IdeaSpec {
    const char *text;
    // The centre, as fractions of the page's width and height.
    double x;
    double y;
    Colour back;
    int fontSize = 14;
};

// A link from idea `from` to idea `to` (by their places in the list),
// with its arrowhead at `to` or none.
struct LinkSpec {
    int from;
    int to;
    bool arrow;
    Colour colour;
};

struct TemplateSpec {
    const char *group;
    const char *name;
    std::vector<IdeaSpec> ideas;
    std::vector<LinkSpec> links;
};

const char *const kYounger = "younger pupils";
const char *const kOlder = "older pupils";

std::vector<TemplateSpec> starterTemplates()
{
    return {
        {kYounger,
         "Story planner",
         {{"My story", 0.50, 0.46, kYellow, 20},
          {"Who is in it?", 0.20, 0.18, kBlue},
          {"Where is it?", 0.80, 0.18, kGreen},
          {"What happens first?", 0.17, 0.74, kPink},
          {"Then what happens?", 0.50, 0.86, kPink},
          {"How does it end?", 0.83, 0.74, kPink}},
         {{0, 1, false, kNavyLine},
          {0, 2, false, kNavyLine},
          {0, 3, false, kNavyLine},
          {3, 4, true, kRedLine},
          {4, 5, true, kRedLine}}},
        {kYounger,
         "Life cycle",
         {{"The life cycle of a ...", 0.50, 0.50, kYellow, 18},
          {"Egg", 0.50, 0.14, kGreen, 18},
          {"Baby", 0.82, 0.50, kGreen, 18},
          {"Growing up", 0.50, 0.86, kGreen, 18},
          {"Adult", 0.18, 0.50, kGreen, 18}},
         {{1, 2, true, kGreenLine}, {2, 3, true, kGreenLine}, {3, 4, true, kGreenLine}, {4, 1, true, kGreenLine}}},
        {kYounger,
         "All about me",
         {{"Me", 0.50, 0.48, kYellow, 24},
          {"My family", 0.20, 0.18, kBlue},
          {"My friends", 0.80, 0.18, kGreen},
          {"Things I like", 0.16, 0.72, kPink},
          {"Things I am good at", 0.84, 0.72, kOrange},
          {"When I grow up", 0.50, 0.88, kBlue}},
         {{0, 1, false, kNavyLine},
          {0, 2, false, kNavyLine},
          {0, 3, false, kNavyLine},
          {0, 4, false, kNavyLine},
          {0, 5, false, kNavyLine}}},
        {kOlder,
         "Compare two things",
         {{"First thing", 0.16, 0.50, kBlue, 18},
          {"Second thing", 0.84, 0.50, kGreen, 18},
          {"Both are ...", 0.50, 0.36, kYellow},
          {"Both have ...", 0.50, 0.64, kYellow},
          {"Only the first is ...", 0.22, 0.14, kBlue},
          {"Only the first has ...", 0.22, 0.86, kBlue},
          {"Only the second is ...", 0.78, 0.14, kGreen},
          {"Only the second has ...", 0.78, 0.86, kGreen}},
         {{0, 2, false, kPurpleLine},
          {0, 3, false, kPurpleLine},
          {1, 2, false, kPurpleLine},
          {1, 3, false, kPurpleLine},
          {0, 4, false, kBlueLine},
          {0, 5, false, kBlueLine},
          {1, 6, false, kGreenLine},
          {1, 7, false, kGreenLine}}},
        {kOlder,
         "Cause and effect",
         {{"What happened?", 0.50, 0.50, kYellow, 18},
          {"Cause 1", 0.15, 0.22, kPink},
          {"Cause 2", 0.15, 0.50, kPink},
          {"Cause 3", 0.15, 0.78, kPink},
          {"Effect 1", 0.85, 0.22, kBlue},
          {"Effect 2", 0.85, 0.50, kBlue},
          {"Effect 3", 0.85, 0.78, kBlue}},
         {{1, 0, true, kRedLine},
          {2, 0, true, kRedLine},
          {3, 0, true, kRedLine},
          {0, 4, true, kBlueLine},
          {0, 5, true, kBlueLine},
          {0, 6, true, kBlueLine}}},
        {kOlder,
         "For and against",
         {{"Should we ...?", 0.50, 0.14, kYellow, 18},
          {"For", 0.25, 0.40, kGreen, 18},
          {"Against", 0.75, 0.40, kPink, 18},
          {"A reason for", 0.14, 0.64, kGreen},
          {"Another reason for", 0.34, 0.72, kGreen},
          {"A reason against", 0.66, 0.72, kPink},
          {"Another reason against", 0.86, 0.64, kPink},
          {"What I think, and why", 0.50, 0.90, kOrange}},
         {{0, 1, false, kNavyLine},
          {0, 2, false, kNavyLine},
          {1, 3, false, kGreenLine},
          {1, 4, false, kGreenLine},
          {2, 5, false, kRedLine},
          {2, 6, false, kRedLine},
          {4, 7, true, kNavyLine},
          {5, 7, true, kNavyLine}}},
    };
}

// The part of the page that the ideas cover, with a margin, widened or
// heightened to the preview's shape and kept on the page.
QRect previewArea(const map::Ideas &ideas)
{
    QRectF covered;
    for (const map::Idea *idea : ideas.stackedIdeas())
        covered = covered.united(idea->rect());
    QRectF area = covered.adjusted(-16, -16, 16, 16);
    const QSizeF shape = storage::kTemplatePreviewSize;
    if (area.width() * shape.height() > area.height() * shape.width())
        area.setHeight(area.width() * shape.height() / shape.width());
    else
        area.setWidth(area.height() * shape.width() / shape.height());
    area.moveCenter(covered.center());
    const QRectF page(QPointF(0, 0), kPage);
    if (area.width() > page.width() || area.height() > page.height())
        return page.toRect();
    area.moveLeft(std::clamp(area.left(), 0.0, page.width() - area.width()));
    area.moveTop(std::clamp(area.top(), 0.0, page.height() - area.height()));
    return area.toAlignedRect();
}

QImage preview(app::Program &program)
{
    QImage page(kPage, QImage::Format_RGB32);
    const Colour colour = program.pageColour();
    page.fill(QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
    {
        QPainter painter(&page);
        map::paintMap(painter, program.ideas(), program.links(), QRegion(QRect(QPoint(0, 0), kPage)));
    }
    return page.copy(previewArea(program.ideas()))
        .scaled(storage::kTemplatePreviewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

bool makeTemplate(const TemplateSpec &spec, quint32 seed, const QString &templatesFolder)
{
    const QString name = QString::fromUtf8(spec.name);
    const QString groupFolder = common::joinPath(templatesFolder, QString::fromUtf8(spec.group));
    if (!QDir().mkpath(groupFolder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(groupFolder));
        return false;
    }
    QTemporaryDir programFolder;
    if (!programFolder.isValid())
        return false;
    app::Program program(programFolder.path());
    program.readSettingsFile();
    program.random().seed(seed);
    program.workingFolder().localDataFolder = programFolder.filePath(QStringLiteral("data"));
    program.workingFolder().path = program.workingFolder().localDataFolder;
    QDir().mkpath(program.workingFolder().path);
    program.view().pageSize = kPage;
    // Only the links listed here.
    program.settings().FurthestDist2LinkNewNode2SQ = 0;

    edit::MapDocument &document = program.document();
    const map::Ideas &ideas = program.ideas();
    std::vector<QString> tags;
    for (const IdeaSpec &idea : spec.ideas) {
        // A click on the bare page and typing, then the idea's colour and
        // text size.
        document.createIdea(QPointF(idea.x * kPage.width(), idea.y * kPage.height()));
        const QString tag = document.editing().typing.tag;
        document.commitTyping(QString::fromUtf8(idea.text));
        document.changeIdeas({tag}, [&](map::IdeaFrame &frame) {
            frame.backColour = idea.back;
            frame.setIdeaFontSize(idea.fontSize);
        });
        // The box grew as the text went in; its centre is put back in place.
        const map::Idea *made = ideas.find(tag);
        document.moveIdea(tag, QPointF(idea.x * kPage.width() - made->frame.width() / 2.0,
                                       idea.y * kPage.height() - made->frame.height() / 2.0));
        tags.push_back(tag);
    }
    const map::Links &links = program.links();
    for (const LinkSpec &link : spec.links) {
        const int before = links.numlinks();
        document.addLink(tags.at(size_t(link.from)), tags.at(size_t(link.to)));
        if (links.numlinks() == before) {
            std::fprintf(stderr, "%s: link %d-%d was not made\n", spec.name, link.from, link.to);
            return false;
        }
        const QString linkName = links.link(links.numlinks())->name;
        document.recolourLink(linkName, link.colour);
        document.setArrowState(linkName, link.arrow ? 2 : 0);
    }
    document.showPageColour(kWhite);

    const QString mapFile = common::joinPath(groupFolder, name + QStringLiteral(".mlm"));
    QFile::remove(mapFile);
    if (!program.saveMapFile(mapFile, program.pageColour())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(mapFile));
        return false;
    }
    const QString pictureFile = common::joinPath(groupFolder, name + QStringLiteral(".bmp"));
    if (!preview(program).save(pictureFile, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(pictureFile));
        return false;
    }
    std::printf("%s\n%s\n", qPrintable(mapFile), qPrintable(pictureFile));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawn off screen: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <templates folder>\n", argv[0]);
        return 2;
    }
    platform::installFontSubstitutions();
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    quint32 seed = 1;
    for (const TemplateSpec &spec : starterTemplates()) {
        if (!makeTemplate(spec, seed++, folder))
            return 1;
    }
    return 0;
}
