/*
 * Builds and drives the controls that change how ideas look and that reach what they hold. These
 * are a toolbar button with a quick style menu, the properties dialog, and a notes tip and
 * linked-file button shown on the page for the idea under the pointer. The constructor connects
 * page signals and the document's changed signal to the handlers, so nearly all work runs in
 * response to signals. m_linkedFileOwner names the idea the linked-file button belongs to and is
 * cleared whenever the button hides. Before a style or the dialog is applied, any open typing is
 * committed, and the typed idea becomes current if it is still in use.
 */
#include "app/ideaformatting.h"

#include "app/formatform.h"
#include "app/ideasound.h"
#include "app/layout.h"
#include "app/mainwindow.h"
#include "app/picturebutton.h"
#include "app/program.h"
#include "format/styles.h"
#include "formatui/formatartwork.h"
#include "formatui/formatmenu.h"
#include "formatui/notestip.h"
#include "view/page.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace app {
namespace {

// Where the format button sits on the toolbar, after the sharing sign.
// Until the main window places it beside the text button.
constexpr int kFormatButtonLeft = 330;

} // namespace

IdeaFormatting::IdeaFormatting(Program &program, MainWindow &window, view::Page &page, QWidget &toolbar)
    : QObject(&window), m_program(program), m_window(window), m_page(page)
{
    const settings::Language &language = program.language();
    m_formatBut = new PictureButton(formatui::artwork::formatButton(), &toolbar);
    m_formatBut->setObjectName(QStringLiteral("FormatBut"));
    m_formatBut->setToolTip(language.translateText(QStringLiteral("Colour, shape and  pictures")));
    // This is only a starting place, which placeBeside later replaces. The button stays hidden
    // until showFormatButton finds a selection.
    m_formatBut->move(kFormatButtonLeft, 4);
    m_formatBut->hide();
    connect(m_formatBut, &PictureButton::clicked, this, &IdeaFormatting::formatButtonReleased);

    m_formatMenu = new formatui::FormatMenu(&window);
    // The menu starts level with the button; placeBeside centres it under the button later.
    m_formatMenu->move(kFormatButtonLeft, kToolbarHeight);
    connect(m_formatMenu, &formatui::FormatMenu::entryChosen, this, &IdeaFormatting::applyQuickStyle);

    m_notesTip = new formatui::NotesTip(&page);
    m_linkedFileBut = new PictureButton(formatui::artwork::linkedFileButton(), &page);
    m_linkedFileBut->setObjectName(QStringLiteral("LinkedFileBut"));
    m_linkedFileBut->setCursor(Qt::ArrowCursor);
    m_linkedFileBut->hide();
    // The press leaves the page first: every panel closes (the keep name is empty), typing is
    // committed and the selection is cleared, all before the click opens the file.
    connect(m_linkedFileBut, &PictureButton::pressed, this, [this] {
        m_page.closePanels(QString());
        m_page.commitTyping();
        m_program.document().deselectAll();
    });
    connect(m_linkedFileBut, &PictureButton::clicked, this, [this] {
        // The idea is looked up by tag at click time, so an idea removed since the button appeared
        // opens nothing.
        if (const map::Idea *idea = m_program.ideas().find(m_linkedFileOwner))
            openLinkedFile(idea->frame.linkedFile);
    });

    m_ideaSound = new IdeaSound(program, page, this);

    connect(&page, &view::Page::propertiesWanted, this, &IdeaFormatting::openIdeaProperties);
    connect(&page, &view::Page::pointerOverIdea, this, &IdeaFormatting::showFor);
    connect(&page, &view::Page::pointerOffIdeas, this, &IdeaFormatting::hideTips);
    // The menu survives a panel close only when it is the panel named to keep, which is what lets
    // formatButtonReleased toggle it.
    connect(&page, &view::Page::panelsClosing, this, [this](const QString &keep) {
        if (keep != m_formatMenu->objectName())
            m_formatMenu->hide();
    });
    // A tip or button built for an idea as it was goes once the idea changes.
    connect(&program.document(), &edit::MapDocument::changed, this, [this](map::Change change, const QString &tag) {
        // Any selection change shows or hides the format button according to the new count.
        if (change == map::Change::Selection)
            showFormatButton();
        else if ((change == map::Change::Idea || change == map::Change::IdeaMoved)
                 && (tag == m_notesTip->owner() || tag == m_linkedFileOwner))
            hideTips();
    });
    connect(window.showOwnerCheck(), &QCheckBox::toggled, this, &IdeaFormatting::hideTips);
}

QString IdeaFormatting::missingFileText()
{
    return QStringLiteral("Sorry. This file cannot be found:");
}

void IdeaFormatting::placeBeside(int textButtonLeft)
{
    // For example, a text button at 500 and a format button 32 wide put this button at 452. A
    // 200-wide menu then goes to 452 + 16 - 100 = 368.
    m_formatBut->move(textButtonLeft - m_formatBut->width() - 16, 4);
    m_formatMenu->move(m_formatBut->x() + m_formatBut->width() / 2 - m_formatMenu->width() / 2, kToolbarHeight);
}

void IdeaFormatting::showFormatButton()
{
    // With no ideas selected the button hides.
    m_formatBut->setVisible(m_program.document().editing().numsel() > 0);
}

