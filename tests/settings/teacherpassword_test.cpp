#include "settings/teacherpassword.h"

#include "settings/settings.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Made by another PBKDF2-HMAC-SHA256 implementation (Python's hashlib) from
// the UTF-8 of kOtherPassword, the salt bytes 0..15 and 100000 rounds, the
// fewest a stored hash may have, so it pins the algorithm, the text encoding
// and the stored layout, and checks quickly.
const QString kOtherPassword = u"Lehrer-M\u00fcll3r"_s;
const QString kOtherHash =
    u"pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw==$Ifx5wWrT6kuBOeFD4xFTBOzaT0Y1LN0I4e1pvxYQm4E="_s;
// The same with one round fewer: right, but too cheap to guess at.
const QString kTooFewRoundsKey = u"0ukWBboJWhophI9aUuta+McSOO2wNMHYF82yKGish8I="_s;

TEST(TeacherPassword, HashMatchesItsPasswordOnly)
{
    const QString stored = settings::hashTeacherPassword(u"Owl-42"_s);
    EXPECT_TRUE(stored.startsWith(u"pbkdf2-sha256$600000$")) << stored.toStdString();
    EXPECT_TRUE(settings::teacherPasswordIsSet(stored));
    EXPECT_TRUE(settings::teacherPasswordMatches(stored, u"Owl-42"_s));
    EXPECT_FALSE(settings::teacherPasswordMatches(stored, u"owl-42"_s));
}

TEST(TeacherPassword, EachHashHasItsOwnSalt)
{
    const QString first = settings::hashTeacherPassword(u"Owl-42"_s);
    const QString second = settings::hashTeacherPassword(u"Owl-42"_s);
    EXPECT_NE(first.section(u'$', 2, 2), second.section(u'$', 2, 2));
    EXPECT_NE(first.section(u'$', 3, 3), second.section(u'$', 3, 3));
}

TEST(TeacherPassword, EmptyPasswordMeansNoneSet)
{
    EXPECT_EQ(settings::hashTeacherPassword(QString()), QString());
    EXPECT_FALSE(settings::teacherPasswordIsSet(QString()));
    EXPECT_FALSE(settings::teacherPasswordMatches(QString(), QString()));
}

TEST(TeacherPassword, ReadsHashesMadeElsewhere)
{
    EXPECT_TRUE(settings::teacherPasswordIsSet(kOtherHash));
    EXPECT_TRUE(settings::teacherPasswordMatches(kOtherHash, kOtherPassword));
    // "ü" typed as u + combining diaeresis is the same password
    EXPECT_TRUE(settings::teacherPasswordMatches(kOtherHash, u"Lehrer-Mu\u0308ll3r"_s));
    for (const QString &wrong : {u"Lehrer-Mull3r"_s, kOtherPassword.toLower(), kOtherPassword + u' ',
                                 kOtherPassword.chopped(1), QString()})
        EXPECT_FALSE(settings::teacherPasswordMatches(kOtherHash, wrong)) << wrong.toStdString();
    // one changed letter of the key: well formed, but nothing gives it
    QString altered = kOtherHash;
    altered[altered.size() - 3] = u'f';
    EXPECT_TRUE(settings::teacherPasswordIsSet(altered));
    EXPECT_FALSE(settings::teacherPasswordMatches(altered, kOtherPassword));
}

// Each is kOtherHash with one part damaged, so only the damage can make the
// right password fail.
class DamagedTeacherHash : public testing::TestWithParam<QString> {};

TEST_P(DamagedTeacherHash, CountsAsNoPassword)
{
    EXPECT_FALSE(settings::teacherPasswordIsSet(GetParam()));
    EXPECT_FALSE(settings::teacherPasswordMatches(GetParam(), kOtherPassword));
}

const QString kSalt = u"AAECAwQFBgcICQoLDA0ODw=="_s;
const QString kKey = u"Ifx5wWrT6kuBOeFD4xFTBOzaT0Y1LN0I4e1pvxYQm4E="_s;

QString stored(const QString &scheme, const QString &rounds, const QString &salt, const QString &key)
{
    return scheme + u'$' + rounds + u'$' + salt + u'$' + key;
}

