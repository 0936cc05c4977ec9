#pragma once

#include <QWidget>

class QLabel;

namespace look {
class PictureButton;
}

namespace present {

// The dark-blue bar that takes the toolbar's place while the map is
// presented: the program's name, the stop button in the middle and the
// minimise button at the right.
class PresToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit PresToolbar(QWidget *parent);

    // Places the stop button in the middle and the minimise button at the
    // right of the bar as wide as given.
    void layOut(int width, int height);

    look::PictureButton *stopButton() const { return m_stop; }
    look::PictureButton *minimiseButton() const { return m_minimise; }

private:
    QLabel *m_caption = nullptr;
    look::PictureButton *m_stop = nullptr;
    look::PictureButton *m_minimise = nullptr;
};

} // namespace present
