#pragma once

#include "app/programstate.h"
#include "map/host.h"
#include "settings/settings.h"

#include <QRandomGenerator>
#include <QStringList>

namespace testsupport {

// A running copy of the program as the map sees it: default settings, its
// own state and a fixed random seed.
class FakeHost : public map::Host
{
public:
    FakeHost() { s = settings::readSettings({}, {QStringLiteral("/nowhere"), QString()}); }

    const settings::Settings &settings() const override { return s; }
    settings::Settings &settings() override { return s; }
    app::ProgramState &state() override { return st; }
    const app::ProgramState &state() const override { return st; }
    void reportError(const QString &procedure, const QString &description) override
    {
        errors << procedure + QStringLiteral(" - ") + description;
    }
    QRandomGenerator &random() override { return rng; }

    settings::Settings s;
    app::ProgramState st;
    QRandomGenerator rng{42};
    QStringList errors;
};

} // namespace testsupport
