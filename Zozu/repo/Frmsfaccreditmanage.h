// 授信名单管理: the resident window of the granting firm. Above, the credit lines the firm granted
// (query 3158), cancelled with 1207; below, the credit applications addressed to the firm as the
// credit push brings them (records of kind "E"), answered in the credit confirmation. Shown by
// SFSXCONFRIM and the lamp sfsxpic.
#pragma once

#include "ListForm.h"

class TSFAccreditManage : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Name = "TSFAccreditManage";
  static inline const AnsiString Lamp = "sfsxpic";
  explicit TSFAccreditManage(QWidget* owner = nullptr);
  ~TSFAccreditManage() override;

  TXMLGrid* XMLGrid1;  // the applications, keyed by ORDERNO

  void btQueryClick(QObject* Sender);
  Q_INVOKABLE void RefreshData();
  // The credit push: "^"-joined records of kind letter~action letter~fields.
  void SFAccreditMsg(const AnsiString& text);
  // Asks, sends 1207 with the selected line's number and refreshes the list.
  void btDelClick(QObject* Sender);
  void btnNewClick(QObject* Sender);
  // The confirmation ("OK") or rejection ("REJECT") of the selected application.
  void TeThemeButton1Click(QObject* Sender);
  void TeButton1Click(QObject* Sender);
  const AnsiString& SelectedApplication() const { return application_; }

  void FormShow(QObject* Sender) override;

 protected:
  AnsiString FetchText() override;

 private:
  void OpenAnswer(const AnsiString& mode);
  AnsiString application_ = "<Record/>";
};

// The one resident instance; null before it is made and after it is gone.
extern TSFAccreditManage* SFAccreditManage;
