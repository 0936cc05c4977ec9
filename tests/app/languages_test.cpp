// The language files we ship translate every caption and tooltip of every
// dialog the program shows.
#include "app/fileform.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "app/filestoreform.h"
#include "app/formatform.h"
#include "app/messagedialogs.h"
#include "app/optionsform.h"
#include "app/printform.h"
#include "app/program.h"
#include "app/sharedialogs.h"
#include "app/templatedialog.h"
#include "settings/language.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/printers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The texts the language file replaces: captions and tooltips, as the
// dialog shows them, each named by where it is.
QList<std::pair<QString, QString>> shownTexts(QWidget &dialog)
{
    // The dialog's own title is taken first and only when it is not empty. The dialog itself is
    // then put at the front of the widget list, so its tooltip is checked like any child's.
    QList<std::pair<QString, QString>> texts;
    if (!dialog.windowTitle().isEmpty())
        texts.append({u"windowTitle"_s, dialog.windowTitle()});
    // findChildren searches recursively by default, so controls inside group boxes and tab pages
    // are included.
    QList<QWidget *> widgets = dialog.findChildren<QWidget *>();
    widgets.prepend(&dialog);
    for (QWidget *w : std::as_const(widgets)) {
        // A widget whose name ends this way is left out entirely, tooltip included.
        if (w->objectName().endsWith(u"FIXLANG"))
            continue;
        // Each key is objectName/className, such as "ok_but/QPushButton". Two widgets with the
        // same name can still be told apart, failure messages say which control is meant, and
        // isMessage matches on the name part.
        const QString where = w->objectName() + u'/' + QString::fromLatin1(w->metaObject()->className());
        // Whitespace-only texts are not recorded, but a recorded text keeps its spaces, so it must
        // match the language file's entry as shown.
        const auto add = [&](const QString &what, const QString &text) {
            if (!text.trimmed().isEmpty())
                texts.append({where + u'.' + what, text});
        };
        // Every widget gets its tooltip checked, and then at most one caption kind. The casts are
        // tried in order (label, button, group box, tab widget), and the first match wins.
        add(u"toolTip"_s, w->toolTip());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(u"text"_s, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(u"text"_s, button->text());
        else if (auto *frame = qobject_cast<QGroupBox *>(w))
            add(u"title"_s, frame->title());
        else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            // Each tab's text is keyed by its index, so the keys are tab0, tab1, and so on.
            for (int tab = 0; tab < tabs->count(); ++tab)
                add(u"tab"_s + QString::number(tab), tabs->tabText(tab));
        }
    }
    // The list follows findChildren order, not screen order, which is why callers sort before
    // comparing.
    return texts;
}

// `make` builds a fresh dialog for whichever Program it is given. The same case can therefore be
// built once for the designed texts and once for the French ones, and `name` labels any failure.
struct DialogCase {
    const char *name;
    std::function<std::unique_ptr<QWidget>(app::Program &)> make;
};

// Both language tests iterate this table. A dialog added here is checked for missing translations
// and for clipped captions.
const DialogCase kDialogs[] = {
    {"exitForm", [](app::Program &p) { return std::make_unique<app::ExitForm>(p, nullptr); }},
    {"SaveOffer", [](app::Program &p) { return std::make_unique<app::SaveOffer>(p, nullptr); }},
    {"infoForm yes/no",
     [](app::Program &p) { return std::make_unique<app::InfoForm>(p, app::InfoForm::Kind::YesNo, u"?"_s, nullptr); }},
    {"infoForm OK/Cancel",
     [](app::Program &p) { return std::make_unique<app::InfoForm>(p, app::InfoForm::Kind::OkCancel, u"?"_s, nullptr); }},
    {"infoForm OK",
     [](app::Program &p) { return std::make_unique<app::InfoForm>(p, app::InfoForm::Kind::Info, u"?"_s, nullptr); }},
    {"ShareForm", [](app::Program &p) { return std::make_unique<app::ShareForm>(p, nullptr); }},
    {"nameForm", [](app::Program &p) { return std::make_unique<app::NameForm>(p, u"Sam"_s, nullptr); }},
    {"passwordForm", [](app::Program &p) { return std::make_unique<app::PasswordForm>(p, nullptr); }},
    {"optform", [](app::Program &p) { return std::make_unique<app::OptionsForm>(p, QStringList{u"Ink"_s}, nullptr); }},
    {"fileform save",
     [](app::Program &p) {
         // The save form gets a default name and the open form an empty one, so each starts in its
         // own mode with the program folder shown.
         return std::make_unique<app::FileForm>(p, app::Prompts::SimpleFileMode::Save, p.programFolder(), u"x"_s,
                                                nullptr);
     }},
    {"fileform open",
     [](app::Program &p) {
         return std::make_unique<app::FileForm>(p, app::Prompts::SimpleFileMode::Open, p.programFolder(), QString(),
                                                nullptr);
     }},
    {"templateForm", [](app::Program &p) { return std::make_unique<app::TemplateForm>(p, nullptr); }},
    {"FormatForm",
     [](app::Program &p) { return std::make_unique<app::FormatForm>(p, [](const format::Style &) {}, nullptr); }},
    {"frmPrint", [](app::Program &p) { return std::make_unique<app::PrintForm>(p, true, nullptr); }},
    {"FileStoreForm",
     [](app::Program &p) { return std::make_unique<app::FileStoreForm>(p.settings(), p.language(), nullptr); }},
};

