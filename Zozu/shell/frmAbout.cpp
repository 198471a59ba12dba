/*
 * Builds a small fixed-size window that shows two fixed captions and the terminal's version, and
 * closes by its button, by Esc or by the title bar. The constructor places the controls by pixel,
 * applies the skin and then fills in the version through FormCreate; the button and the Esc key
 * run their handlers inside Guard. Since closing deletes the object, it has to be made with new,
 * and no pointer to it may be used after the close.
 */
#include "frmAbout.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

#include "baseForm.h"

#include "Messages.h"
#include "ShellSettings.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

TAboutForm::TAboutForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
  setObjectName(u"AboutForm"_s);
  setWindowTitle(u"关于系统"_s);
  setAttribute(Qt::WA_DeleteOnClose);  // closing frees the window
  setFixedSize(297, 172);
  bsSkinPanel1 = new TbsSkinPanel(this, "bsSkinPanel1");
  bsSkinPanel1->setGeometry(0, 0, 297, 172);
  Image1 = new QLabel(bsSkinPanel1);
  Image1->setObjectName(u"Image1"_s);
  Image1->setGeometry(16, 16, 32, 32);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  Label1 = new TLabel(bsSkinPanel1, "Label1");
  Label1->SetCaption("Kestrow");
  Label1->setGeometry(64, 16, 220, 18);
  Label2 = new TLabel(bsSkinPanel1, "Label2");
  Label2->SetCaption("Ambrel");
  Label2->setGeometry(64, 40, 220, 18);
  lbl_about = new TLabel(bsSkinPanel1, "lbl_about");
  lbl_about->SetCaption("版本：");
  lbl_about->setGeometry(64, 64, 220, 18);
  Bevel1 = new QFrame(bsSkinPanel1);
  Bevel1->setObjectName(u"Bevel1"_s);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 100, 281, 4);
  btn_commit = new TbsSkinButton(bsSkinPanel1, "btn_commit");
  btn_commit->SetCaption("确定(&O)");
  btn_commit->setGeometry(110, 124, 77, 25);
  btn_commit->OnClick = [this](QObject* Sender) { Guard(this, [&] { btn_commitClick(Sender); }); };
  // Skinned like the other windows.
  TeForm = new TbsBusinessSkinForm(this);
  TeForm->SetSkinData(bsSkinData1);
  // Called last because FormCreate writes to lbl_about, which must exist by then; it replaces the
  // bare "版本：" set above.
  FormCreate(this);
}

void TAboutForm::FormCreate(QObject*) {
  // The window is activated when it opens, so that Esc reaches it: a window that never takes
  // the keyboard focus could not be closed by its key.
  setFocusPolicy(Qt::StrongFocus);
  lbl_about->SetCaption("版本：" + VersionText());
}

void TAboutForm::btn_commitClick(QObject*) { close(); }

void TAboutForm::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
  if (Key == 27) close();
}

void TAboutForm::keyPressEvent(QKeyEvent* e) {
  // FormKeyDown takes its key as a number, so Esc becomes 27. Other keys become 0 and go on to
  // QDialog; Esc must not, since QDialog would answer it with a reject() of its own.
  int key = e->key() == Qt::Key_Escape ? 27 : 0;
  if (key) {
    Guard(this, [&] { FormKeyDown(this, key, e->modifiers()); });
    return;
  }
  QDialog::keyPressEvent(e);
}
