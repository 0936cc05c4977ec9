#pragma once

#include "look/dialogframe.h"

class QLabel;
class QProgressBar;

namespace filter {

// mapfold's windows wear the frame of mindloom's dialogs, with
// "mindloom filter" in the title bar unless a message names its own title.
class FilterDialog : public look::DialogFrame
{
    Q_OBJECT

protected:
    FilterDialog(const settings::Language &language, QSize size, const QString &title = {});
    // A label of the dialog's text, in the frame's font.
    QLabel *addText(const QString &objectName, const QString &text, const QRect &place, int pointSize);
};

// "Exporting to pagewright", shown but not modal while the pages are built.
class ProgressWindow : public FilterDialog
{
    Q_OBJECT

public:
    explicit ProgressWindow(const settings::Language &language);

    void showProgress(int done, int of);

private:
    QProgressBar *m_bar;
};

// A message with one button, OK.
class MessageDialog : public FilterDialog
{
    Q_OBJECT

public:
    MessageDialog(const settings::Language &language, const QString &message, const QString &title = {});
};

// The end of an export: "Finished exporting.", and either the question
// whether to open the file now (Yes, No) or the advice to open it from
// pagewright (OK).
class FinishDialog : public FilterDialog
{
    Q_OBJECT

public:
    enum class Kind { AskToOpen, OpenItYourself };

    FinishDialog(const settings::Language &language, Kind kind);
};

} // namespace filter
