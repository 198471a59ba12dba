// 授信获得情况: the credit lines other firms granted to the firm (query 3158) above, the firm's
// credit applications (query 3150) below; an application is withdrawn with 1203 or a new one
// entered in the application entry. Opened by SFSX, which then refreshes the applications.
#pragma once

#include "ListForm.h"

class TSFAccreditGetManage : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFSX";
  explicit TSFAccreditGetManage(QWidget* owner = nullptr);

  TXMLGrid* XMLGrid11;  // the credit lines obtained

  // The credit lines obtained.
  void btQueryClick(QObject* Sender);
  // The applications.
  void bsSkinButton3Click(QObject* Sender);
  Q_INVOKABLE void RefreshData();
  // Asks, sends 1203 with the remembered application's number and refreshes the applications.
  void btDelClick(QObject* Sender);
  void btnNewClick(QObject* Sender);
  // The application of the last row selection; a withdrawal keeps it.
  const AnsiString& Application() const { return application_; }

 protected:
  void RowSelected(const AnsiString& record) override { application_ = record; }

 private:
  AnsiString application_;
};
