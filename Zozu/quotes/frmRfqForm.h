// The request for quote window ("询价请求"): a trader asks chosen counterparties for a quote on
// one security: primary participants ticked in twenty boxes, at most one ordinary participant
// from a list, or the security's potential investors shown only as anonymous entries. OK checks
// the input, asks and sends declaration 1008.
#pragma once

#include <map>
#include <vector>

#include "Controls.h"
#include "FormBases.h"

class QGroupBox;
class QListWidget;
class TSettlementBlock;

class TRfqForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TRfqForm(QWidget* owner = nullptr);

  TbsSkinComboBox* BONDID;
  TbsSkinEdit* edtNBondName;
  TSettlementBlock* Settlement;
  TbsSkinComboBox* ABSTGPLACE;  // the block's
  TbsSkinComboBox* ABSSPEED;    // the block's
  TbsSkinEdit *ACCOUNTID, *FIRMID, *NUMBER;
  TbsSkinComboBox* DIR;
  QGroupBox* GroupBox1;
  TbsSkinCheckRadioBox* CheckBoxes[20];
  TLabel* Label1;
  TbsSkinComboBox* LabelOption1;
  TbsSkinCheckRadioBox *cbInvest, *ISNICKED;
  QListWidget* TeSListBox1;
  TbsSkinEdit* bsSkinEdit1;

  int MaxRfqParticipants = 0;
  AnsiString InvestorReply;
  std::vector<AnsiString> InvestorList;
  std::vector<AnsiString> SecurityItems;

  // Check-box number (1 to 20) / position in LabelOption1 (1 up) -> participant id; shared by
  // the windows of this class one after another.
  static std::map<int, AnsiString>& PrimaryParticipantMap();
  static std::map<int, AnsiString>& OrdinaryParticipantMap();

  void FormCreate();
  void FormShow(QObject* Sender) override;
  void BONDIDChange();
  void cbInvestClick();
  void BONDIDExit();
  // The "~" text of 1008 from the window as it stands (no checks).
  AnsiString RfqRequest();
  void btn_commitClick(QObject* Sender) override;

 private:
  int ReceiverCount() const;
  // The window as high as the controls it shows need: the receivers' group or the investors'
  // list come and go.
  void FitHeight();
};

QWidget* CreateRfqForm();
