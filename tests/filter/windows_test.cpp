/*
 * Builds each mapfold window with the French texts and checks, in one table of cases, what it
 * shows and that it has no frame.
 */
#include "filter/windows.h"

#include "settings/language.h"
#include "tests/support/printers.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the window shows a pupil: its texts and its buttons' captions.
QStringList shownTexts(QWidget &window)
{
    // The title comes first, then every label, then every button's caption, each group in the
    // order findChildren returns them.
    QStringList texts{window.windowTitle()};
    for (const QLabel *label : window.findChildren<QLabel *>())
        texts.append(label->text());
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        texts.append(button->text());
    return texts;
}

TEST(MapfoldWindows, InFrenchWithTheFrameOfMindloomsDialogs)
{
    // The French texts are read from the source tree through MINDLOOM_SOURCE_DIR.
    const settings::Language french =
        settings::Language::fromFile(QStringLiteral(MINDLOOM_SOURCE_DIR "/assets/lang/fr/lang.txt"));
    using Kind = filter::FinishDialog::Kind;
    struct Case {
        // Each case builds a fresh window, so the texts of one window cannot reach another's
        // check.
        std::function<std::unique_ptr<QWidget>()> make;
        QStringList shown;
    };
    const Case cases[] = {
        {[&] { return std::make_unique<filter::ProgressWindow>(french); },
         {u"Exportation vers pagewright"_s, u"mindloom filter"_s, u"Exportation vers pagewright"_s}},
        {[&] { return std::make_unique<filter::FinishDialog>(french, Kind::AskToOpen); },
         {u"mindloom filter"_s, u"mindloom filter"_s, u"Exportation terminée."_s,
          u"Voulez-vous ouvrir le fichier dans pagewright maintenant ?"_s, u"Oui"_s, u"Non"_s}},
        {[&] { return std::make_unique<filter::FinishDialog>(french, Kind::OpenItYourself); },
         {u"mindloom filter"_s, u"mindloom filter"_s, u"Exportation terminée."_s,
          u"Démarrez pagewright et choisissez Ouvrir pour continuer."_s, u"OK"_s}},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<QWidget> window = c.make();
        EXPECT_EQ(shownTexts(*window), c.shown);
        // Every window must be frameless, like mindloom's own dialogs.
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    }
}

} // namespace
