#pragma once

#include <QString>

#include <optional>

namespace Morvane {

class SecretStore;

// How a sign-in token stands in the preferences file: a marker, then the Base64 text of a
// random handle under which the secret store keeps the token. The token itself never
// reaches the file, and a copied file gives another account nothing.

// The stored form of the token, or none when there is no store to keep it. An earlier stored
// form that still holds this token is kept, so saving again leaves the store alone.
std::optional<QString> protectToken(SecretStore &store, const QString &token,
                                    const std::optional<QString> &earlierForm);

// The token of a stored form: a marked form through the store (none when the store does not
// know its handle), an unmarked form is a plain token from an older file.
std::optional<QString> unprotectToken(SecretStore &store, const QString &storedForm);

// Drops the store's entry of a marked form.
void forgetProtectedToken(SecretStore &store, const QString &storedForm);

} // namespace Morvane
