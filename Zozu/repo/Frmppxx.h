// 质押券信息: the pledged bonds of one tri-party declaration, from its bond list text (rows closed
// by "*", values by "`"), read only.
#pragma once

#include "FormBases.h"

class TXMLGrid;
class TbsSkinEdit;

class TSFPPForm : public TKitForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFPP";
  explicit TSFPPForm(QWidget* owner = nullptr);

  TXMLGrid* XMLGrid1;
  TbsSkinEdit* bsSkinEdit1;  // takes the keyboard focus

  // Replaces the rows with the bonds of the list; every row takes the next number of the
  // class's counter as its key.
  void LoadBonds(const AnsiString& bondList);
  void FormShow(QObject* Sender) override;
};
