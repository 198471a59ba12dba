/*
 * Gives the bond windows their common steps: confirming and sending a withdrawal, sending a
 * declaration, loading a grid, building message text and creating small controls. Requests follow
 * one pattern: parameters are set on the client, the request is sent, and only then is the result
 * read or the grid changed. The client keeps the reply between sending and GetResult, so another
 * request on the same client must not come between the two. Most helpers let exceptions pass to
 * the caller, while LookUpAccountName shows them itself.
 */
#include "BondLists.h"

#include <string>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "ListForm.h"
#include "Messages.h"
#include "RecordText.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "XmlGrid.h"
#include "TextFields.h"
#include "gbk.h"

bool WithdrawRecord(TKitForm& window, TXMLGrid* grid, const AnsiString& record, int command, const AnsiString& msg,
                    const AnsiString& question, const AnsiString& done) {
  if (CurrentMessageService().Show(&window, question, "提示！", MessageKind::OkCancel) != MessageOk)
    return false;
  window.http->SetParameter("msg", msg);
  window.http->SetParameter("cmd", std::to_string(command));
  window.http->SendQuiet(servlet::kQuote, msg);  // also after a send behind the wait window
  // The row goes only after the send has returned, so an exception from it leaves the row in place
  // and shows no success message.
  grid->RemoveRecord(record);
  ShowInfoOwned(&window, done);
  return true;
}

bool WithdrawSelected(TListForm& list, int command, const AnsiString& msg) {
  return WithdrawRecord(list, list.Grid, list.SelectedRecord(), command, msg);
}

void SelectCurrentRow(TListForm& list) {
  if (list.HasSelection() || list.Grid->IsEmpty()) return;
  list.Grid->SelectedRow = list.Grid->FirstDataRow;  // the record in the first row
  list.Grid->RestoreSelection("");
}

AnsiString CurrentRecordOf(TXMLGrid* grid) {
  const AnsiString record = grid->GetCurrentRecord();
  // A record element without content counts as no record, so callers need to test only for empty
  // text.
  return record == "<Record/>" || grid->IsEmpty() ? AnsiString() : record;
}

TXMLGrid* AddSecondList(TKitForm& window, const AnsiString& gridName, const AnsiString& meta, const AnsiString& heading,
                        QHBoxLayout** bar) {
  auto* row = new QHBoxLayout();
  auto* label = new TLabel(window.ImagePanel1, "bsSkinStdLabel2");
  label->SetCaption(heading);
  row->addWidget(label);
  row->addStretch(1);
  window.Body->addLayout(row);
  auto* grid = new TXMLGrid(window.ImagePanel1);
  grid->setObjectName(FromGbk(gridName));
  grid->SetSort(true);
  grid->SetFixedRows(1);
  grid->SetSelectsOnAnyButton(false);  // chosen with the left button, as the list above
  grid->LoadDefinition(meta);
  window.Body->addWidget(grid, 1);
  // The stretch added after the heading pushes buttons that the caller appends to this bar to the
  // right edge; a caller without buttons may pass null.
  if (bar) *bar = row;
  return grid;
}

void LoadRows(THttpClient* client, TXMLGrid* grid, const AnsiString& cmd) {
  client->SetParameter("cmd", cmd);
  client->SendQuiet(servlet::kQuery, "");
  const AnsiString reply = client->GetResult();
  // Clearing waits until the reply is in hand; done earlier, a failed request would leave the user
  // with an empty grid.
  grid->Clear();
  if (!reply.empty()) grid->AppendFieldRecords(reply, false);
}

AnsiString CompactDay(const AnsiString& day) {
  // "2026-12-16" becomes "20261216". The separators at positions 4 and 7 are skipped without being
  // checked, and text after the tenth character is dropped.
  return day.size() >= 10 ? day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2) : day;
}

AnsiString JoinFields(const std::vector<AnsiString>& fields) {
  AnsiString text;
  // Empty fields keep their place: "a", "" and "b" give "a~~b", with no tilde at the end.
  for (size_t i = 0; i < fields.size(); ++i) text += (i ? "~" : "") + fields[i];
  return text;
}

// The same three fields give "a~~b~" here, so this and JoinFields are not interchangeable; for an
// empty list both return empty text.
AnsiString TildeEndedFields(const std::vector<AnsiString>& fields) {
  AnsiString text;
  for (const AnsiString& f : fields) text += f + "~";
  return text;
}

// The message comes before the close, while the window that owns it is still open.
bool CloseSaved(QWidget* window, bool modify, const AnsiString& reply) {
  ShowInfoOwned(window, modify ? "修改成功！" : "新增成功！");
  window->close();
  return reply.empty();
}

AnsiString SendDeclaration(THttpClient* client, int command, const AnsiString& msg) {
  client->SetParameter("msg", msg);
  client->SetParameter("cmd", std::to_string(command));
  client->SetWaitForm("系统正在提交数据", "请稍侯...");
  client->SendForm(servlet::kQuote, msg);
  return client->GetResult();
}

TbsSkinEdit* UpperEdit(QWidget* parent, const AnsiString& name, int maxLength, bool enabled) {
  auto* e = new TbsSkinEdit(parent, name);
  e->SetCharCase(ecUpperCase);
  // Zero or a negative length sets no limit.
  if (maxLength > 0) e->SetMaxLength(maxLength);
  e->setEnabled(enabled);
  return e;
}

std::vector<AnsiString> AuctionBondEntries() {
  // The filter judges the product code alone and names what is admitted, so a product code not
  // listed here is left out.
  return ListedSecurityEntries([](const AnsiString& product) {
    return product == "01" || product == "03" || product == "06" || product == "21";
  });
}

void LookUpAccountName(TKitForm& window, THttpClient* client, const AnsiString& account, TCustomMemo* memo) {
  const AnsiString a = Trim(account);
  if (a.size() != 10) return;
  try {
    // Command and account travel as one text: "A101000001" is sent as "3192A101000001".
    client->SetParameter("cmd", "3192" + a);
    client->SendQuiet(servlet::kQuery, "");
    memo->SetText(Trim(client->GetResult()));
  } catch (const std::exception& e) {
    ShowExceptionOwned(&window, e);
  }
}

void HideBaseButtons(TKitForm& window) {
  for (TbsSkinButton* b : {window.btn_commit, window.btn_close}) {
    b->hide();
    b->setEnabled(false);
  }
}

TbsSkinMemo* NewAccountNameMemo(QWidget* parent, const AnsiString& name) {
  auto* memo = new TbsSkinMemo(parent, name);
  memo->SetReadOnly(true);
  memo->setEnabled(false);
  memo->setToolTip(FromGbk("点击右侧账户名称按钮查看账户名称"));
  memo->setMaximumHeight(48);
  return memo;
}

TbsSkinButton* NewAccountNameButton(TKitForm& window, std::function<void()> click) {
  auto* button = new TbsSkinButton(window.ImagePanel1, "bsSkinButton1");
  button->SetCaption("账户名称");
  // The handler takes over the click function but holds the window by reference, so the window
  // must live as long as the button can be clicked.
  button->OnClick = [&window, click = std::move(click)](QObject*) { Guard(&window, [&] { click(); }); };
  return button;
}
