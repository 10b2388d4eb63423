// The print options: what a printout holds (header, line numbers, colours, wrapping, syntax), its scope, left
// indent, header text and font. One process-wide instance, stored in the settings file under "PrintSettings".
#pragma once

#include <cstdint>
#include <string>

#include "editor/paint/EasyFont.h"
#include "text/settings/EasySettings.h"

enum TEasyPrintOption : std::uint8_t {
  prLineNumbers,
  prWrapLines,
  prPrintColor,
  prPrintHeader,
  prPageNumbers,
  prUsePrinterFont,
  prPrintSyntax,
  prDisplayProgress
};
using TEasyPrintOptions = std::uint8_t; // bit = option

constexpr TEasyPrintOptions PrintOptionBit(TEasyPrintOption option) {
  return static_cast<TEasyPrintOptions>(1u << option);
}

enum TEasyPrintScope : std::uint8_t { psGlobal, psSelectedText };

inline constexpr TEasyPrintOptions EasyDefaultPrintOptions =
    PrintOptionBit(prWrapLines) | PrintOptionBit(prPrintColor) | PrintOptionBit(prPrintHeader) |
    PrintOptionBit(prPageNumbers) | PrintOptionBit(prPrintSyntax) | PrintOptionBit(prDisplayProgress);

class TEasyPrintSettings : public TEasySettings {
public:
  TEasyPrintSettings();
  TEasyPrintSettings(const TEasyPrintSettings&) = delete;
  TEasyPrintSettings& operator=(const TEasyPrintSettings&) = delete;

  std::string GetName() const override { return "PrintSettings"; }
  void SetDefaults() override;
  // Options, Scope and Header, inside one update.
  void Assign(const TEasyPrintSettings& source);

  TEasyPrintOptions Options() const { return FOptions; }
  bool HasOption(TEasyPrintOption option) const { return (FOptions & PrintOptionBit(option)) != 0; }
  void SetOptions(TEasyPrintOptions value) { FOptions = value; }
  void SetOption(TEasyPrintOption option, bool on) {
    FOptions = on ? FOptions | PrintOptionBit(option) : FOptions & ~PrintOptionBit(option);
  }
  TEasyPrintScope Scope() const { return FScope; }
  void SetScope(TEasyPrintScope value) { FScope = value; }
  // Pixels between the line numbers and the text.
  int Indent() const { return FIndent; }
  void SetIndent(int value) { FIndent = value; }
  const WideString& Header() const { return FHeader; }
  void SetHeader(const WideString& value) { FHeader = value; }
  // Used instead of the editor's font with prUsePrinterFont.
  TEasyFont& Font() { return FFont; }
  const TEasyFont& Font() const { return FFont; }

  // Options, Scope, Indent, Header, Font.
  void GetProperties(TEasyPropertyList& list) override;

private:
  TEasyPrintOptions FOptions = EasyDefaultPrintOptions;
  TEasyPrintScope FScope = psGlobal;
  int FIndent = 0;
  WideString FHeader;
  TEasyFont FFont;
};

// The global print settings, made on first use (defaults, then what the settings file holds) and saved when
// the program ends.
TEasyPrintSettings& GetPrintSettings();
