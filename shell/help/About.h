// The About box with the version, the build date and links to the maker's support address and web site, and
// the Help menu's commands that open those links.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <string>

class QLabel;
class QPushButton;
class TFlame;
class TLCDate;

// The product's version as the About box, the mail subject and the update page know it.
inline constexpr const char* ProductVersion = "4.2.5.1";

// "mailto:" with the support address and the product (and the partner's name in that edition) as the subject.
QString BuildSupportMailUrl(const std::string& supportAddress, int distributionCode);
QString BuildSupportMailUrl();
QString BuildWebSiteUrl();

class TAboutForm : public QDialog {
  Q_OBJECT

public:
  TAboutForm(QWidget* parent, const TLCDate& buildDate);
  ~TAboutForm() override;

  void OkBtnClick();
  void lbEmailClick();
  void lbWebClick();
  // Ctrl+click on the version line adds the build date, once per showing.
  void lbBuildMouseDown(Qt::KeyboardModifiers modifiers);
  // Shift+Ctrl+Alt+click raises a test error, to try the crash reporting.
  void lbCopyrightMouseDown(Qt::KeyboardModifiers modifiers);

  QLabel* lbBuild() const { return m_lbBuild; }
  QLabel* lbEmail() const { return m_lbEmail; }
  QLabel* lbWeb() const { return m_lbWeb; }
  QLabel* lbCopyright() const { return m_lbCopyright; }
  QLabel* DistribLabel() const { return m_distribLabel; }
  TFlame* Flame1() const { return m_flame; }
  QPushButton* OkBtn() const { return m_okBtn; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormCreate();

  QDateTime m_buildDate;
  QLabel* m_lbBuild = nullptr;
  QLabel* m_lbEmail = nullptr;
  QLabel* m_lbWeb = nullptr;
  QLabel* m_lbCopyright = nullptr;
  QLabel* m_distribLabel = nullptr;
  TFlame* m_flame = nullptr;
  QPushButton* m_okBtn = nullptr;
};

// The box while it is shown, else null.
extern TAboutForm* AboutForm;

// Help > About: the box, modal over the main window. The caller then gives the active editor the focus.
void TBAboutClick(QWidget* mainWindow, const TLCDate& buildDate);
// Help > E-mail Support.
void TBItemSupportClick();