void IdeaFormatting::formatButtonReleased()
{
    // The typing state is read before the page closes panels or commits anything.
    const bool typing = m_program.document().editing().typing.open;
    // Keeping the format menu out of the close leaves its visibility as it was, for the toggle
    // below.
    m_page.closePanels(m_formatMenu->objectName());
    if (typing) {
        // The typed idea is committed and alone takes the style.
        const QString tag = m_program.document().editing().typing.tag;
        m_page.commitTyping();
        // Only an idea still in use is made current; the menu opens either way.
        if (m_program.ideas().inUse(tag))
            m_program.document().setCurrent(tag, true);
        m_formatMenu->show();
    } else {
        // Without typing, each release flips the menu between shown and hidden.
        m_formatMenu->setVisible(!m_formatMenu->isVisible());
    }
    m_formatMenu->raise();
}

void IdeaFormatting::applyQuickStyle(int entry)
{
    // holdPoll and followPoll bracket the whole step, the dialog branch included.
    m_program.holdPoll();
    m_formatMenu->hide();
    if (entry == formatui::FormatMenu::kMoreEntry) {
        openIdeaProperties();
    } else if (entry >= 0 && entry < format::RecentStyles::kCount) {
        const edit::EditingState &editing = m_program.document().editing();
        QStringList tags;
        if (editing.numsel() == 1) {
            // With one idea selected, the current idea is used if it is selected; otherwise the
            // first key of the selected set is used.
            tags = {editing.isSelected(editing.current) ? editing.current : editing.selected.keys().first()};
        } else {
            // Slots run from 1 to numideas, so the tags follow slot order. With nothing selected,
            // tags stay empty and no style is applied.
            for (int slot = 1; slot <= m_program.ideas().numideas(); ++slot) {
                const map::Idea *idea = m_program.ideas().idea(slot);
                if (m_program.ideas().inUse(slot) && editing.isSelected(idea->tag))
                    tags.append(idea->tag);
            }
        }
        const format::Style &style = m_formatMenu->recentStyles().at(entry);
        if (!tags.isEmpty())
            m_program.document().styleIdeas(tags, style.back, style.text, style.border);
    }
    m_program.followPoll();
}

void IdeaFormatting::openIdeaProperties()
{
    edit::MapDocument &document = m_program.document();
    // The typing state is copied by value, so the tag can still be read after commitTyping.
    const edit::Typing typing = document.editing().typing;
    if (typing.open) {
        m_page.commitTyping();
        if (m_program.ideas().inUse(typing.tag))
            document.setCurrent(typing.tag, true);
    }
    // Tips and panels go before the modal dialog opens.
    hideTips();
    m_page.closePanels(QString());
    // Each style chosen in the dialog is recorded as a recent style in the quick menu.
    FormatForm form(
        m_program, [this](const format::Style &style) { m_formatMenu->rememberRecentStyle(style); }, &m_window);
    // An idea given a note shows its sound button at once.
    if (form.ask() == Answer::Yes)
        m_ideaSound->showSoundButton(document.editing().current);
}

void IdeaFormatting::openLinkedFile(const QString &path)
{
    Prompts *prompts = m_program.prompts();
    const settings::Language &language = m_program.language();
    // isFile is false both for a missing path and for a folder.
    if (!QFileInfo(path).isFile()) {
        // When no prompts are set, a missing file is passed over without a message.
        if (prompts)
            prompts->infoBox(language.translateText(missingFileText()) + QStringLiteral("\r\r") + path);
        return;
    }
    if (path.right(3).toLower() == QStringLiteral("mlm")) {
        // The map in the file takes this one's place once this one is kept;
        // a shared map's "join in.mlm" joins it.
        hideTips();
        // A colour comes back only when a map was opened. showSharing runs either way, so the
        // sharing sign follows the outcome.
        if (const std::optional<settings::Colour> colour = m_program.openMapFile(path))
            m_window.showPageColour(*colour);
        m_window.showSharing();
        return;
    }
    // Other files go to the desktop as a URL built from the absolute path. A failure shows the
    // open error text if prompts exist.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())) && prompts)
        prompts->infoBox(language.translateText(Program::openErrorText()));
}

void IdeaFormatting::showFor(const QString &tag)
{
    const map::Idea *idea = m_program.ideas().find(tag);
    // An unknown or hidden idea hides both the tip and the button.
    if (!idea || !idea->visible) {
        hideTips();
        return;
    }
    const QRect box = idea->rect().toRect();
    // The notes tip is refreshed on every call, even when the button stays as it is.
    m_notesTip->showFor(tag, m_page.ideaTip(tag), box, m_program.view().tipMaxWidth);
    // The button is not placed again while it already shows for this idea.
    if (tag == m_linkedFileOwner && m_linkedFileBut->isVisible())
        return;
    if (idea->frame.linkedFile.isEmpty()) {
        m_linkedFileBut->hide();
        m_linkedFileOwner.clear();
        return;
    }
    // The button sits against the idea's left edge and is centred on it vertically. A box starting
    // at x 100 with a 24-wide button puts the button at 76.
    m_linkedFileBut->move(box.left() - m_linkedFileBut->width(), box.center().y() - m_linkedFileBut->height() / 2);
    m_linkedFileBut->setToolTip(idea->frame.linkedFile);
    m_linkedFileBut->show();
    m_linkedFileBut->raise();
    m_linkedFileOwner = tag;
}

void IdeaFormatting::hideTips()
{
    // Clearing the owner lets the next showFor for the same idea place the button again.
    m_notesTip->hideTip();
    m_linkedFileBut->hide();
    m_linkedFileOwner.clear();
}

} // namespace app
