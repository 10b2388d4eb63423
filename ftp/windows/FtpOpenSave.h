// The shell's way into the FTP browser: "Open from FTP" and "Upload to FTP" give the chosen document name,
// and the cache folder both the browser and the transfer window use, with the dated upload copies it keeps.
#pragma once

#include <QDateTime>
#include <QString>

class QWidget;
class TFtpDialog;
class TFtpSecretStore;

// The cache folder, with all missing parents; writes its "readme.txt" anew each time. False when the
// folder cannot be made.
bool EnsureFtpTempFolder();

// Sets the browser up for opening (no file) or uploading the local file under the proposed file name.
void PrepareFtpDialog(TFtpDialog& dialog, int mode, const QString& localFile, const QString& fileName);

// Shows the browser modally and gives the chosen FTP document name, empty when the user cancelled or the
// cache folder could not be made. remoteSize receives the listed size of the file to open (0 when unknown).
// Without a secret store the desktop's secret service keeps the passwords.
QString OpenFromFtp(QWidget* parent, qint64* remoteSize = nullptr, TFtpSecretStore* secrets = nullptr);
QString UploadToFtp(const QString& localFile, const QString& fileName, QWidget* parent = nullptr,
                    TFtpSecretStore* secrets = nullptr);

// Deletes the upload copy when its name's date ("YYYY-MM-DD-hh-mm-ss-file") lies more than three days
// before now and it lies directly in the cache folder. Names without a valid date are left alone.
void DeleteOldFtpCopy(const QString& fileName, const QDateTime& now);
// DeleteOldFtpCopy for every dated copy in the cache folder.
void DeleteOldFtpCopies(const QDateTime& now = QDateTime::currentDateTime());
