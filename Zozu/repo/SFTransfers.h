// The transfers of bonds into and out of the firm's tri-party dedicated account: the list of
// one direction's declarations (query 3145 or 3146 followed by the participant ID) and the
// entry of one transfer (1200 or 1201), after which the list is reloaded.
#pragma once

#include <map>
#include <vector>

#include "EntryForm.h"
#include "ListForm.h"
#include "QueryKit.h"
#include "SFShapes.h"

class TbsSkinComboBox;
class TbsSkinEdit;
class TbsSkinGroupBox;

struct SFTransferSide {
  AnsiString listCaption, listKey;
  int query = 0;
  AnsiString entryCaption, entryKey, accountLabel, dir;
  int command = 0;
  TWindowCreator makeList, makeEntry;
};
const SFTransferSide& SFTransferIn();
const SFTransferSide& SFTransferOut();

class TSFTransferList : public TListForm {
  Q_OBJECT
 public:
  TSFTransferList(const SFTransferSide& side, QWidget* owner = nullptr);
  const SFTransferSide& Side() const { return side_; }
  void btQueryClick(QObject* Sender);
  Q_INVOKABLE void RefreshData();
  void btnNewClick(QObject* Sender);

 protected:
  AnsiString RequestText() override;

 private:
  const SFTransferSide& side_;
};

class TSFTransferInput : public TEntryForm {
  Q_OBJECT
 public:
  TSFTransferInput(const SFTransferSide& side, QWidget* owner = nullptr);

  TbsSkinEdit *COMPANY, *edtcompanyname, *edtNBondName, *edtBASKET, *QTY, *ACCOUNTID, *UNIQUEFIRMID, *FIRMID,
      *edtTrader, *edSfTrader;
  TbsSkinComboBox *BONDID, *UNIQUEACCOUNT;

  void FormShow(QObject* Sender) override;
  void LoadSecurities();
  void LoadAccounts();
  void BONDIDChange();
  void UNIQUEACCOUNTChange();
  // The declaration's msg: seven fields, no closing "~".
  AnsiString Message() const;
  // The checks before the declaration; each refusal raises its message.
  void Check() override;
  // Brings up the list of the direction and loads it again.
  void ReloadTransferList();
  // Whether the security list dropped down at the last change of the security text.
  bool DroppedDown() const { return dropped_; }

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  const SFTransferSide& side_;
  std::vector<AnsiString> securities_;
  std::map<AnsiString, SFDedicatedAccount> accounts_;
  bool dropped_ = false;
};

// The account filing (3159) and collateral holdings (3160) queries: one dedicated account, or
// none, and every record the server gives.
struct SFAccountQuerySpec {
  AnsiString caption;
  int command = 0;
  AnsiString meta;
};

class TSFAccountQuery : public TListForm {
  Q_OBJECT
 public:
  TSFAccountQuery(const SFAccountQuerySpec& spec, QWidget* owner = nullptr);
  TbsSkinGroupBox* TeGroupBox1;
  TbsSkinEdit* ACCOUNT;
  QueryThrottle Throttle;
  void BtnQueryClick(QObject* Sender);
  void BtnClearClick(QObject* Sender);
  // The account as typed, or nothing for the placeholder, then "~".
  AnsiString BuildArguments() const;

 protected:
  AnsiString RequestText() override { return BuildArguments(); }
};
