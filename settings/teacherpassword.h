#pragma once

#include <QString>
#include <QStringView>

namespace settings {

struct Settings;

// The teacher password is never kept as typed: the settings file holds
//   pbkdf2-sha256$<iterations>$<base64 salt>$<base64 key>
// with a 16-byte salt and a 32-byte key derived from the password's UTF-8
// bytes (after canonical composition, so "é" typed either way is the same).
inline constexpr QStringView kTeacherHashScheme = u"pbkdf2-sha256";

// How many PBKDF2 rounds a new hash gets: what current guidance asks of
// PBKDF2 with HMAC-SHA-256, since a pupil can copy the settings file and
// guess at leisure. A check takes about a second, once, when the teacher
// gives the password.
inline constexpr int kTeacherHashIterations = 600000;

// The round counts a stored hash may claim. Outside them the hash counts as
// damaged: below, a copied file would give up its password too cheaply
// (hashes made by this program have never had fewer); above, a doctored
// file could keep the name check busy for hours.
inline constexpr int kTeacherHashMinIterations = 100000;
inline constexpr int kTeacherHashMaxIterations = 1000000;

// The stored text for a password, with a fresh random salt. An empty
// password gives empty text: no password set.
QString hashTeacherPassword(const QString &password);

// True when the stored text is a hash in the form above.
bool teacherPasswordIsSet(const QString &storedHash);

// True when the password gives the stored hash. Empty or damaged stored
// text matches nothing. The keys are compared in constant time.
bool teacherPasswordMatches(const QString &storedHash, const QString &password);

// The name that may change everyone's ideas in a shared map: exactly
// "teacher" in any letter case. Blanks around it make it a pupil's name.
bool isTeacherName(const QString &name);

// What the "Name?" dialog makes of a name and the password typed with it.
enum class NameCheck {
    Accepted,
    TeacherNeedsPassword,  // the teacher's name without a password
    TeacherPasswordNotSet, // the teacher's name, but no password to check against
    WrongTeacherPassword,
};

// Any other name is accepted whatever the password; the teacher's name only
// with the password set in the teacher options.
NameCheck checkPupilName(const Settings &settings, const QString &name, const QString &password);

inline constexpr QStringView kTeacherNeedsPasswordMessage =
    u"Only the teacher can use this name. Please type the teacher password.";
inline constexpr QStringView kTeacherPasswordNotSetMessage =
    u"No teacher password has been set in the Teacher Options, so this name cannot be used.";
inline constexpr QStringView kWrongTeacherPasswordMessage = u"That is not the teacher password.";

// What the pupil is told when a name is refused; empty when it is accepted.
QString nameCheckMessage(NameCheck check);

} // namespace settings
