#pragma once

#include "format/tagwords.h"

#include <QObject>
#include <QString>

#include <array>

class QLabel;
class QWidget;

namespace view {
class Page;
}

namespace app {

class Program;

// Picture suggestions: while a pupil types an idea, up to three faded
// clipart pictures for the last word typed stand in a row under the idea
// (`possPicBut` 1 to 3); a click on one puts that picture into the idea.
class PictureOffers : public QObject
{
    Q_OBJECT

public:
    PictureOffers(Program &program, view::Page &page, QWidget *window);

    // loadTagWords from the word list's bytes.
    void loadTagWords(const QByteArray &bytes);
    // Offers for the text of the idea being typed.
    void offerPicturesFor(const QString &text);
    // takeOffer: the offer's picture goes into the idea, at the clipart size.
    void takeOffer(int n);
    void hideOffers();

    // Offer n (1 to 3) and the clipart reference it stands for.
    QLabel *offerButton(int n) const { return m_buttons.at(std::size_t(n - 1)); }
    QString offerReference(int n) const;
    int offerCount() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False when the picture cannot be offered (its file is missing).
    bool makeOffer(int n, QString reference);

    Program &m_program;
    view::Page &m_page;
    QWidget *m_window;
    format::TagWords m_words;
    std::array<QLabel *, format::kMostOffers> m_buttons = {};
    int m_count = 0;
};

// A picture of an offer: stretched over a 48 pixel square, faded, with a
// "?" in its bottom right corner.
QImage composeOffer(const QImage &picture);

} // namespace app
