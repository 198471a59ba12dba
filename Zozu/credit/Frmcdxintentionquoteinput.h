// The CDX intention quote entry (1268): one quote by hand, or up to 100 quotes a run from a
// comma-separated file; after the sends the quote manager under CDXYXSB is brought up and
// reloaded.
#pragma once

#include <functional>
#include <vector>

#include "EntryForm.h"

class THttpClient;

class TCDXIntentionQuoteInput : public TEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXYXSBINPUT";
  static constexpr int CommandNo = 1268;
  explicit TCDXIntentionQuoteInput(QWidget* owner = nullptr);

  TbsSkinComboBox *CDXNAME, *DEADLINE, *INVESTORTYPE;
  TbsSkinEdit *BUYINGSPREAD, *SELLINGSPREAD, *OURPARTIC;
  TbsSkinDateEdit *STARTDATE, *DUEDATE;
  TbsSkinCheckRadioBox *rbLeft, *rbRight;
  TbsSkinButton* bsSkinButton1;
  TbsSkinEdit* bsSkinEdit1;
  TbsSkinButton* Button1;
  THttpClient* HttpQuery;
  // The file-open dialog: the chosen file's name, empty when cancelled.
  std::function<AnsiString(QWidget*)> OpenDialog1;

  void FormShow(QObject* Sender) override;
  void btn_commitClick(QObject* Sender) override;
  void Button1Click(QObject* Sender);
  void rbLeftClick(QObject* Sender);
  void rbRightClick(QObject* Sender);
  void bsSkinButton1Click(QObject* Sender);

  // "OK" or the spread's refusal; a text that is not a number raises.
  static AnsiString CheckSpread(const AnsiString& spread);
  // Fills the decimals to four when it has fewer.
  static AnsiString PadSpread(const AnsiString& spread);
  bool CheckEntry();
  // The 1268 text of the hand entry.
  AnsiString EntryText() const;
  bool CheckImportRow(const std::vector<AnsiString>& fields, int row);
  bool SendImportRow(const std::vector<AnsiString>& fields, int row);
  void RefreshManager();

 private:
  void LoadImportFile();
  AnsiString QuoteText(const AnsiString& index, const AnsiString& tenor, const AnsiString& buy, const AnsiString& sell,
                       const AnsiString& investor) const;
  void Send(const AnsiString& text);

  std::vector<AnsiString> ImportLines;
  AnsiString ImportFileName;
};