// The message a message window shows is the program's, not the dialog's:
// it is never translated.
bool isMessage(const QString &where)
{
    // The '/' that shownTexts puts after the object name means only a widget named exactly infoCap
    // matches, whatever its class.
    return where.startsWith(u"infoCap/");
}

TEST(ShippedLanguages, FrenchTranslatesEveryDialog)
{
    // MINDLOOM_SOURCE_DIR must be defined by the build, so the test reads the French file from the
    // source tree.
    const QString french = QStringLiteral(MINDLOOM_SOURCE_DIR "/assets/lang/fr/lang.txt");
    const settings::Language language = settings::Language::fromFile(french);
    // More than 10 entries shows that the file was found and parsed; on failure the path is
    // printed.
    ASSERT_GT(language.count(), 10) << french.toStdString();
    // read as UTF-8, accents and all
    EXPECT_TRUE(language.translateText(u"Start a new concept map that other people can contribute ideas to. "_s)
                    .contains(u"à laquelle"));

    // One program starts in an empty folder and shows the designed English. The other starts in a
    // folder holding a copy of the French file, and loadLanguage picks that copy up.
    QTemporaryDir english;
    QTemporaryDir translated;
    ASSERT_TRUE(QFile::copy(french, QDir(translated.path()).filePath(u"lang.txt"_s)));
    app::Program designed(english.path());
    app::Program inFrench(translated.path());
    designed.loadLanguage();
    inFrench.loadLanguage();
    // Each dialog is built twice, so the English and French instances have the same controls.
    for (const DialogCase &c : kDialogs) {
        const std::unique_ptr<QWidget> before = c.make(designed);
        const std::unique_ptr<QWidget> after = c.make(inFrench);
        const auto designedTexts = shownTexts(*before);
        const auto frenchTexts = shownTexts(*after);
        // every designed text has its French, and the dialog shows exactly
        // those (in whatever order its controls come)
        QStringList expected;
        // Every designed text except the message must have a French entry, and its translation is
        // what the French dialog is expected to show in its place.
        for (const auto &[where, text] : designedTexts) {
            if (isMessage(where))
                continue;
            EXPECT_TRUE(language.translates(text)) << c.name << ": " << where.toStdString() << " \""
                                                   << text.toStdString() << "\" has no French";
            expected << language.translateText(text);
        }
        QStringList shown;
        for (const auto &[where, text] : frenchTexts) {
            if (!isMessage(where))
                shown << text;
        }
        // Sorting makes this a comparison of the texts as a multiset. Order does not matter, but
        // duplicates do: two "OK" buttons need two French texts. An extra French text, or one left
        // in English, fails the check.
        expected.sort();
        shown.sort();
        EXPECT_EQ(shown, expected) << c.name;
    }
}

