#pragma once

#include "platform/SecretStore.h"

// The secret store through QtKeychain (Secret Service or KWallet). Never falls back to a
// file: where neither is there, every answer is Unavailable.
class KeychainSecretStore : public SecretStore {
public:
    void read(const QString &key,
              std::function<void(Status status, const QString &secret)> done) override;
    void write(const QString &key, const QString &secret,
               std::function<void(Status status)> done) override;
};
