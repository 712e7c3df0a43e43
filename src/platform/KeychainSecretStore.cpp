/*
 * Reads and writes secrets as QtKeychain jobs under one service name, turns each job's error into
 * one of SecretStore's three statuses, and calls the callback when the job finishes.
 */
#include "platform/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("Karvel");

SecretStore::Status statusOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Status::NotFound;
    // Every other error counts as Unavailable.
    default:
        return SecretStore::Status::Unavailable;
    }
}

template <typename Job> Job *makeJob(const QString &key)
{
    auto *job = new Job(Service);
    // The job deletes itself after it finishes, so no caller keeps or frees it.
    job->setAutoDelete(true);
    // A plain-text file is never a place for the password.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

void KeychainSecretStore::read(const QString &key,
                               std::function<void(Status, const QString &)> done)
{
    auto *job = makeJob<QKeychain::ReadPasswordJob>(key);
    // The job is the connection's context, so the callback cannot outlive it.
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job *j) {
                         auto *read = static_cast<QKeychain::ReadPasswordJob *>(j);
                         const Status status = statusOf(*read);
                         // The secret is passed only on success; any other status gets an empty
                         // text.
                         done(status, status == Status::Ok ? read->textData() : QString());
                     });
    job->start();
}

void KeychainSecretStore::write(const QString &key, const QString &secret,
                                std::function<void(Status)> done)
{
    auto *job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job *j) { done(statusOf(*j)); });
    job->start();
}
