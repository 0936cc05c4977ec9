#pragma once

#include <QWidget>

namespace formatui {
class FeltPens;
}
namespace look {
class PictureButton;
}

namespace present {

// The felt-pen case `FeltTipCase`: a white panel holding a box of felt
// pens under a strip by which it is dragged about, with a close picture at
// its top right.
class FeltTipCase : public QWidget
{
    Q_OBJECT

public:
    // 1080 by 3060 twips: about the first twelve pens show.
    static constexpr QSize kSize{72, 204};
    static constexpr int kStripHeight = 14;

    explicit FeltTipCase(QWidget *parent);

    formatui::FeltPens *pens() const { return m_pens; }
    QWidget *topBar() const { return m_topBar; }
    look::PictureButton *closeButton() const { return m_close; }
    // The open pen's colour.
    QColor penColour() const;

Q_SIGNALS:
    // The close picture was released over it.
    void closeWanted();

private:
    QWidget *m_topBar = nullptr;
    look::PictureButton *m_close = nullptr;
    formatui::FeltPens *m_pens = nullptr;
};

} // namespace present
