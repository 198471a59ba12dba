// 当日竞买管理: the initiator's reservations of today (query 3207), each turned into the day's
// declaration in TAuctionInputModify, and its declarations of today (query 3200 "0") with
// their bid counts and best prices, a selected one cancelled (declaration 1257).
#pragma once

#include "ListForm.h"

class TAuctionManage : public TListForm {
  Q_OBJECT
 public:
  explicit TAuctionManage(QWidget* owner = nullptr);
  static constexpr const char* Key = "AUCTION";

  TXMLGrid* XMLGrid2;  // today's declarations
  TbsSkinButton* TeButton3;

  // Both lists loaded again; a failed load of one does not stop the other.
  void TeButton1Click(QObject* Sender);
  void QueryReservations();
  void TeButton2Click(QObject* Sender);
  // The selected reservation turned into a declaration.
  void TeThemeButton1Click(QObject* Sender);
  // The selected declaration cancelled.
  void TeButton3Click(QObject* Sender);
  AnsiString SelectedDeclaration() const { return declaration_; }

 protected:
  AnsiString RequestText() override;

 private:
  AnsiString declaration_;
};
