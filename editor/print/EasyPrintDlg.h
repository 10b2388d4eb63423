// The print settings dialog: which parts of the document print and how, loaded from the print settings and
// stored back only on OK; its Setup button opens the system's page setup.
#pragma once

#include <QDialog>

#include <memory>

#include "editor/dialogs/EasyDialogForm.h"
#include "editor/print/EasyPrintSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class TCustomEasyEdit;

// Before the dialog: word wrap adds prWrapLines, the source's file name becomes the header, a gutter indent
// becomes the indent.
void PreparePrintSettings(TCustomEasyEdit& editor, TEasyPrintSettings& settings);
// The indent typed in the dialog; text that is not a number gives 0.
int ParsePrintIndent(const QString& text);

class TFrmPrintDlg : public QDialog {
public:
  // The dialog comes back where it was last closed.
  TFrmPrintDlg(TCustomEasyEdit& editor, TEasyPrintSettings& settings, QPrinter& printer, QWidget* parent = nullptr);
  ~TFrmPrintDlg() override;

  // Called by OK.
  void StoreSettings();
  void accept() override;

private:
  void LoadSettings();
  QCheckBox* AddCheck(const char* name, const QString& caption);

  TCustomEasyEdit& FEditor;
  TEasyPrintSettings& FSettings;
  QPrinter& FPrinter;
  QLabel* FFileName = nullptr;
  QCheckBox* FPrintSel = nullptr;
  QLineEdit* FLeftIndent = nullptr;

  struct TOptionCheck {
    QCheckBox* Box;
    TEasyPrintOption Option;
  };
  std::vector<TOptionCheck> FOptionChecks;
  TEasyWidgetDialogForm FPlacementForm{*this};
  std::unique_ptr<TEasyDialogSettings> FPlacement;
};
