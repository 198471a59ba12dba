// The trader preferences window ("交易员定制"): the default trading account that the declaration
// windows preselect. Lists the trader's own accounts, shows the default the server holds and
// sends a new choice after a yes/no question.
#pragma once
#include <vector>

#include "AnsiString.h"
#include "baseForm.h"

class QTabWidget;
class TXMLGrid;

// The shared yes/no question box (No is the default answer); true only for Yes.
bool ConfirmYesNo(QWidget* owner, const AnsiString& question);

class TSettingForm : public TbaseForm {
  Q_OBJECT
 public:
  explicit TSettingForm(QWidget* owner = nullptr);

  QTabWidget* TePageControl1;
  QWidget* TeTabSheet4;
  TbsSkinGroupBox* TeGroupBox1;  // "操作区"
  TLabel* TeLabel1;
  TbsSkinEdit* TeSEdit1;
  TbsSkinButton* TeButton4;
  TbsSkinGroupBox* TeGroupBox2;  // "本人账户"
  TXMLGrid* XWXMLGrid;
  TbsSkinButton* TeButton12;
  TbsSkinButton* TeButton13;

  static const char* const kQueryPath;
  static const char* const kMaintainPath;

  void FormShow(QObject* Sender) override;
  void XWXMLGridRowSelect(TXMLGrid* Sender, int aCol, const AnsiString& aRecordXML, int aRow);
  void SetDefaultClick(QObject* Sender);
  void SaveClick(QObject* Sender);
  void FormClose(QObject* Sender, TCloseAction& Action) override;

  const AnsiString& AccountSelection() const { return accountSelection; }

 private:
  AnsiString RecordsFromText(const AnsiString& text, const AnsiString& fieldSeparator,
                             const AnsiString& recordSeparator) const;
  AnsiString accountSelection;
  std::vector<AnsiString> fieldNames;
};
