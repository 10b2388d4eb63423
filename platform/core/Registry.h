// Reading and writing settings with defaults, the way every window keeps its options between sessions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Only the current user's settings are kept; the other root reads as empty and cannot be written.
enum TRegRoot { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// The program's main key.
inline constexpr const char* MainRegKey = "Software\\Brelix\\DIR Azarod";

// The value, or the default when the key or value is missing or holds another type. A Boolean is an
// integer, true when not zero.
bool RegReadBool(TRegRoot root, const std::string& key, const std::string& name, bool defaultValue);
int RegReadInteger(TRegRoot root, const std::string& key, const std::string& name, int defaultValue);
std::string RegReadString(TRegRoot root, const std::string& key, const std::string& name,
                          const std::string& defaultValue);
std::string RegReadBytes(TRegRoot root, const std::string& key, const std::string& name,
                         const std::string& defaultValue);

// Create the key when missing; raise EPlatformError "Unable to open the %s key" when it cannot be written.
void RegWriteBool(TRegRoot root, const std::string& key, const std::string& name, bool value);
void RegWriteInteger(TRegRoot root, const std::string& key, const std::string& name, int value);
void RegWriteString(TRegRoot root, const std::string& key, const std::string& name, const std::string& value);
void RegWriteBytes(TRegRoot root, const std::string& key, const std::string& name, const std::string& bytes);