INSTANTIATE_TEST_SUITE_P(
    Values, DamagedTeacherHash,
    testing::Values(
        // other schemes and layouts
        stored(u"pbkdf2-sha1"_s, u"100000"_s, kSalt, kKey),
        stored(u"PBKDF2-SHA256"_s, u"100000"_s, kSalt, kKey),
        stored(u"pbkdf2-sha256 "_s, u"100000"_s, kSalt, kKey),
        u"pbkdf2-sha256$100000$"_s + kSalt,
        stored(u"pbkdf2-sha256"_s, u"100000"_s, kSalt, kKey) + u"$"_s,
        u"Owl-42"_s,
        // round counts: none, too few, too many, not plain digits; a trillion
        // rounds would keep the check busy for days
        stored(u"pbkdf2-sha256"_s, QString(), kSalt, kKey),
        stored(u"pbkdf2-sha256"_s, u"0"_s, kSalt, kKey),
        stored(u"pbkdf2-sha256"_s, u"1000"_s, kSalt, kKey), // once enough
        stored(u"pbkdf2-sha256"_s, u"99999"_s, kSalt, kTooFewRoundsKey), // the right key for 99999 rounds
        stored(u"pbkdf2-sha256"_s, u"-100000"_s, kSalt, kKey),
        stored(u"pbkdf2-sha256"_s, u"+100000"_s, kSalt, kKey),
        stored(u"pbkdf2-sha256"_s, u" 100000"_s, kSalt, kKey),
        stored(u"pbkdf2-sha256"_s, u"1e5"_s, kSalt, kKey),
        stored(u"pbkdf2-sha256"_s, u"1000001"_s, kSalt, kKey),
        stored(u"pbkdf2-sha256"_s, u"1000000000000"_s, kSalt, kKey),
        stored(u"pbkdf2-sha256"_s, u"4295067296"_s, kSalt, kKey), // 100000 once wrapped to 32 bits
        // salt and key: not base64, wrong lengths
        stored(u"pbkdf2-sha256"_s, u"100000"_s, u"AAECAwQFBgcICQoLDA0OD!=="_s, kKey),
        stored(u"pbkdf2-sha256"_s, u"100000"_s, u"AAECAwQFBgcICQoLDA0O"_s, kKey),       // 15 bytes
        stored(u"pbkdf2-sha256"_s, u"100000"_s, u"AAECAwQFBgcICQoLDA0ODxA="_s, kKey),   // 17 bytes
        stored(u"pbkdf2-sha256"_s, u"100000"_s, QString(), kKey),
        stored(u"pbkdf2-sha256"_s, u"100000"_s, kSalt, kKey.left(40)),                 // 30 bytes
        stored(u"pbkdf2-sha256"_s, u"100000"_s, kSalt, kKey + u"AAAA"_s),              // more after the end
        stored(u"pbkdf2-sha256"_s, u"100000"_s, kSalt, kKey + u" "_s),
        stored(u"pbkdf2-sha256"_s, u"100000"_s, kSalt, u"\u00e9"_s + kKey.mid(1))));

struct NameCase {
    const char *why;
    QString storedHash;
    QString name;
    QString password;
    settings::NameCheck expected;
    QStringView message;
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.why;
}

class NameCheckCases : public testing::TestWithParam<NameCase> {};

TEST_P(NameCheckCases, DecidesAndSaysWhy)
{
    const NameCase &c = GetParam();
    settings::Settings s;
    s.TeacherPasswordHash = c.storedHash;
    const settings::NameCheck check = settings::checkPupilName(s, c.name, c.password);
    EXPECT_EQ(check, c.expected);
    EXPECT_EQ(settings::nameCheckMessage(check), c.message);
}

using settings::NameCheck;

INSTANTIATE_TEST_SUITE_P(
    Values, NameCheckCases,
    testing::Values(
        NameCase{"pupil, no password", kOtherHash, u"Sam"_s, QString(), NameCheck::Accepted, {}},
        NameCase{"pupil, any password", kOtherHash, u"Sam"_s, u"nonsense"_s, NameCheck::Accepted, {}},
        NameCase{"pupil, none set", QString(), u"Sam"_s, QString(), NameCheck::Accepted, {}},
        NameCase{"teacher, right password", kOtherHash, u"teacher"_s, kOtherPassword, NameCheck::Accepted, {}},
        NameCase{"TEACHER, right password", kOtherHash, u"TEACHER"_s, kOtherPassword, NameCheck::Accepted, {}},
        NameCase{"Teacher, no password", kOtherHash, u"Teacher"_s, QString(), NameCheck::TeacherNeedsPassword,
                 settings::kTeacherNeedsPasswordMessage},
        NameCase{"tEaChEr, wrong password", kOtherHash, u"tEaChEr"_s, u"nonsense"_s,
                 NameCheck::WrongTeacherPassword, settings::kWrongTeacherPasswordMessage},
        NameCase{"teacher, password in the wrong case", kOtherHash, u"teacher"_s, kOtherPassword.toLower(),
                 NameCheck::WrongTeacherPassword, settings::kWrongTeacherPasswordMessage},
        NameCase{"teacher, none set", QString(), u"teacher"_s, kOtherPassword, NameCheck::TeacherPasswordNotSet,
                 settings::kTeacherPasswordNotSetMessage},
        NameCase{"Teacher, none set, no password", QString(), u"Teacher"_s, QString(),
                 NameCheck::TeacherPasswordNotSet, settings::kTeacherPasswordNotSetMessage},
        NameCase{"teacher, damaged hash", kOtherHash.chopped(4), u"teacher"_s, kOtherPassword,
                 NameCheck::TeacherPasswordNotSet, settings::kTeacherPasswordNotSetMessage},
        // blanks or more letters make a pupil's name: the map only gives
        // "teacher" itself the right to change everyone's ideas
        NameCase{"blank before", kOtherHash, u" teacher"_s, QString(), NameCheck::Accepted, {}},
        NameCase{"blank after", kOtherHash, u"Teacher "_s, QString(), NameCheck::Accepted, {}},
        NameCase{"longer name", kOtherHash, u"teachers"_s, QString(), NameCheck::Accepted, {}},
        NameCase{"shorter name", kOtherHash, u"teach"_s, QString(), NameCheck::Accepted, {}}));

TEST(TeacherName, OnlyTheWordItselfInAnyCase)
{
    for (const QString &name : {u"teacher"_s, u"Teacher"_s, u"TEACHER"_s, u"teaCHer"_s})
        EXPECT_TRUE(settings::isTeacherName(name)) << name.toStdString();
    for (const QString &name : {u" teacher"_s, u"teacher\t"_s, u"teacher."_s, u"tea cher"_s, QString()})
        EXPECT_FALSE(settings::isTeacherName(name)) << name.toStdString();
}

} // namespace
