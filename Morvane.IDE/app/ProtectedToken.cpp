/*
 * Swaps a token for a marked random handle and back, with the secret store holding the token under
 * that handle. Saving first tries to reuse the earlier form; otherwise it writes a new entry and
 * returns the form only once the store has accepted it.
 */
#include "ProtectedToken.h"

#include "SecretStore.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>

namespace Morvane {

namespace {

// No plain token has a colon, so no plain token begins with it.
const QString marker = QStringLiteral("keyring:");

// The store's key of a marked form: its handle, when that is well-formed Base64.
std::optional<QString> handleOf(const QString &storedForm) {
    if (!storedForm.startsWith(marker))
        return std::nullopt;
    const QString handle = storedForm.mid(marker.size());
    const auto decoded =
        QByteArray::fromBase64Encoding(handle.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return handle;
}

QString newHandle() {
    // Four 32-bit words make 16 random bytes, which Base64 writes as 24 characters.
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words.data()), sizeof words).toBase64());
}

} // namespace

std::optional<QString> protectToken(SecretStore &store, const QString &token,
                                    const std::optional<QString> &earlierForm) {
    // The store is really read here. If its entry is gone or holds another token, the comparison
    // fails and a new handle is made; the earlier entry is not removed.
    if (earlierForm && handleOf(*earlierForm) && unprotectToken(store, *earlierForm) == token)
        return earlierForm;
    const QString handle = newHandle();
    if (!store.Write(handle, token))
        return std::nullopt;
    return marker + handle;
}

std::optional<QString> unprotectToken(SecretStore &store, const QString &storedForm) {
    if (!storedForm.startsWith(marker))
        return storedForm;
    const std::optional<QString> handle = handleOf(storedForm);
    // A marked form with a malformed handle yields nothing, rather than passing for a plain token.
    if (!handle)
        return std::nullopt;
    return store.Read(*handle);
}

void forgetProtectedToken(SecretStore &store, const QString &storedForm) {
    if (const std::optional<QString> handle = handleOf(storedForm))
        store.Remove(*handle);
}

} // namespace Morvane
