// The About box and the Help menu's support and web-site commands.
#include "shell/help/About.h"

#include "platform/core/Distribution.h"
#include "platform/core/LangStrings.h"
#include "platform/core/StrUtils.h"
#include "platform/qt/ShellUtils.h"
#include "shell/help/Flame.h"
#include "shell/help/BuildDate.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <functional>
#include <memory>
#include <stdexcept>

// Set by TBAboutClick only while the box's modal loop runs, and cleared again when that function
// returns, also when it leaves by an exception.
TAboutForm* AboutForm = nullptr;

namespace {

// Shown on the name label and used as the first part of the support mail's subject.
constexpr const char* ProductName = "Brelix DIR Azarod";
const QColor LinkColor(0xD1, 0x03, 0xD1);

// A label that reports the press (with the keys held) and the click.
class TAboutLabel : public QLabel {
public:
  using QLabel::QLabel;
  // Called on each left-button press with the modifier keys held, before QLabel's own press
  // handling; an empty function means presses are ignored.
  std::function<void(Qt::KeyboardModifiers)> OnMouseDown;
  // Fires on a left release inside the label's rectangle, so a press that is dragged off the label
  // and released outside it is no click.
  std::function<void()> OnClick;

protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && OnMouseDown) {
      // The handler may detach itself; keep it alive while it runs.
      const auto handler = OnMouseDown;
      // lbBuildMouseDown sets OnMouseDown to nullptr from inside this call, which would destroy
      // the function object that is running if the member itself were called.
      handler(event->modifiers());
    }
    // The base handler still gets every press, whether or not a handler ran.
    QLabel::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
      OnClick();
    QLabel::mouseReleaseEvent(event);
  }
};

// Sizes in pixels rather than points, so the text fits the fixed pixel geometry of the box
// whatever the screen's resolution.
QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// The label shows its text as plain text, so an address or a translated string is never read as
// markup. Vertical centring is always added to the given horizontal alignment.
TAboutLabel* AddLabel(QWidget* parent, const QString& text, const QRect& bounds, Qt::Alignment alignment) {
  auto* label = new TAboutLabel(text, parent);
  label->setGeometry(bounds);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A link only in looks. The click itself comes from the label's OnClick, not from Qt's link
// handling.
void MakeLink(QLabel* label) {
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, LinkColor);
  label->setPalette(palette);
  label->setCursor(Qt::PointingHandCursor);
}

// The logo: the product's name on black, which the flame leaves transparent so its fire shows around it.
QImage MakeLogoPicture(QSize size) {
  // The black fill matters: the flame's SetImage turns pure black pixels transparent, so only the
  // white lettering covers the fire.
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  painter.setFont(PixelFont("Arial", 24, true));
  painter.drawText(picture.rect(), Qt::AlignCenter, "DIR Azarod");
  return picture;
}

} // namespace

// The subject is the product name, a blank and ProductVersion, with the partner's suffix only in
// that distribution. The address and distribution code come in as arguments; the overload below
// passes the installed ones.
QString BuildSupportMailUrl(const std::string& supportAddress, int distributionCode) {
  std::string subject = std::string(ProductName) + " " + ProductVersion;
  if (distributionCode == DistributionPartner)
    subject += "; Novax";
  // Mail programs read "+" literally in a mailto subject, so blanks go as %20.
  return QString::fromStdString("mailto:" + supportAddress + "?Subject=" + UrlEncode(subject, false));
}

QString BuildSupportMailUrl() {
  return BuildSupportMailUrl(GetSupportAddress(), DistributionCode());
}

QString BuildWebSiteUrl() {
  return QString::fromStdString("http://" + GetWebSiteHost() + "/");
}

