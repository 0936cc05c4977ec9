#pragma once

#include "collab/changepoll.h"
#include "edit/mapdocument.h"
#include "map/access.h"
#include "map/host.h"
#include "map/ideas.h"
#include "map/links.h"
#include "settings/settings.h"
#include "storage/records.h"
#include "storage/workingfolder.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// A running copy of the program as the map sees it: default settings, its
// own folder and access, and a fixed random seed.
class FakeHost : public map::Host, public storage::RecordsHost
{
public:
    FakeHost() { s = settings::readSettings({}, {QStringLiteral("/nowhere"), QString()}); }

    const settings::Settings &settings() const override { return s; }
    settings::Settings &settings() override { return s; }
    map::Access &access() override { return a; }
    const map::Access &access() const override { return a; }
    QString recordFolder() const override { return working.path; }
    QSize pageSize() const override { return page; }
    storage::WorkingFolder &workingFolder() override { return working; }
    const storage::WorkingFolder &workingFolder() const override { return working; }
    void reportError(const QString &procedure, const QString &description) override
    {
        errors << procedure + QStringLiteral(" - ") + description;
    }
    QRandomGenerator &random() override { return rng; }

    settings::Settings s;
    map::Access a;
    storage::WorkingFolder working;
    QSize page;
    QRandomGenerator rng{42};
    QStringList errors;
};

// The map of one copy without the rest of the program: its tables, records
// and document over a working folder of its own (or the one given).
struct FakeCopy {
    explicit FakeCopy(const QString &folder = {})
    {
        host.working.path = folder.isEmpty() ? own.path() : folder;
        host.working.localDataFolder = host.working.path;
        host.page = {800, 600};
    }
    int numideas() const { return ideas.numideas(); }
    QString tagOf(int slot) const
    {
        const map::Idea *idea = ideas.idea(slot);
        return idea ? idea->tag : QString();
    }

    QTemporaryDir own;
    FakeHost host;
    map::Ideas ideas;
    map::Links links{ideas};
    storage::Records records{host};
    edit::MapDocument document{host, ideas, links, records};
};

// A copy that also reads what other copies write to its folder. Needs the
// collab library.
struct PolledCopy : FakeCopy {
    explicit PolledCopy(const QString &folder = {}) : FakeCopy(folder)
    {
        // The page hears the poll's red notices through the document.
        QObject::connect(&changePoll, &collab::ChangePoll::redNotice, &document, &edit::MapDocument::redNotice);
    }

    collab::ChangePoll changePoll{host, document, records};
};

} // namespace testsupport
