/*
 * Turns the asynchronous jobs of QtKeychain into blocking calls. Read, Write and Delete each build
 * a job for the service and key and pass it to Run, which waits in a local event loop and maps the
 * job's error to a TSecretAnswer. FUnavailable links the calls: once Run sets it, later ones
 * return at once.
 */
#include "core/KeychainSecretStore.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

TKeychainSecretStore::TKeychainSecretStore(const QString &service, int timeoutMs)
    : FService(service), FTimeout(timeoutMs)
{
}

bool TKeychainSecretStore::SessionHasBus()
{
    // Without a session bus there is no store to reach; asking the library
    // would only fail later.
    return QDBusConnection::sessionBus().isConnected();
}

TSecretAnswer TKeychainSecretStore::Run(QKeychain::Job *job, bool isRead)
{
    TSecretAnswer answer;
    // Run owns the job, so one that is never started has to be deleted here.
    if (FUnavailable || !SessionHasBus()) {
        FUnavailable = true;
        delete job;
        return answer;
    }
    // Otherwise the job would delete itself after finishing, and its error and text are still read
    // below.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    job->start();
    timer.start(FTimeout);
    // A job may finish inside start(); quitting a loop that is not running has no effect, so
    // entering it then would wait for the whole time-out. User input stays queued, so no click can
    // start another call meanwhile.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // The job ends on its own (or never) and frees itself then.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        FUnavailable = true;
        return answer;
    }
    switch (job->error()) {
    case QKeychain::NoError:
        answer.Status = TSecretStatus::Ok;
        if (isRead)
            answer.Value = static_cast<QKeychain::ReadPasswordJob *>(job)->textData();
        break;
    case QKeychain::EntryNotFound:
        answer.Status = TSecretStatus::NotFound;
        break;
    // A refusal concerns this call only: FUnavailable stays false and the next call asks the store
    // again.
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::CouldNotDeleteEntry:
        answer.Status = TSecretStatus::Failed;
        answer.Error = job->errorString();
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        // No store answers in this session (no secret service, a wallet
        // that is not running, ...).
        FUnavailable = true;
        answer.Error = job->errorString();
        break;
    }
    delete job;
    return answer;
}

TSecretAnswer TKeychainSecretStore::Read(const QString &key)
{
    auto *job = new QKeychain::ReadPasswordJob(FService);
    job->setKey(key);
    return Run(job, true);
}

TSecretAnswer TKeychainSecretStore::Write(const QString &key, const QString &value)
{
    auto *job = new QKeychain::WritePasswordJob(FService);
    job->setKey(key);
    job->setTextData(value);
    return Run(job, false);
}

TSecretAnswer TKeychainSecretStore::Delete(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(FService);
    job->setKey(key);
    return Run(job, false);
}