// Every child is placed at fixed pixel positions inside a fixed 482 x 313 box. Texts that depend
// on the installation are filled in afterwards by FormCreate.
TAboutForm::TAboutForm(QWidget* parent, const TLCDate& buildDate)
    : QDialog(parent), m_buildDate(buildDate.GetDate()) {
  setWindowTitle(QString::fromStdString(GetLangString("AboutForm_Caption", "About Brelix DIR Azarod")));
  setFixedSize(482, 313);
  setFont(PixelFont("Verdana", 13, true));
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(0xFF, 0xFE, 0xEE));
  setPalette(background);
  setAutoFillBackground(true);

  auto* logo = new QLabel(this);
  logo->setObjectName("imgLogo");
  logo->setGeometry(153, 14, 175, 67);
  const QImage picture = MakeLogoPicture(logo->size());
  logo->setPixmap(QPixmap::fromImage(picture));
  // The flame sits exactly over the logo label and is given the same picture, so it draws the logo
  // itself with fire around the lettering. It stays disabled until showEvent, so no timer runs
  // while the box is built but not yet shown.
  m_flame = new TFlame(this);
  m_flame->setObjectName("Flame1");
  m_flame->setGeometry(logo->geometry());
  m_flame->SetFireColor(TFireColor::FireBlue);
  m_flame->SetInterval(20);
  m_flame->SetBottomRange(0);
  m_flame->SetSolidFlame(false);
  m_flame->SetImage(picture);
  m_flame->SetEnabled(false);
  // Clicking the flame opens the web site, the same as the web link does.
  m_flame->OnClick = [this] { lbWebClick(); };

  auto* name = AddLabel(this, ProductName, QRect(0, 88, 482, 30), Qt::AlignHCenter);
  name->setObjectName("lbName1");
  name->setFont(PixelFont("Arial", 21, true));
  QPalette namePalette = name->palette();
  namePalette.setColor(QPalette::WindowText, QColor(0x30, 0x30, 0x90));
  name->setPalette(namePalette);

  auto* build = AddLabel(this, QString(), QRect(0, 120, 482, 22), Qt::AlignHCenter);
  build->setObjectName("lbBuild");
  // A Ctrl+press here appends the build date; see lbBuildMouseDown.
  build->OnMouseDown = [this](Qt::KeyboardModifiers modifiers) { lbBuildMouseDown(modifiers); };
  m_lbBuild = build;

  auto* copyright = AddLabel(
      this, QString::fromStdString(GetLangString("AboutForm_lbCopyright", "\xC2\xA9 Brelix. All rights reserved.")),
      QRect(0, 144, 482, 22), Qt::AlignHCenter);
  copyright->setObjectName("lbCopyright");
  copyright->setFont(PixelFont("Verdana", 11, false));
  copyright->OnMouseDown = [this](Qt::KeyboardModifiers modifiers) { lbCopyrightMouseDown(modifiers); };
  m_lbCopyright = copyright;

  AddLabel(this, QString::fromStdString(GetLangString("AboutForm_lbEmailCaption", "E-mail:")),
           QRect(20, 182, 150, 22), Qt::AlignRight)
      ->setObjectName("lbEmailCaption");
  // Empty for now; FormCreate sets the support address as its text.
  auto* email = AddLabel(this, QString(), QRect(180, 182, 290, 22), Qt::AlignLeft);
  email->setObjectName("lbEmail");
  email->OnClick = [this] { lbEmailClick(); };
  m_lbEmail = email;

  AddLabel(this, QString::fromStdString(GetLangString("AboutForm_lbWebCaption", "Web Site:")),
           QRect(20, 208, 150, 22), Qt::AlignRight)
      ->setObjectName("lbWebCaption");
  auto* web = AddLabel(this, QString(), QRect(180, 208, 290, 22), Qt::AlignLeft);
  web->setObjectName("lbWeb");
  web->OnClick = [this] { lbWebClick(); };
  m_lbWeb = web;

  auto* line = new QFrame(this);
  line->setObjectName("Shape1");
  line->setGeometry(0, 250, 482, 1);
  line->setAutoFillBackground(true);
  QPalette linePalette = line->palette();
  linePalette.setColor(QPalette::Window, QColor(0x9B, 0x9A, 0x5D));
  line->setPalette(linePalette);

  // Stays empty unless the partner distribution is installed.
  m_distribLabel = AddLabel(this, QString(), QRect(12, 266, 340, 28), Qt::AlignLeft);
  m_distribLabel->setObjectName("DistribLabel");
  m_distribLabel->setFont(PixelFont("Verdana", 11, false));

  m_okBtn = new QPushButton("OK", this);
  m_okBtn->setObjectName("OkBtn");
  m_okBtn->setGeometry(380, 264, 88, 30);
  m_okBtn->setDefault(true);
  // accept() ends the exec() loop in TBAboutClick.
  connect(m_okBtn, &QPushButton::clicked, this, &TAboutForm::OkBtnClick);

  // Must run last, because it dereferences the member pointers that were assigned above.
  FormCreate();
}

