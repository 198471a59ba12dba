// 群组管理: the participant's trader groups, listed (3186), created (1243), changed (1244) and
// deleted (1245); the members are picked in the member windows (the participant's traders,
// 3188; a group's members, 3187), which hand their list back. Only traders of type X change.
#pragma once

#include "AnsiString.h"
#include "baseForm.h"

class TXMLGrid;

class TGroupManageForm : public TbaseForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "QZGL";
  explicit TGroupManageForm(QWidget* owner = nullptr);

  TXMLGrid* GroupGrid;
  TbsSkinGroupBox* bsSkinGroupBox1;
  TbsSkinEdit *bsSkinEdit1, *NAME, *NOEdit, *edtName;
  TbsSkinButton *AddButton, *Modify, *edtDelete, *bsSkinButton1, *bsSkinButton2;

  AnsiString SelectedGroup;
  AnsiString MemberListText;
  bool SavePending = false;

  void FormShow(QObject* Sender) override;
  // The groups again, the edits emptied.
  void Refresh();
  void GroupGridRowSelect(const AnsiString& record);
  void ShowGroup();
  bool GroupNameExists() const;
  void AddButtonClick();
  void ModifyClick();
  void edtDeleteClick();
  void btn_commitClick(QObject* Sender) override;

 private:
  bool refilling_ = false;
};

// The member windows: the participant's traders on the left, the members on the right.
class TGroupMemberBase : public TbaseForm {
  Q_OBJECT
 public:
  TGroupMemberBase(const AnsiString& caption, QWidget* owner);

  TXMLGrid *LISTGrid, *XMLGrid2;
  TbsSkinButton *Add, *Delete;
  AnsiString SelectedTrader;  // the trader record last selected in LISTGrid
  int AddedCount = 0;

  void FormShow(QObject* Sender) override;
  void AddClick();
  void DeleteClick();
  void btn_commitClick(QObject* Sender) override;
  // The trader records of a 3187/3188 reply.
  static AnsiString RecordsFromText(const AnsiString& reply);
  // "n~" and each member's trader code followed by "*".
  AnsiString MemberListText() const;
  void SetMoveButtons(bool enabled);

 protected:
  virtual bool EnablesSave() const = 0;
};

class TGroupMemberAddForm : public TGroupMemberBase {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "groupmemberadd";
  explicit TGroupMemberAddForm(QWidget* owner = nullptr);

 protected:
  bool EnablesSave() const override { return false; }
};

class TGroupMemberForm : public TGroupMemberBase {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "groupmember";
  explicit TGroupMemberForm(QWidget* owner = nullptr);
  AnsiString GroupNo;
  void LoadMembers();

 protected:
  bool EnablesSave() const override { return true; }
};
