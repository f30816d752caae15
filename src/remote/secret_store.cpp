/*
 * Keeps secrets in the desktop keychain through QtKeychain, each under `key` within the one
 * service name kService. Read, Write and Remove each build a job and hand it to run(), which
 * starts it and blocks in a local event loop until the job's finished signal or the time limit,
 * whichever comes first. Read also collects the data through its own connection to finished.
 */
#include "remote/secret_store.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

namespace vx {
namespace {

constexpr const char* kService = "Vantrix";

// Runs a job to its end or the time limit; the job deletes itself when it
// ends (also after the limit).
bool run(QKeychain::Job* job, int timeoutMs) {
    job->setAutoDelete(true);
    QEventLoop loop;
    auto done = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&loop, done](QKeychain::Job* j) {
        *done = j->error() == QKeychain::NoError;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // User input is held back while waiting, but other events, the job's own included, are still
    // delivered.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *done;
}

}  // namespace

std::optional<std::string> TKeychainSecrets::Read(const std::string& key) {
    auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService));
    job->setKey(QString::fromStdString(key));
    auto secret = std::make_shared<std::optional<std::string>>();
    // This is connected before run() connects its own slot, so it runs first and the secret is
    // filled in before the loop quits. The job is the context, so the connection goes when the job
    // deletes itself; the shared optional outlives the job.
    QObject::connect(job, &QKeychain::Job::finished, job, [secret](QKeychain::Job* j) {
        if (j->error() == QKeychain::NoError)
            *secret = static_cast<QKeychain::ReadPasswordJob*>(j)->binaryData().toStdString();
    });
    run(job, FTimeoutMs);
    // Empty when the job failed or the time limit passed first.
    return *secret;
}

bool TKeychainSecrets::Write(const std::string& key, const std::string& secret) {
    auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kService));
    job->setKey(QString::fromStdString(key));
    job->setBinaryData(QByteArray::fromStdString(secret));
    return run(job, FTimeoutMs);
}

void TKeychainSecrets::Remove(const std::string& key) {
    auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kService));
    job->setKey(QString::fromStdString(key));
    run(job, FTimeoutMs);
}

}  // namespace vx
