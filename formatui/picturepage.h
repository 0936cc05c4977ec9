#pragma once

#include "edit/mapdocument.h"
#include "map/ideaframe.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QMimeData;
class QScrollBar;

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
        // The red notice of the dialog.
        std::function<void(const QString &)> redNotice;
        // Clipart pieces are placed as the vector picture beside them.
        bool useWMFclipart = false;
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

    // The clipart browser: categories (the k-th preview picture of the
    // clipart folder stands for its k-th subfolder), then the pieces of one.
    void openClipartBrowser();
    QWidget *clipArtHolder() const { return m_clipArtHolder; }
    QScrollBar *clipartScroll() const { return m_vScroll; }
    QLabel *clipartCell(int i) const { return m_cells.at(std::size_t(i)); }
    // A release on cell i, as the pupil's.
    void chooseCell(int i);
    // chooseClipart: file k of the open category into the preview; false,
    // with the red notice, when it cannot be used.
    bool chooseClipart(int k);
    static QString noClipartText();
    static QString badClipartText();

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
    // The file list of the browser in `folder`, and the cells from the
    // scroll bar's value.
    void showFiles(const QString &folder);
    void fillCells();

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
    QWidget *m_clipArtHolder = nullptr;
    std::array<QLabel *, 12> m_cells = {};
    QScrollBar *m_vScroll = nullptr;
    QWidget *m_backBut = nullptr;
    QString m_folder;
    QStringList m_files;
};

} // namespace formatui