// Every text a window shows where a pupil or teacher can see it: its title,
// captions, tips and the entries of its lists.
QList<std::pair<QString, QString>> visibleTexts(QWidget &window)
{
    // Combo box entries are added to the captions, keyed by list name plus ".item" without a
    // class, since shownTexts skips combo boxes.
    QList<std::pair<QString, QString>> texts = shownTexts(window);
    for (QComboBox *list : window.findChildren<QComboBox *>()) {
        for (int i = 0; i < list->count(); ++i)
            texts.append({list->objectName() + u".item"_s, list->itemText(i)});
    }
    return texts;
}

// Captions that the window cuts off: a label or button whose text needs
// more room than it has.
QStringList clippedCaptions(QWidget &window)
{
    QStringList clipped;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        // Widgets hidden within the window, or with no width yet, have no real room to measure and
        // are skipped.
        if (!w->isVisibleTo(&window) || w->width() <= 0)
            continue;
        // Only single-line labels without a picture or rich text are measured, since the raw
        // string's advance would count tags or ignore wrapping. A label is clipped when its text
        // is wider than its contents rectangle.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->wordWrap() && label->pixmap().isNull() && !label->text().isEmpty() &&
                label->textFormat() != Qt::RichText &&
                label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                clipped << label->objectName() + u" \""_s + label->text() + u'"';
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // a push button's caption needs its letters' room; a check box's
            // or option's its box beside them too
            const QString text = QString(button->text()).remove(u'&');
            // A push button needs its text's advance plus 4 pixels. A check box or option button
            // needs its whole size hint, box included. One pixel of slack is allowed: with an
            // 80-pixel text the need is 84, which fits an 83-wide button (84 > 84 is false) but
            // not an 82-wide one.
            const int needed = qobject_cast<QPushButton *>(button)
                                   ? button->fontMetrics().horizontalAdvance(text) + 4
                                   : button->sizeHint().width();
            // The report shows the caption with its '&' still in it, as the widget holds it.
            if (!text.isEmpty() && needed > button->width() + 1)
                clipped << button->objectName() + u" \""_s + button->text() + u'"';
        }
    }
    return clipped;
}

// The fixture gives each test a program running in French. The parsed file's source texts are used
// as the list of English that must no longer appear.
class InFrench : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copy is made after the program is built but before loadLanguage, so the program
        // finds the French file when it loads.
        ASSERT_TRUE(QFile::copy(frenchFile(), QDir(folder.path()).filePath(u"lang.txt"_s)));
        program.loadLanguage();
        language = settings::Language::fromFile(frenchFile());
        // These are the English sources the file translates. Over 100 of them shows that the full
        // file was read.
        english = language.translatedSources();
        ASSERT_GT(english.size(), 100);
    }
    static QString frenchFile() { return QStringLiteral(MINDLOOM_SOURCE_DIR "/assets/lang/fr/lang.txt"); }
    // A text the French file translates, shown as it was designed.
    QStringList untranslated(QWidget &window)
    {
        // Only texts the file knows in English are reported. Names, numbers and other texts the
        // file has no entry for pass.
        QStringList found;
        for (const auto &[where, text] : visibleTexts(window)) {
            if (english.contains(text))
                found << where + u" \""_s + text + u'"';
        }
        return found;
    }
    // folder is declared before program, so it exists when program is built from its path.
    // Swapping the two members would pass an unset path.
    QTemporaryDir folder;
    app::Program program{folder.path()};
    settings::Language language;
    QStringList english;
};

TEST_F(InFrench, EveryWindowShowsFrenchThatFits)
{
    // All windows share the one French program. The main window and start screen are checked as
    // well as every dialog in the table.
    std::vector<std::pair<std::string, std::unique_ptr<QWidget>>> windows;
    for (const DialogCase &c : kDialogs)
        windows.emplace_back(c.name, c.make(program));
    windows.emplace_back("main window", std::make_unique<app::MainWindow>(program));
    windows.emplace_back("start screen", std::make_unique<app::Splash>(program, nullptr));
    for (auto &[name, window] : windows) {
        // Showing the window lays it out, so widths are real and isVisibleTo answers. Hiding it
        // keeps the next window from overlapping it.
        window->show();
        EXPECT_EQ(untranslated(*window), QStringList()) << name;
        EXPECT_EQ(clippedCaptions(*window), QStringList()) << name;
        window->hide();
    }
}

