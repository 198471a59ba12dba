// 关注名单管理: the trader's watch list of participants. TBlackListForm moves participants
// between the other participants and the watch list and saves it (query 3193, save 1050);
// TBlackListPTForm only shows the list of query 3195.
#pragma once

#include "AnsiString.h"
#include "baseForm.h"

class QListWidget;

class TBlackListForm : public TbaseForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "GZMD";
  explicit TBlackListForm(QWidget* owner = nullptr);

  TLabel *TeLabel1, *TeLabel2;
  QListWidget *TeSListBox1, *TeSListBox2;
  TbsSkinButton *TeButton1, *TeButton2;
  bool Changed = false;

  void FormShow(QObject* Sender) override;
  void TeButton1Click();
  void TeButton2Click();
  void btn_commitClick(QObject* Sender) override;
  // The text of the save: four fields per listed participant, or the trader and "D".
  AnsiString SaveText() const;

 protected:
  // The watch list of query number for the own trader into TeSListBox2.
  void LoadWatchList(int number);
};

class TBlackListPTForm : public TBlackListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "GZMDPT";
  explicit TBlackListPTForm(QWidget* owner = nullptr);
  void FormShow(QObject* Sender) override;
};
