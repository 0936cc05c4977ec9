/*
 * Shows a sound button on the page beside the idea under the pointer, but only when the working
 * folder holds a sound note for that idea, and plays the note when the button is clicked or the
 * page asks for it. m_owner names the idea the button belongs to. It is cleared on every hide, and
 * a change to that idea hides the button.
 */
#include "app/ideasound.h"

#include "app/program.h"
#include "formatui/soundartwork.h"
#include "look/picturebutton.h"
#include "view/page.h"

namespace app {

IdeaSound::IdeaSound(Program &program, view::Page &page, QObject *parent)
    : QObject(parent), m_program(program), m_page(page)
{
    m_button = new look::PictureButton(formatui::artwork::soundNoteButton(), &page);
    m_button->setObjectName(QStringLiteral("AudioNoteBut"));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->hide();
    connect(m_button, &look::PictureButton::pressed, this, [this] {
        m_page.closePanels(QString());
        m_page.commitTyping();
    });
    // The note played is the one for m_owner at click time.
    connect(m_button, &look::PictureButton::clicked, this, [this] { playIdeaSound(m_owner); });
    connect(&page, &view::Page::pointerOverIdea, this, &IdeaSound::showSoundButton);
    connect(&page, &view::Page::pointerOffIdeas, this, &IdeaSound::hideSoundButton);
    connect(&page, &view::Page::ideaSoundWanted, this, &IdeaSound::playIdeaSound);
    // A button placed for an idea as it was goes once the idea changes.
    connect(&program.document(), &edit::MapDocument::changed, this, [this](map::Change change, const QString &tag) {
        if ((change == map::Change::Idea || change == map::Change::IdeaMoved) && tag == m_owner)
            hideSoundButton();
    });
}

void IdeaSound::showSoundButton(const QString &tag)
{
    // An already showing button for the same idea is left where it is.
    if (tag == m_owner && m_button->isVisible())
        return;
    const map::Idea *idea = m_program.ideas().find(tag);
    // The button hides for an unknown or hidden idea, or one with no sound in the working folder.
    if (!idea || !idea->visible || !SoundNotes::hasSound(m_program.workingFolder().path, tag)) {
        hideSoundButton();
        return;
    }
    const QRect box = idea->rect().toRect();
    // right() + 1 is the box's outer edge, and minus 2 puts the button two pixels inside it. For
    // example, x 100 and width 100 give right() 199 and a button at 198.
    m_button->move(box.right() + 1 - 2, box.center().y() - m_button->height() / 2);
    m_button->show();
    m_button->raise();
    m_owner = tag;
}

void IdeaSound::hideSoundButton()
{
    m_button->hide();
    m_owner.clear();
}

void IdeaSound::playIdeaSound(const QString &tag)
{
    m_program.sound().playIdeaSound(m_program.workingFolder().path, tag);
}

} // namespace app
