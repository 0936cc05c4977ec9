#pragma once

#include "app/dialogframe.h"
#include "app/prompts.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace app {

// The simple file dialog: the maps of one folder in four large rows, a
// name field and Yes and No, with no way to another folder. Made for young
// pupils and whiteboards.
class FileForm : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr int kRows = 4;

    FileForm(Program &program, Prompts::SimpleFileMode mode, const QString &folder, const QString &name,
             QWidget *parent);

    // What the name field holds.
    QString fileName() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the maps from the scroll bar's position on.
    void fillRows();
    // Frames the row and takes its name into the name field, when it shows
    // one; the name field gets the focus either way.
    void selectRow(int row);
    void placeSelectBox(int row);
    void focusName();
    // Ctrl+Shift with a letter; true when the key was the dialog's.
    bool commandKey(const QKeyEvent &key);

    QStringList m_maps;
    QWidget *m_list = nullptr;
    std::array<QLabel *, kRows> m_filePrev{};
    std::array<QLabel *, kRows> m_fileText{};
    QFrame *m_selectBox = nullptr;
    QScrollBar *m_fslide = nullptr;
    QLineEdit *m_filenameBox = nullptr;
};

} // namespace app
