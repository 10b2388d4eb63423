// Window size and position kept per screen resolution, e.g. "1024x768_FtpDialog_Width".
#pragma once

#include "platform/core/Registry.h"

#include <QSize>
#include <QString>

class QWidget;

// Writes <prefix><class name without "T">_State (2 maximised, else 0) and, when not maximised, _Width,
// _Height, _Left and _Top (position + offset). prefix receives "<W>x<H>_".
void SaveFormPlacement(TRegRoot root, const std::string& key, QWidget* form, QString& prefix, int offset);
void SaveFormPlacement(TRegRoot root, const std::string& key, QWidget* form, QString& prefix, int offset,
                       QSize screen);

// Restores what SaveFormPlacement wrote; the position defaults to centred on the screen. Raises EPlatformError
// "Empty RestoreFormPlacement function call" when neither flag is set.
void RestoreFormPlacement(TRegRoot root, const std::string& key, QWidget* form, QString& prefix,
                          bool restorePosition, bool restoreSize);
void RestoreFormPlacement(TRegRoot root, const std::string& key, QWidget* form, QString& prefix,
                          bool restorePosition, bool restoreSize, QSize screen);

// "<W>x<H>_" + class name without a leading "T" + "_".
QString FormPlacementPrefix(QSize screen, const QWidget* form);
