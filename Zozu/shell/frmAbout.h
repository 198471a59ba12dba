// The about window: the exchange, the trading system and the terminal's version.
#pragma once
#include <QDialog>

#include "AnsiString.h"
#include "Controls.h"

class QFrame;
class QKeyEvent;
class TbsBusinessSkinForm;

class TAboutForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutForm(QWidget* owner = nullptr);

  TbsSkinPanel* bsSkinPanel1;
  QLabel* Image1;
  TLabel* Label1;  // the exchange
  TLabel* Label2;  // the trading system
  TLabel* lbl_about;
  QFrame* Bevel1;
  TbsSkinButton* btn_commit;
  TbsBusinessSkinForm* TeForm;

  void FormCreate(QObject* Sender);
  void btn_commitClick(QObject* Sender);
  void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
