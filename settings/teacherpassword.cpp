/*
 * Keeps the teacher password as a salted PBKDF2-HMAC-SHA-256 hash and decides whether a name typed
 * with a password may be used. hashTeacherPassword builds the four-part stored text from a random
 * salt and deriveKey. parseStoredHash splits that text back and refuses any part out of form;
 * teacherPasswordIsSet and teacherPasswordMatches both rest on it. checkPupilName combines these
 * with isTeacherName, and nameCheckMessage turns its verdict into the text the pupil sees.
 */
#include "settings/teacherpassword.h"

#include "settings/settings.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <array>
#include <optional>

namespace settings {
namespace {

constexpr qsizetype kSaltBytes = 16;
constexpr qsizetype kKeyBytes = 32;

struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

QByteArray passwordBytes(const QString &password)
{
    return password.normalized(QString::NormalizationForm_C).toUtf8();
}

// PBKDF2 with HMAC-SHA-256. Done here rather than through Qt Network, which
// would load a dozen network libraries into every start of the program for
// this one function.
QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, passwordBytes(password));
    QByteArray key;
    // Each pass adds one HMAC-sized block. SHA-256 gives 32 bytes and kKeyBytes is 32, so the loop
    // runs once, for block 1.
    for (quint32 block = 1; key.size() < kKeyBytes; ++block) {
        // The block number goes after the salt as four big-endian bytes, as PBKDF2 lays out its
        // first round.
        const char counter[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        // The mac is keyed with the password once. reset clears only the data fed in, so each
        // round reuses that key.
        mac.reset();
        mac.addData(salt);
        mac.addData(counter, sizeof counter);
        QByteArray u = mac.result();
        QByteArray sum = u;
        // Each further round hashes the previous round's output and XORs it into the sum. At
        // 600000 rounds, each block costs 600000 HMACs.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < sum.size(); ++j)
                sum[j] = char(sum[j] ^ u[j]);
        }
        key += sum;
    }
    // Trims to kKeyBytes in case the last block overshoots.
    return key.left(kKeyBytes);
}

// Only plain digits, and few enough that a wild count is refused before
// it is converted, let alone used.
std::optional<int> iterationsFrom(QStringView text)
{
    // Seven digits stop at 9999999, so the running value cannot overflow an int. Leading zeros
    // pass: "0600000" gives 600000.
    constexpr qsizetype kMaxDigits = 7;
    if (text.isEmpty() || text.size() > kMaxDigits)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < kTeacherHashMinIterations || value > kTeacherHashMaxIterations)
        return std::nullopt;
    return value;
}

std::optional<QByteArray> bytesFrom(QStringView base64, qsizetype size)
{
    // Anything outside Latin-1 turns into '?', which no base64 text holds.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Valid base64 of the wrong length is refused too, so a salt or key of another size counts as
    // damaged.
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<StoredHash> parseStoredHash(const QString &text)
{
    const QList<QStringView> parts = QStringView(text).split(u'$');
    // There must be exactly four '$'-separated parts. Text with no '$' gives one part, so it reads
    // as no password set.
    if (parts.size() != 4 || parts[0] != kTeacherHashScheme)
        return std::nullopt;
    const std::optional<int> iterations = iterationsFrom(parts[1]);
    const std::optional<QByteArray> salt = bytesFrom(parts[2], kSaltBytes);
    const std::optional<QByteArray> key = bytesFrom(parts[3], kKeyBytes);
    // All three parts are parsed before any is judged; a failure in any one refuses the whole
    // hash.
    if (!iterations || !salt || !key)
        return std::nullopt;
    return StoredHash{*iterations, *salt, *key};
}

// Looks at every byte whatever it finds, so the time taken tells nothing
// about how much of a guess was right.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // A length mismatch returns at once, so the only thing the timing can show is the length. Both
    // keys here are always 32 bytes.
    if (a.size() != b.size())
        return false;
    unsigned difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return difference == 0;
}

} // namespace

QString hashTeacherPassword(const QString &password)
{
    if (password.isEmpty())
        return {};
    // Four 32-bit words make the 16 salt bytes. They are copied in the machine's byte order, which
    // matters only as randomness.
    std::array<quint32, kSaltBytes / sizeof(quint32)> words{};
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    const QByteArray salt(reinterpret_cast<const char *>(words.data()), kSaltBytes);
    const QByteArray key = deriveKey(password, salt, kTeacherHashIterations);
    // Builds scheme$iterations$salt$key with standard padded base64, the form parseStoredHash
    // reads back.
    return kTeacherHashScheme.toString() + u'$' + QString::number(kTeacherHashIterations) + u'$'
           + QString::fromLatin1(salt.toBase64()) + u'$' + QString::fromLatin1(key.toBase64());
}

bool teacherPasswordIsSet(const QString &storedHash)
{
    return parseStoredHash(storedHash).has_value();
}

bool teacherPasswordMatches(const QString &storedHash, const QString &password)
{
    const std::optional<StoredHash> stored = parseStoredHash(storedHash);
    if (!stored)
        return false;
    return sameBytes(deriveKey(password, stored->salt, stored->iterations), stored->key);
}

bool isTeacherName(const QString &name)
{
    return name.toLower() == u"teacher";
}

NameCheck checkPupilName(const Settings &settings, const QString &name, const QString &password)
{
    if (!isTeacherName(name))
        return NameCheck::Accepted;
    // This is checked before the password is looked at. With no stored hash, the teacher's name is
    // refused as not set, whether or not a password was typed.
    if (!teacherPasswordIsSet(settings.TeacherPasswordHash))
        return NameCheck::TeacherPasswordNotSet;
    if (password.isEmpty())
        return NameCheck::TeacherNeedsPassword;
    return teacherPasswordMatches(settings.TeacherPasswordHash, password) ? NameCheck::Accepted
                                                                           : NameCheck::WrongTeacherPassword;
}

QString nameCheckMessage(NameCheck check)
{
    switch (check) {
    case NameCheck::TeacherNeedsPassword:
        return kTeacherNeedsPasswordMessage.toString();
    case NameCheck::TeacherPasswordNotSet:
        return kTeacherPasswordNotSetMessage.toString();
    case NameCheck::WrongTeacherPassword:
        return kWrongTeacherPasswordMessage.toString();
    // Accepted has no message and falls through to the empty text.
    case NameCheck::Accepted:
        break;
    }
    return {};
}

} // namespace settings
