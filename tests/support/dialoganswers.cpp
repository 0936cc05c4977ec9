/*
 * Drives modal dialogs from tests. Each helper returns a timer that polls every 10 ms for a
 * visible active modal widget. Once one appears, the timer stops and runs its action on that
 * widget once. A dialog opened with exec() spins its own event loop, so the timer fires while the
 * code under test waits inside the dialog. The other helpers build on whenDialogOpens: they click
 * a named button, press a key, reject the dialog or pick a file, and a missing button or wrong
 * dialog type adds a test failure.
 */
#include "tests/support/dialoganswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

} // namespace

DialogWatcher whenDialogOpens(std::function<void(QWidget &)> act)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer *t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, act = std::move(act)] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        // Stopping before acting makes the action run only once, even if it spins the event loop
        // or opens another dialog.
        t->stop();
        act(*dialog);
    });
    t->start();
    return timer;
}

namespace {

void clickButton(QWidget &dialog, const QString &buttonName)
{
    // The button is found by its object name among all the dialog's descendants.
    auto *button = dialog.findChild<QAbstractButton *>(buttonName);
    if (!button) {
        ADD_FAILURE() << "the dialog has no button " << buttonName.toStdString();
        // close it all the same, so that the test fails instead of hanging
        if (auto *modal = qobject_cast<QDialog *>(&dialog))
            modal->done(0);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

DialogWatcher answerNextDialog(const QString &buttonName, std::function<void(QWidget &)> look)
{
    return whenDialogOpens([buttonName, look = std::move(look)](QWidget &dialog) {
        if (look)
            look(dialog);
        clickButton(dialog, buttonName);
    });
}

DialogWatcher pressKeyInNextDialog(int key, const QString &thenClick)
{
    return whenDialogOpens([key, thenClick](QWidget &dialog) {
        // The key may close and delete the dialog, so QPointer tracks it; a key that closes the
        // dialog leaves the click undone.
        QPointer<QWidget> open(&dialog);
        QTest::keyClick(&dialog, static_cast<Qt::Key>(key));
        if (open && open->isVisible())
            clickButton(*open, thenClick);
    });
}

DialogWatcher cancelNextDialog()
{
    return whenDialogOpens([](QWidget &dialog) {
        if (auto *modal = qobject_cast<QDialog *>(&dialog))
            modal->reject();
        else
            ADD_FAILURE() << "the next modal window is no dialog";
    });
}

DialogWatcher chooseInNextFileDialog(const QString &path)
{
    return whenDialogOpens([path](QWidget &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (!files) {
            ADD_FAILURE() << "the next dialog is no file dialog";
            if (auto *modal = qobject_cast<QDialog *>(&dialog))
                modal->done(0);
            return;
        }
        files->selectFile(path);
        static_cast<QDialog *>(files)->accept();
    });
}

} // namespace testsupport
