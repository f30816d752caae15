#pragma once

// Where passwords are kept: the desktop's Secret Service (GNOME Keyring,
// KWallet and the like, through QtKeychain), so that no password is
// written into the settings file while one answers.

#include <optional>
#include <string>

namespace vx {

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // Nothing when there is none under `key` or the store cannot be asked.
    virtual std::optional<std::string> Read(const std::string& key) = 0;
    // False when the store cannot keep it (none runs, it is locked).
    virtual bool Write(const std::string& key, const std::string& secret) = 0;
    virtual void Remove(const std::string& key) = 0;
};

// The Secret Service over the session's D-Bus. Each call waits for its
// answer (at most `timeoutMs`) in a local event loop.
class TKeychainSecrets : public ISecretStore {
public:
    explicit TKeychainSecrets(int timeoutMs = 5000) : FTimeoutMs(timeoutMs) {}
    std::optional<std::string> Read(const std::string& key) override;
    bool Write(const std::string& key, const std::string& secret) override;
    void Remove(const std::string& key) override;

private:
    int FTimeoutMs;
};

}  // namespace vx
