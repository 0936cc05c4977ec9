#pragma once

#include <QSize>
#include <QString>

class QRandomGenerator;

namespace settings {
struct Settings;
}

namespace map {

struct Access;

// What the map document needs from the running copy of the program that
// owns the map.
class Host
{
public:
    virtual ~Host() = default;

    virtual const settings::Settings &settings() const = 0;
    // The default line colour panel changes the settings record.
    virtual settings::Settings &settings() = 0;
    virtual Access &access() = 0;
    virtual const Access &access() const = 0;
    // The folder whose files are the map's records: a new name must be new
    // there too.
    virtual QString recordFolder() const = 0;
    // The page's size in pixels: records hold places as fractions of it.
    virtual QSize pageSize() const = 0;
    virtual void reportError(const QString &procedure, const QString &description) = 0;
    // The generator behind idea and link names, seeded at start-up.
    virtual QRandomGenerator &random() = 0;
};

} // namespace map
