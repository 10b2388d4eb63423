// The file explorer's file masks: a ";"-separated list of "*" and "?" patterns, compared without case.
#pragma once

#include <QString>
#include <QStringList>

// True when Name matches Mask. "*" and "*.*" match every name; "?" stands for one character and "*" for any
// run of characters, so "*.php" matches "a.php.php" too.
bool MatchesMask(const QString& name, const QString& mask);

class TFileMaskList {
public:
  TFileMaskList() { SetFileMask(QString()); }

  // Trimmed; a blank text means "*.*". Each ";"-separated part, trimmed, is a mask unless it is empty.
  void SetFileMask(const QString& text);
  // The masks joined by ";".
  QString FileMask() const { return Masks.join(';'); }
  const QStringList& List() const { return Masks; }

  // True when one mask matches, and when there is no mask at all.
  bool MatchesAnyMask(const QString& fileName) const;

private:
  QStringList Masks;
};
