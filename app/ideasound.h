#pragma once

#include <QObject>
#include <QString>

namespace look {
class PictureButton;
}
namespace view {
class Page;
}

namespace app {

class Program;

// The sound button beside an idea that has a sound note (`AudioNoteBut`):
// shown while the pointer is over the idea, it plays the note.
class IdeaSound : public QObject
{
    Q_OBJECT

public:
    IdeaSound(Program &program, view::Page &page, QObject *parent);

    look::PictureButton *soundButton() const { return m_button; }
    // The idea the button shows for; empty when hidden.
    const QString &owner() const { return m_owner; }

    // The button just inside the idea's right edge, when the idea has a
    // note; hidden otherwise.
    void showSoundButton(const QString &tag);
    void hideSoundButton();
    // The idea's note, from its start to its end.
    void playIdeaSound(const QString &tag);

private:
    Program &m_program;
    view::Page &m_page;
    look::PictureButton *m_button = nullptr;
    QString m_owner;
};

} // namespace app
