// The stored run settings: their defaults, and reading and writing them under "RunOptions".
#pragma once

#include <QString>

// The settings key of the run options.
extern const char* const RunOptionsRegKey;

// The port shown when the stored or typed one is no port number.
inline constexpr int DefaultHttpPort = 8088;

struct TRunOptions {
  QString PHPPath;
  QString InputParams;       // name=value lines, one per line
  bool QueryMethodGet = true;
  QString EnvironmentVars;   // NAME=value lines, one per line
  QString HTTPPort;          // as typed; see NormalizeHttpPort
  bool UseRootDir = false;
  QString HTTPRootDir;
  bool UseExternalHTTP = false;
  QString ExternalHostName;
  QString ExternalHTTPRootDir;
  bool SaveAllBeforeRunning = false;
  int ActivePageIndex = 0;
};

// The values a first start shows.
TRunOptions DefaultRunOptions();

// The decimal value of the text when it is a port number (1..65535), else "8088".
QString NormalizeHttpPort(const QString& text);

// Each value as stored, or its default when missing; the port normalised, the root folders trimmed.
TRunOptions ReadRunOptions();
// Writes every value, the port normalised first. Raises EPlatformError when the settings cannot be written.
void WriteRunOptions(const TRunOptions& options);
