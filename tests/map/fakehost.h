#pragma once

#include "map/access.h"
#include "map/host.h"
#include "settings/settings.h"

#include <QRandomGenerator>
#include <QStringList>

namespace testsupport {

// A running copy of the program as the map sees it: default settings, its
// own folder and access, and a fixed random seed.
class FakeHost : public map::Host
{
public:
    FakeHost() { s = settings::readSettings({}, {QStringLiteral("/nowhere"), QString()}); }

    const settings::Settings &settings() const override { return s; }
    settings::Settings &settings() override { return s; }
    map::Access &access() override { return a; }
    const map::Access &access() const override { return a; }
    QString recordFolder() const override { return folder; }
    QSize pageSize() const override { return page; }
    void reportError(const QString &procedure, const QString &description) override
    {
        errors << procedure + QStringLiteral(" - ") + description;
    }
    QRandomGenerator &random() override { return rng; }

    settings::Settings s;
    map::Access a;
    QString folder;
    QSize page;
    QRandomGenerator rng{42};
    QStringList errors;
};

} // namespace testsupport
