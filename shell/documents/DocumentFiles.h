// The decisions between files and document sheets, apart from any widget: which sheet a file opens in,
// where a save goes, the backup copy, the file dialogs' filters and the File Encoding menu.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "platform/qt/Seams.h"

// Documents from an FTP server carry a name that begins with "[" in place of a file name.
bool IsFtpDocumentName(const QString& name);

// Paths as the file system takes them and back, bytes that are not UTF-8 kept (see DecodeFileName).
std::string LocalFileName(const QString& fileName);
QString FromLocalFileName(const std::string& fileName);

// The index of the last sheet whose hint equals the name exactly; -1 when none.
int FindSheetByFileName(const QStringList& sheetHints, const QString& fileName);

// A document's name after the file or folder oldPath was renamed to newPath; empty when the rename does not
// concern it.
QString RenamedDocumentName(const QString& documentName, const QString& oldPath, const QString& newPath);

// A file opens in the only sheet when that one is an untouched new document; otherwise in a new sheet.
bool CanReuseSheetForOpen(int sheetCount, bool modified, const std::string& sourceFileName, const QString& sheetHint);

// Where Save sends a document: back to its FTP server, to Save As (no name, a read-only file or a folder
// without write access), or straight to its file.
enum class TSaveRoute { Ftp, SaveAs, Write };
TSaveRoute ChooseSaveRoute(const std::string& sourceFileName, const QString& sheetHint);

// Save All writes every named document and every modified new one.
bool SaveAllIncludes(bool modified, const std::string& sourceFileName);

// The transfer window's entry: the document name and the sheet index (-1: none) as "name{index}".
QString FtpTransferEntry(const QString& name, int sheetIndex);

// Copies the file as it is on disk to fileName + ".bak", replacing an older copy atomically; a new copy gets
// the file's permissions. False when the file is missing or cannot be read, or the copy cannot be written;
// an existing copy then stays as it was.
bool CreateBackupFile(const std::string& fileName);

// "Cannot save the file to <name>", then on its own line why.
QString SaveErrorText(const QString& fileName, const QString& reason);
// "Error opening the <name> file.", then on its own line why.
QString OpenErrorText(const QString& fileName, const QString& reason);

// The Open dialog's seven filter entries and the Save dialog's three.
std::vector<TFileDialogFilter> OpenDialogFilters();
std::vector<TFileDialogFilter> SaveDialogFilters();
inline constexpr const char* DocumentDefaultSuffix = "php";

// The File Encoding menu for a text loaded in one encoding and held in another (Japanese: the Japanese
// edition, which shows its two read-only items). ANSI is offered for text loaded as ANSI and for text whose
// loaded bytes were all ASCII (a new document too), which ANSI holds as well.
struct TEncodingMenuState {
  bool Enabled = false;
  bool Utf8BomVisible = false;
  bool Utf8Visible = false;
  bool Utf16Visible = false;
  bool AnsiVisible = false;
  bool JapaneseVisible = false;
  // The ticked item's encoding; -1 for none.
  int Checked = -1;
};
TEncodingMenuState EncodingMenuState(int loadedEncoding, int encoding, bool japanese, bool loadedAscii = false);
