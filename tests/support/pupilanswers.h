#pragma once

#include "app/prompts.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace testsupport {

// The pupil at a copy that nobody watches: gives their name when asked,
// says no to everything else and chooses no file. The message windows it
// would have seen are kept.
class PupilAnswers : public app::Prompts
{
public:
    explicit PupilAnswers(QString name) : m_name(std::move(name)) {}
    void infoBox(const QString &text) override { shown << text; }
    view::Answer askYesNo(const QString &) override { return view::Answer::No; }
    view::Answer askYesNoSafely(const QString &) override { return view::Answer::No; }
    view::Answer askOkCancel(const QString &) override { return view::Answer::No; }
    view::Answer askExit() override { return view::Answer::No; }
    view::Answer askSave() override { return view::Answer::No; }
    QString askPupilName(const QString &) override { return m_name; }
    std::optional<QString> askTeacherPassword() override { return std::nullopt; }
    std::optional<SaveChoice> chooseSaveFile(const QString &, const QString &, bool) override { return std::nullopt; }
    std::optional<QString> chooseOpenFile(const QString &) override { return std::nullopt; }
    std::optional<QString> chooseSimpleFile(SimpleFileMode, const QString &, const QString &) override
    {
        return std::nullopt;
    }

    QStringList shown;

private:
    QString m_name;
};

} // namespace testsupport
