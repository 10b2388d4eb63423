// The print options, their defaults and how they are stored.
#include "editor/print/EasyPrintSettings.h"

#include <memory>

// A new instance starts with the defaults; the file values come only from a later Load.
TEasyPrintSettings::TEasyPrintSettings() { SetDefaults(); }

void TEasyPrintSettings::SetDefaults() {
  FOptions = EasyDefaultPrintOptions;
  FScope = psGlobal;
  FIndent = 0;
  FHeader.clear();
  // A 10-point font, converted to pixels when it is set.
  FFont.Assign(FontDescription{QStringLiteral("Courier New"), PointsToPixels(10), 0, TFontPitch::fpDefault});
}

void TEasyPrintSettings::Assign(const TEasyPrintSettings& source) {
  BeginUpdate();
  FOptions = source.FOptions;
  FScope = source.FScope;
  FHeader = source.FHeader;
  EndUpdate();
}

// Options is stored as one bit set, with the names listed in bit order. A stored Scope other than
// psSelectedText reads back as psGlobal.
void TEasyPrintSettings::GetProperties(TEasyPropertyList& list) {
  list.Set("Options",
           {"prLineNumbers", "prWrapLines", "prPrintColor", "prPrintHeader", "prPageNumbers", "prUsePrinterFont",
            "prPrintSyntax", "prDisplayProgress"},
           [this] { return std::uint64_t{FOptions}; },
           [this](std::uint64_t v) { FOptions = static_cast<TEasyPrintOptions>(v); }, EasyDefaultPrintOptions);
  list.Enumeration("Scope", {"psGlobal", "psSelectedText"}, [this] { return static_cast<int>(FScope); },
                   [this](int v) { FScope = v == psSelectedText ? psSelectedText : psGlobal; }, psGlobal);
  list.Integer("Indent", [this] { return FIndent; }, [this](std::int64_t v) { FIndent = static_cast<int>(v); }, 0);
  list.String("Header", [this] { return FHeader; }, [this](const WideString& v) { FHeader = v; });
  list.Object("Font", [this] { return &FFont; });
}

namespace {

// A function-local static, so the instance is saved during static destruction at program end, and
// only if it was ever created.
struct TGlobalPrintSettings {
  std::unique_ptr<TEasyPrintSettings> Instance;
  ~TGlobalPrintSettings() {
    if (Instance)
      Instance->Save();
  }
};

} // namespace

// Made on the first call, with defaults first and then whatever the settings file holds; each
// later call returns the same instance.
TEasyPrintSettings& GetPrintSettings() {
  static TGlobalPrintSettings global;
  if (!global.Instance) {
    global.Instance = std::make_unique<TEasyPrintSettings>();
    global.Instance->Load();
  }
  return *global.Instance;
}
