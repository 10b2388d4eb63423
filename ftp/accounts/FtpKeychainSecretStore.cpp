// FTP passwords in the desktop's secret service through QtKeychain.
#include "ftp/accounts/FtpKeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace {

// A key nobody writes: reading it tells whether the service answers at all.
const QString ProbeKey = QStringLiteral("availability-probe");

// These errors concern the service as a whole; EntryNotFound and the remaining errors concern one
// entry and leave availability alone.
bool IsServiceFailure(int error) {
  return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
         error == QKeychain::AccessDenied || error == QKeychain::AccessDeniedByUser ||
         error == QKeychain::OtherError;
}

template <class TJob>
std::unique_ptr<TJob> MakeJob(const QString& service, const QString& key) {
  auto job = std::make_unique<TJob>(service);
  // The unique_ptr owns the job, not QtKeychain.
  job->setAutoDelete(false);
  // A desktop without a secret service must not make us write passwords in the clear.
  job->setInsecureFallback(false);
  job->setKey(key);
  return job;
}

} // namespace

TKeychainSecretStore::TKeychainSecretStore(QString service, int timeoutMs)
    : FService(std::move(service)), FTimeoutMs(timeoutMs) {}

bool TKeychainSecretStore::Run(QKeychain::Job* job) {
  // Waits in a nested event loop for the job, for at most FTimeoutMs milliseconds.
  bool finished = false;
  QEventLoop loop;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(FTimeoutMs, &loop, &QEventLoop::quit);
  job->start();
  // A job that finished inside start() needs no loop.
  if (!finished)
    loop.exec();
  if (!finished) {
    // IsAvailable then answers false without probing again.
    FAvailable = false;
    // Still running inside the service; it frees itself once the answer comes.
    QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
  }
  return finished;
}

void TKeychainSecretStore::NoteError(int error) {
  if (IsServiceFailure(error))
    FAvailable = false;
}

bool TKeychainSecretStore::IsAvailable() {
  // The probe runs only while availability is unknown; a known answer, false included, is returned
  // as it is.
  if (!FAvailable) {
    auto job = MakeJob<QKeychain::ReadPasswordJob>(FService, ProbeKey);
    if (!Run(job.get())) {
      // The job is still running and deletes itself later, so ownership is dropped here; every
      // timed-out Run below is handled the same way.
      job.release();
      return false;
    }
    const QKeychain::Error error = job->error();
    // A missing entry still shows that the service answered.
    FAvailable = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
  }
  return *FAvailable;
}

std::optional<QString> TKeychainSecretStore::ReadPassword(const QString& key) {
  if (!IsAvailable())
    return std::nullopt;
  auto job = MakeJob<QKeychain::ReadPasswordJob>(FService, key);
  if (!Run(job.get())) {
    job.release();
    return std::nullopt;
  }
  if (job->error() != QKeychain::NoError) {
    // A missing entry gives nullopt without touching availability.
    NoteError(job->error());
    return std::nullopt;
  }
  return job->textData();
}

bool TKeychainSecretStore::WritePassword(const QString& key, const QString& password) {
  if (!IsAvailable())
    return false;
  auto job = MakeJob<QKeychain::WritePasswordJob>(FService, key);
  job->setTextData(password);
  if (!Run(job.get())) {
    job.release();
    return false;
  }
  NoteError(job->error());
  return job->error() == QKeychain::NoError;
}

bool TKeychainSecretStore::DeletePassword(const QString& key) {
  if (!IsAvailable())
    return false;
  auto job = MakeJob<QKeychain::DeletePasswordJob>(FService, key);
  if (!Run(job.get())) {
    job.release();
    return false;
  }
  NoteError(job->error());
  // Deleting an entry that does not exist counts as success.
  return job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
}
