// The language files we ship translate every caption and tooltip of every
// dialog the program shows.
#include "app/fileform.h"
#include "app/filestoreform.h"
#include "app/messagedialogs.h"
#include "app/optionsform.h"
#include "app/printform.h"
#include "app/program.h"
#include "app/sharedialogs.h"
#include "app/templatedialog.h"
#include "settings/language.h"
#include "tests/support/printers.h"

#include <QAbstractButton>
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
    QList<std::pair<QString, QString>> texts;
    if (!dialog.windowTitle().isEmpty())
        texts.append({u"windowTitle"_s, dialog.windowTitle()});
    QList<QWidget *> widgets = dialog.findChildren<QWidget *>();
    widgets.prepend(&dialog);
    for (QWidget *w : std::as_const(widgets)) {
        if (w->objectName().endsWith(u"FIXLANG"))
            continue;
        const QString where = w->objectName() + u'/' + QString::fromLatin1(w->metaObject()->className());
        const auto add = [&](const QString &what, const QString &text) {
            if (!text.trimmed().isEmpty())
                texts.append({where + u'.' + what, text});
        };
        add(u"toolTip"_s, w->toolTip());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(u"text"_s, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(u"text"_s, button->text());
        else if (auto *frame = qobject_cast<QGroupBox *>(w))
            add(u"title"_s, frame->title());
        else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int tab = 0; tab < tabs->count(); ++tab)
                add(u"tab"_s + QString::number(tab), tabs->tabText(tab));
        }
    }
    return texts;
}

struct DialogCase {
    const char *name;
    std::function<std::unique_ptr<QWidget>(app::Program &)> make;
};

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
         return std::make_unique<app::FileForm>(p, app::Prompts::SimpleFileMode::Save, p.programFolder(), u"x"_s,
                                                nullptr);
     }},
    {"fileform open",
     [](app::Program &p) {
         return std::make_unique<app::FileForm>(p, app::Prompts::SimpleFileMode::Open, p.programFolder(), QString(),
                                                nullptr);
     }},
    {"templateForm", [](app::Program &p) { return std::make_unique<app::TemplateForm>(p, nullptr); }},
    {"frmPrint", [](app::Program &p) { return std::make_unique<app::PrintForm>(p, true, nullptr); }},
    {"FileStoreForm",
     [](app::Program &p) { return std::make_unique<app::FileStoreForm>(p.settings(), p.language(), nullptr); }},
};

// The message a message window shows is the program's, not the dialog's:
// it is never translated.
bool isMessage(const QString &where)
{
    return where.startsWith(u"infoCap/");
}

TEST(ShippedLanguages, FrenchTranslatesEveryDialog)
{
    const QString french = QStringLiteral(MINDLOOM_SOURCE_DIR "/assets/lang/fr/lang.txt");
    const settings::Language language = settings::Language::fromFile(french);
    ASSERT_GT(language.count(), 10) << french.toStdString();
    // read as UTF-8, accents and all
    EXPECT_TRUE(language.translateText(u"Start a new concept map that other people can contribute ideas to. "_s)
                    .contains(u"à laquelle"));

    QTemporaryDir english;
    QTemporaryDir translated;
    ASSERT_TRUE(QFile::copy(french, QDir(translated.path()).filePath(u"lang.txt"_s)));
    app::Program designed(english.path());
    app::Program inFrench(translated.path());
    designed.loadLanguage();
    inFrench.loadLanguage();
    for (const DialogCase &c : kDialogs) {
        const std::unique_ptr<QWidget> before = c.make(designed);
        const std::unique_ptr<QWidget> after = c.make(inFrench);
        const auto designedTexts = shownTexts(*before);
        const auto frenchTexts = shownTexts(*after);
        // every designed text has its French, and the dialog shows exactly
        // those (in whatever order its controls come)
        QStringList expected;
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
        expected.sort();
        shown.sort();
        EXPECT_EQ(shown, expected) << c.name;
    }
}

} // namespace