// The child widgets are owned through their Qt parent, so nothing else has to be freed here.
TAboutForm::~TAboutForm() = default;

void TAboutForm::FormCreate() {
  for (QWidget* control : {static_cast<QWidget*>(m_lbEmail), static_cast<QWidget*>(m_lbWeb),
                           static_cast<QWidget*>(m_okBtn), static_cast<QWidget*>(m_flame)})
    control->setCursor(Qt::PointingHandCursor);
  m_lbEmail->setText(QString::fromStdString(GetSupportAddress()));
  m_lbWeb->setText(QString::fromStdString(GetWebSiteHost()));
  MakeLink(m_lbEmail);
  MakeLink(m_lbWeb);
  m_lbBuild->setText(QString::fromStdString(GetLangString("AboutForm_lbBuild", "Version")) + " " + ProductVersion);
  m_distribLabel->setText(DistributionCode() == DistributionPartner
                              ? QString::fromStdString(GetLangString("AboutForm_DistribLabel",
                                                                     "Distributed via Novax Network"))
                              : QString());
}

void TAboutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The animation starts only once the box is actually visible.
  m_flame->SetEnabled(true);
}

void TAboutForm::OkBtnClick() {
  accept();
}

void TAboutForm::lbEmailClick() {
  ShellOpenOrReport(this, BuildSupportMailUrl());
}

void TAboutForm::lbWebClick() {
  ShellOpenOrReport(this, BuildWebSiteUrl());
}

// Anything other than a Ctrl+press is ignored. The label turns non-bold and gets " (date time)" in
// the locale's short formats appended to it.
void TAboutForm::lbBuildMouseDown(Qt::KeyboardModifiers modifiers) {
  if (!(modifiers & Qt::ControlModifier))
    return;
  QFont font = m_lbBuild->font();
  font.setBold(false);
  m_lbBuild->setFont(font);
  const QLocale locale;
  m_lbBuild->setText(m_lbBuild->text() + " (" + locale.toString(m_buildDate.date(), QLocale::ShortFormat) + " " +
                     locale.toString(m_buildDate.time(), QLocale::ShortFormat) + ")");
  // The handler removes itself so that a second Ctrl+press cannot append the date twice. The cast
  // holds because AddLabel created m_lbBuild as a TAboutLabel. Each TBAboutClick builds a fresh
  // form, so the date can be shown again the next time the box opens.
  static_cast<TAboutLabel*>(m_lbBuild)->OnMouseDown = nullptr;
}

void TAboutForm::lbCopyrightMouseDown(Qt::KeyboardModifiers modifiers) {
  // All three modifiers must be held; the mask lets extra keys such as Meta still match.
  const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  if ((modifiers & all) == all)
    throw std::runtime_error("This is a test exception");
}

void TBAboutClick(QWidget* mainWindow, const TLCDate& buildDate) {
  // The unique_ptr deletes the dialog when this function returns. Deleting it also removes it from
  // mainWindow's children, so the parent never deletes it a second time.
  auto form = std::make_unique<TAboutForm>(mainWindow, buildDate);
  AboutForm = form.get();
  // Declared after form, so it is destroyed first: AboutForm is already null before the dialog
  // itself is deleted.
  struct ClearGlobal {
    ~ClearGlobal() { AboutForm = nullptr; }
  } clear;
  form->exec();
}

void TBItemSupportClick() {
  // With no parent widget, a failure is reported without an owner window.
  ShellOpenOrReport(nullptr, BuildSupportMailUrl());
}
