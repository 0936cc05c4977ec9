#pragma once

#include <QString>

#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

namespace testsupport {

// Watches for the next modal dialog; dropping the watcher stops watching.
using DialogWatcher = std::unique_ptr<QTimer>;

// Waits for the next modal dialog to be shown, then acts on it from the
// dialog's own event loop.
[[nodiscard]] DialogWatcher whenDialogOpens(std::function<void(QWidget &)> act);

// Answers the next modal dialog that opens by clicking its button with the
// given object name, the way a pupil would. `look` runs first with the open
// dialog, so a test can check what it shows.
[[nodiscard]] DialogWatcher answerNextDialog(const QString &buttonName, std::function<void(QWidget &)> look = {});

// Presses a key in the next modal dialog that opens, then, if the dialog is
// still open, clicks the button with the given name.
[[nodiscard]] DialogWatcher pressKeyInNextDialog(int key, const QString &thenClick);

// Chooses the file at path in the next file dialog that opens, as if the
// pupil had picked it and pressed its Open or Save button.
[[nodiscard]] DialogWatcher chooseInNextFileDialog(const QString &path);

// Closes the next modal dialog that opens as its Cancel would.
[[nodiscard]] DialogWatcher cancelNextDialog();

} // namespace testsupport
