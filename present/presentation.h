#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace collab {
class ChangePoll;
}
namespace edit {
class MapDocument;
}
namespace look {
class PictureButton;
}
namespace map {
class Ideas;
class Links;
} // namespace map
namespace view {
class Page;
class PageHost;
} // namespace view

namespace present {

class FeltTipCase;

// Presenting the map one idea at a time: it starts from the current idea
// with every other hidden; a "+" button beside a shown idea, on the line
// towards each hidden neighbour, reveals that neighbour and becomes "-",
// which hides it again with everything revealed from it. Only what shows
// changes: the map, its records and the undo history are never touched,
// and the shared map's poll waits until the presentation ends.
class Presentation : public QObject
{
    Q_OBJECT

public:
    Presentation(edit::MapDocument &document, view::Page &page, view::PageHost &host, collab::ChangePoll &poll);
    ~Presentation() override;

    // Starts from the current idea; false, changing nothing, when no
    // current idea shows on the page.
    bool startPresentation();
    // Every idea shows again; the buttons and the pens go.
    void stopPresentation();
    bool presenting() const;

    // A release of the button of the idea in the slot.
    void togglePresButton(int slot);
    // After the text-size buttons resized ideas: every button beside a
    // shown idea is placed again.
    void replacePresButtons();

    void openPenCase();
    void closePenCase();
    bool penCaseOpen() const;

    // The button of the idea in the slot; null until it was first needed.
    look::PictureButton *presButton(int slot) const { return m_buttons.at(slot).widget; }
    // "+" or "-" and the number of the link it goes by; empty for a button
    // never placed.
    QString presButtonTag(int slot) const;
    look::PictureButton *miniFeltBut() const { return m_miniFeltBut; }
    FeltTipCase *feltTipCase() const { return m_case; }

Q_SIGNALS:
    void started();
    void stopped();

private:
    struct PresButton {
        look::PictureButton *widget = nullptr;
        QChar sign;
        int link = 0;
    };

    // A "+" beside idea a for each link it has to an idea not yet shown.
    void offerNeighbours(int a);
    // Puts the button of the link's far end just outside the near end's
    // box, on the line between their centres.
    void placePresButton(QChar sign, int link, bool forward, bool force = false);
    // The "+" buttons lying on the idea go.
    void hidePlusButtonsOn(int a);
    // Depth first, every idea revealed from the idea is hidden again.
    void collapseFrom(int a);
    // The button's centre lies in the idea's box grown by the button's width.
    bool liesOn(int buttonSlot, int a) const;
    PresButton &button(int slot);
    void setSign(int slot, QChar sign);
    bool shown(int slot) const;
    void setShown(int slot, bool shown);

    edit::MapDocument &m_document;
    const map::Ideas &m_ideas;
    const map::Links &m_links;
    view::Page &m_page;
    view::PageHost &m_host;
    collab::ChangePoll &m_poll;
    std::array<PresButton, 256> m_buttons;
    look::PictureButton *m_miniFeltBut = nullptr;
    FeltTipCase *m_case = nullptr;
};

} // namespace present
