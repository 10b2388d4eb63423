// Where the Help commands lead: the program's own help page and the PHP manual the user pointed to. A manual
// in the php.net "many HTML files" layout (a folder with funcref.html and one function.NAME.html page per
// function, as the downloadable manual and Debian's php-doc package have it) also answers keyword look-up;
// any other file or folder is opened whole with the desktop's default action.
#pragma once

#include <QString>

#include "platform/core/WideString.h"

// Registry value under the main key: the manual's file or folder, as the user gave it.
inline constexpr const char* PHPHelpFileName = "PHPHelpFile";
// The program's own help, in the program's folder.
inline constexpr const char* EditorHelpFileName = "Quillon.html";
inline constexpr const char* PhpDocumentationDownloadUrl = "https://www.php.net/download-docs.php";

enum class TPhpManualKind { Missing, Document, HtmlManual };

struct TPhpManual {
  TPhpManualKind Kind = TPhpManualKind::Missing;
  // What F1 opens: the file given, or a folder's index.html when it has one.
  QString OpenTarget;
  // The folder of the manual's pages; only for an HTML manual.
  QString PagesFolder;
};
// What the given path is: Missing when empty or gone, HtmlManual when it is the manual's folder or a page in it.
TPhpManual InspectPhpManual(const QString& helpFile);

// The manual's page about Word (a function, class or control structure), or empty when the word is no PHP
// name or the manual has no such page. Only plain names are looked up, so the word never leaves the folder.
QString PhpManualTopicPage(const QString& pagesFolder, const WideString& word);

// The registry value; empty when missing or unreadable.
QString ReadPHPHelpFile();
// Writes the value (an empty text too); raises EPlatformError when the settings cannot be written.
void WritePHPHelpFile(const QString& helpFile);

// "PHP Documentation on the Current Keyword" is offered only while the manual can look words up.
bool KeywordHelpAvailable(const QString& helpFile);

class QWidget;

// The program's help page from the program's folder; a missing page is reported.
void OpenEditorHelp(QWidget* parent);
