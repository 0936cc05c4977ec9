#pragma once

#include "app/programstate.h"
#include "map/host.h"
#include "settings/settings.h"

#include <QRandomGenerator>
#include <QStringList>

namespace testsupport {

// A running copy of the program as the map sees it: default settings, its
// own state, a fixed random seed, and questions answered from `answer`.
class FakeHost : public map::Host
{
public:
    FakeHost() { s = settings::readSettings({}, {QStringLiteral("/nowhere"), QString()}); }

    const settings::Settings &settings() const override { return s; }
    settings::Settings &settings() override { return s; }
    app::ProgramState &state() override { return st; }
    const app::ProgramState &state() const override { return st; }
    QString askYesNo(const QString &question) override
    {
        questions << question;
        return answer;
    }
    void reportError(const QString &procedure, const QString &description) override
    {
        errors << procedure + QStringLiteral(" - ") + description;
    }
    QRandomGenerator &random() override { return rng; }
    void saveIdeaData(int slot) override { ideaWrites << slot; }
    void saveLineData(int slot) override { linkWrites << slot; }
    void tidyIfDue() override { ++tidyChecks; }

    settings::Settings s;
    app::ProgramState st;
    QRandomGenerator rng{42};
    QString answer = QStringLiteral("Yes");
    QStringList questions;
    QStringList errors;
    QList<int> ideaWrites;
    QList<int> linkWrites;
    int tidyChecks = 0;
};

} // namespace testsupport
