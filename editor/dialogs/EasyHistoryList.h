// The history of a combo box apart from its widget: most recent first, one entry per text (compared without
// case), kept in the registry under "Editor Settings\History" as one string with CR LF after each entry.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

#include "text/settings/EasyRegistryVariant.h"

inline const std::string HistoryRegKey = EditorSettingsRegKey + "\\History";

// RegistryKey when set, else the owner's name followed by the control's name, else "Default".
QString GetHistoryValueName(const QString& registryKey, const QString& ownerName, const QString& controlName);

// Drops the entry equal to the text without regard to case, then puts the text first unless it is empty.
void AddToHistory(QStringList& items, const QString& text);

// The list's text form: every entry followed by CR LF.
QString HistoryToText(const QStringList& items);
// Splits at CR LF, CR or LF; a line break at the very end adds no empty entry.
QStringList HistoryFromText(const QString& text);

// The stored list, empty when there is none; a registry error reaches the caller.
QStringList LoadHistoryList(const QString& valueName);
void SaveHistoryList(const QString& valueName, const QStringList& items);
