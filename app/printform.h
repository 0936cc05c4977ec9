#pragma once

#include "app/dialogframe.h"
#include "output/printing.h"

class QCheckBox;
class QLabel;
class QWidget;

namespace app {

// "Print": which of the map and the writing window's text to print. Both
// are offered only while the writing window holds text; otherwise the map
// alone is printed and the choice is not shown.
class PrintForm : public DialogFrame
{
    Q_OBJECT

public:
    PrintForm(Program &program, bool withText, QWidget *mainWindow);

    // The boxes as they stood when the dialog was answered.
    output::PrintChoice choice() const { return m_choice; }

    QCheckBox *mapCheck() const { return m_mapCheck; }
    QCheckBox *textCheck() const { return m_textCheck; }
    QLabel *mapPicture() const { return m_mapPic; }
    QLabel *textPicture() const { return m_textPic; }
    QWidget *printOps() const { return m_printOps; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The boxes follow the choice, which never lets both be empty.
    void showChoice();

    output::PrintChoice m_choice;
    QWidget *m_printOps = nullptr;
    QCheckBox *m_mapCheck = nullptr;
    QCheckBox *m_textCheck = nullptr;
    QLabel *m_mapPic = nullptr;
    QLabel *m_textPic = nullptr;
};

} // namespace app
