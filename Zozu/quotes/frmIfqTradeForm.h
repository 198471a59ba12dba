// The negotiation window of an own pending quote ("待定报价"): the offers other traders made on
// it, each with the time left to answer, the first of which the quoting trader deals (1006) or
// refuses (1007). The shell creates it hidden on the first offer, fills it from the pushed
// offers and frees it when the last offer has left; closed by the user it only hides.
#pragma once

#include <QTimer>

#include <functional>

#include "Controls.h"
#include "FormBases.h"

class QStatusBar;
class TXMLGrid;

class TIfqTradeForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TIfqTradeForm(QWidget* owner = nullptr);

  // Directly on the window (filled from the offers).
  TbsSkinEdit *BONDID, *PRICE;
  TbsSkinComboBox* DIR;
  TbsSkinEdit *REST_VOL, *ORDERNO;
  // On the panel.
  TXMLGrid* XMLGrid1;
  QStatusBar* StatusBar1;
  QTimer *Timer1, *Timer2;

  AnsiString FSelectedRecord;
  int FSelectedRow = 0;
  // Set by the shell before it closes the window for good: closing then frees it.
  bool FCloseForGood() const;

  // What showing the window does beside: the registration clears the main window's lamp.
  static std::function<void()>& OnShown();

  // The "~" texts of 1006 (with the direction) and 1007.
  AnsiString DealText() const;
  AnsiString RefuseText() const;
  void Timer2Timer();
  void btn_commitClick(QObject* Sender) override;
  void btn_closeClick(QObject* Sender) override;
  void XMLGrid1Format(const AnsiString& aFieldName, AnsiString& aVal);
  void XMLGrid1MouseMove(int x, int y);
  void FormShow(QObject* Sender) override;
  void FormClose(QObject* Sender, TCloseAction& Action) override;

 private:
  // Deal or refuse the first row: its warnings, question, command and success text.
  void Answer(const char* notFirst, const AnsiString& text, const char* question, const char* cmd, const char* done);
};

QWidget* CreateIfqTradeForm();
