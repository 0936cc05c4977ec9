#pragma once

#include "edit/mapdocument.h"
#include "map/ideaframe.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QMimeData;

namespace look {
class PictureButton;
}

namespace formatui {

class FeltPaper;
class FeltPens;
class PreviewBox;

// The picture page of the properties dialog: the pupil draws the idea's
// picture with felt pens, fills areas, pastes or imports a picture, or
// removes it. Everything goes to the preview; what "Yes" must do with the
// idea's picture file is pictureChange().
class PicturePage : public QWidget
{
    Q_OBJECT

public:
    // What the page needs from the program around it.
    struct Context {
        QString workingFolder;
        QString clipartFolder;
        // The idea's tag: its picture file is the tag and ".bmp".
        QString tag;
        QString saveFolder;
        bool allowImport = false;
        // Reads a picture the pupil chose, through the bounded loader; a
        // null image when it cannot be shown.
        std::function<QImage(const QString &path)> readPicture;
        std::function<QImage(const QByteArray &bytes, const QString &suffix)> decodePicture;
        std::function<QString(const QString &)> translate;
        // A message box with OK.
        std::function<void(const QString &)> tell;
    };

    PicturePage(PreviewBox *preview, QWidget *parent);

    void setContext(Context context);
    // loadPicturePage: the idea's picture on the surface and the state
    // emptied. The surface takes presses only after the next release
    // anywhere, so that the click that opened the dialog draws nothing.
    void loadPicturePage(const map::IdeaFrame &idea);
    edit::PictureChange pictureChange() const { return {m_state, m_reduced}; }
    edit::PictureState state() const { return m_state; }
    // The full path of the preview's picture file; empty without one.
    const QString &currentPicturePath() const { return m_currentPath; }

    // The clipboard's picture over the drawing; false when it holds none
    // that can be shown.
    bool pasteIntoPicture(const QMimeData *clipboard);
    // The open dialog, then importPictureFile.
    void importPicture();
    // False, with the surface unchanged, when the file cannot be shown.
    bool importPictureFile(const QString &path);
    void removePicture();
    void undoDrawing();

    FeltPaper *feltPaper() const { return m_feltPaper; }
    FeltPens *feltPens() const { return m_feltPens; }
    look::PictureButton *undoBut() const { return m_undoBut; }
    look::PictureButton *removePicBut() const { return m_removePicBut; }
    look::PictureButton *importImgBut() const { return m_importImgBut; }
    look::PictureButton *clipArtBut() const { return m_clipArtBut; }

    static QString importErrorText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A picture over what is drawn, then kept as drawn.
    void takePicture(const QImage &picture);
    // makeReducedPicture and the preview's picture fields (step 3 of drawing).
    void keepDrawing();

    PreviewBox *m_preview;
    Context m_context;
    FeltPens *m_feltPens = nullptr;
    FeltPaper *m_feltPaper = nullptr;
    look::PictureButton *m_clipArtBut = nullptr;
    look::PictureButton *m_importImgBut = nullptr;
    look::PictureButton *m_undoBut = nullptr;
    look::PictureButton *m_removePicBut = nullptr;
    edit::PictureState m_state = edit::PictureState::Untouched;
    QImage m_reduced;
    QString m_currentPath;
};

} // namespace formatui
