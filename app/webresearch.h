#pragma once

#include "app/picturebutton.h"

#include <QObject>
#include <QRect>

namespace platform {
class Desktop;
}

namespace app {

class BrowserPlacer;
class MainWindow;
class Program;

// Web research: the map in the left half of the screen, its ideas pulled
// together to fit, and the desktop's own browser on the teacher's page in
// the right half. "Maximise" (the "Connect" menu's entry, or the toolbar
// button beside the exit) brings the whole window back; the browser stays.
class WebResearch : public QObject
{
    Q_OBJECT

public:
    WebResearch(MainWindow &window, Program &program, platform::Desktop &desktop);
    ~WebResearch() override;

    bool isOpen() const { return m_open; }
    // The menu entry: opens web research, or closes it while it is open.
    void toggle();
    void openWebResearch();
    // Does nothing while web research is closed.
    void closeWebResearch();
    // Where the browser's window goes: the right half of the screen, as
    // big as the main window's inside.
    QRect browserPlace() const;
    BrowserPlacer &placer() const { return *m_placer; }
    // `maxMaxBut`, shown only while web research is open.
    PictureButton *maximiseButton() const { return m_maxMaxBut; }
    // The toolbar's right end for the window as it is laid out now: the
    // maximise button takes the minimise button's place while open.
    void placeButtons();

private:
    QString translated(const QString &text) const;
    void showEntry();

    MainWindow &m_window;
    Program &m_program;
    BrowserPlacer *m_placer = nullptr;
    PictureButton *m_maxMaxBut = nullptr;
    bool m_open = false;
};

} // namespace app