// Each English message is built the way the program builds it, and the label must show the French
// exactly. The carriage returns in the English come out as line feeds, and the singular and plural
// forms have their own entries.
TEST_F(InFrench, MessagesPutTogetherByTheProgramAreTranslated)
{
    // as the program puts them together: names, numbers and the words of
    // its own in them
    const std::pair<QString, QString> messages[] = {
        {u"Sorry. This file cannot be opened."_s, u"Désolé. Ce fichier ne peut pas être ouvert."_s},
        {u"carte.mlm already exists.\rDo you want to replace it?"_s,
         u"carte.mlm existe déjà.\nVeux-tu le remplacer ?"_s},
        {u"This concept map is being saved automatically.\r\rDo you want to keep sharing your work?"_s,
         u"Cette carte est enregistrée automatiquement.\n\nVeux-tu continuer à partager ton travail ?"_s},
        {u"Delete the 3 selected ideas?"_s, u"Supprimer les 3 idées sélectionnées ?"_s},
        {u"Delete the 1 selected idea?"_s, u"Supprimer l'idée sélectionnée ?"_s},
        {u"Somebody else changed \"sun\" while the shared folder was away. Their change is kept."_s,
         u"Quelqu'un d'autre a changé \"sun\" pendant que le dossier partagé était inaccessible. "
         u"Son changement est gardé."_s},
        {u"You are only allowed to make 5 ideas each when you are sharing a concept map."_s,
         u"Tu peux faire au plus 5 idées quand tu partages une carte."_s},
        {u"2 pictures were too big to take with you. They stay in the shared map."_s,
         u"2 images étaient trop grandes pour être emportées. Elles restent dans la carte partagée."_s},
    };
    for (const auto &[message, french] : messages) {
        // The kind of box does not matter here: only the infoCap label's text is checked.
        app::InfoForm box(program, app::InfoForm::Kind::YesNo, message, nullptr);
        EXPECT_EQ(box.findChild<QLabel *>(u"infoCap"_s)->text(), french);
    }
}

TEST_F(InFrench, ListsShowFrenchAndKeepTheStoredValues)
{
    // The settings hold the stored English values, and the dialog must show them in French. For
    // example, "MYDOCS" appears as "Mes documents" and a transparency of 12 as "oui (12 %)".
    settings::Settings current = program.settings();
    current.ArrowHeadsVisible = u"selectable (on)"_s;
    current.TransparencyWhenConnected = 12;
    current.SaveDir = u"MYDOCS"_s;
    app::OptionsForm options(program, {u"Ink"_s}, nullptr);
    // The watcher must exist before ask(), because its callback runs when the dialog opens inside
    // that call. It picks a French entry and clicks OK.
    const testsupport::DialogWatcher watcher = testsupport::whenDialogOpens([&](QWidget &dialog) {
        auto *arrows = dialog.findChild<QComboBox *>(u"ArrHdCombo"_s);
        EXPECT_EQ(arrows->currentText(), u"au choix (oui)"_s);
        EXPECT_EQ(dialog.findChild<QComboBox *>(u"transPD"_s)->currentText(), u"oui (12 %)"_s);
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"FileStoreText"_s)->text(), u"Mes documents"_s);
        arrows->setCurrentIndex(arrows->findText(u"jamais"_s));
        QTest::mouseClick(dialog.findChild<QAbstractButton *>(u"ok_but"_s), Qt::LeftButton);
    });
    // Picking "jamais" must be stored as the English "never", while the untouched transparency
    // keeps its 12.
    const std::optional<settings::Settings> chosen = options.ask(current);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->ArrowHeadsVisible, u"never"_s);
    EXPECT_EQ(chosen->TransparencyWhenConnected, 12);
}

TEST_F(InFrench, TheStandardFileDialogsFollow)
{
    // The non-native dialog is built by Qt itself, not by the program. Finding "Annuler" on it
    // shows that loading French also switches Qt's own texts.
    QFileDialog dialog(nullptr, u"Ouvrir"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList buttons;
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        buttons << button->text().remove(u'&');
    EXPECT_TRUE(buttons.contains(u"Annuler"_s)) << buttons.join(u", ").toStdString();
}

} // namespace
