/*
 * Assigns account pairs to an owner in two dialogs that share one pattern: a TAccountPairs holds
 * the firm's accounts and the owner's pairs, two buttons move entries, and the whole set is sent
 * in one maintenance request. In the trader dialog the owner is the chosen trader, so selecting a
 * row first settles unsaved changes and then loads the new pairs. In the repo dialog the owner is
 * the participant itself. Pairs->Modified decides in both whether committing sends a request, and
 * loaded_ limits the loading to the first show.
 */
#include "Frmtraderaccmanage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "BaseData.h"
#include "Frmtradermanage.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "ListForm.h"
#include "Messages.h"
#include "QueryKit.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

const char kTraderMeta[] =
    "<Meta><MEMBERID Align=\"center\">债券交易参与人ID</MEMBERID>"
    "<TRADERID PK=\"TRADERID\" Align=\"center\" Width=\"100\">交易员代码</TRADERID>"
    "<NAME Align=\"center\" Width=\"100\">交易员名称</NAME><QLROLE Width=\"100\">交易员类型</QLROLE>"
    "<LBCBTRADERSTATUS Align=\"center\" Width=\"80\">状态</LBCBTRADERSTATUS><CODE Visible=\"false\">密码</CODE>"
    "<LASTSETTIME Visible=\"false\">上次设置时间</LASTSETTIME><CERTID Visible=\"false\">证书ID</CERTID>"
    "<MEMBER Visible=\"false\">交易商</MEMBER><CREATETIME Visible=\"false\">开通时间</CREATETIME>"
    "<ADDRESS Visible=\"false\">地址</ADDRESS><TELEPHONE Visible=\"false\">联系电话</TELEPHONE>"
    "<EMAIL Visible=\"false\">电子邮件</EMAIL><FAX Visible=\"false\">传真</FAX><PCRIGHTS Visible=\"false\">密码</PCRIGHTS>"
    "<RIGHTS Visible=\"false\">权限</RIGHTS><BUYRIGHTS Visible=\"false\">禁买权限</BUYRIGHTS>"
    "<SELLRIGHTS Visible=\"false\">禁卖权限</SELLRIGHTS><DESTROYTIME Visible=\"false\">DESTROYTIME</DESTROYTIME></Meta>";

// The command travels as a parameter and the pairs as the body. Callers take a normal return as
// success and an exception as failure.
void SendMaintain(THttpClient* http, const char* command, const AnsiString& text) {
  http->SetParameter("cmd", command);
  http->SendQuiet(servlet::kMaintain, text);
}

// The click runs inside Guard with the form as its parent, as the row selection below does, so the
// handlers need no try block of their own.
TbsSkinButton* MoveButton(QWidget* parent, const char* name, const char* caption, std::function<void()> click) {
  auto* b = new TbsSkinButton(parent, name);
  b->SetCaption(caption);
  b->OnClick = [parent, click = std::move(click)](QObject*) { Guard(parent, click); };
  return b;
}

// The firm's accounts, the two move buttons and the owner's pairs side by side.
QHBoxLayout* PairRow(QWidget* parent, TAccountPairs& pairs, TbsSkinButton* add, TbsSkinButton* remove) {
  auto* row = new QHBoxLayout();
  row->addWidget(pairs.FirmBox, 1);
  auto* buttons = new QVBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch(1);
  row->addLayout(buttons);
  row->addWidget(pairs.PairsBox, 1);
  (void)parent;
  return row;
}

}  // namespace

TTraderAccManageForm::TTraderAccManageForm(QWidget* owner) : TKitForm(owner, "交易员账户管理", 960, 420) {
  setObjectName("TTraderAccManageForm");
  btn_commit->SetCaption("保存(&S)");
  auto* traders = new TbsSkinGroupBox(ImagePanel1, "TraderBox");
  traders->SetCaption("交易员列表");
  whXMLGrid = new TXMLGrid(traders);
  whXMLGrid->setObjectName("whXMLGrid");
  whXMLGrid->SetSort(true);
  whXMLGrid->SetFixedRows(1);
  whXMLGrid->LoadDefinition(kTraderMeta);
  (new QVBoxLayout(traders))->addWidget(whXMLGrid);
  TRADERID = new TbsSkinEdit(ImagePanel1, "TRADERID");
  TRADERID->hide();
  TRADERID->setEnabled(false);
  // Must exist before PairRow, which places its two boxes in the layout. The button handlers reach
  // it through the form at click time.
  Pairs = std::make_unique<TAccountPairs>(ImagePanel1, "本交易商账户", "交易员账户", "交易单元号");
  bsSkinButton3 = MoveButton(this, "bsSkinButton3", "添加>>", [this] { Pairs->Add(this); });
  bsSkinButton4 = MoveButton(this, "bsSkinButton4", "<<删除", [this] { Pairs->Remove(); });
  auto* row = PairRow(ImagePanel1, *Pairs, bsSkinButton3, bsSkinButton4);
  row->insertWidget(0, traders, 1);
  Body->addLayout(row, 1);
  whXMLGrid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) {
    Guard(this, [&] {
      // Records without a trader code are ignored, so TRADERID is not overwritten with an empty
      // code.
      const AnsiString id = GetRootAttribute(record, "TRADERID", "");
      if (!id.empty()) TraderSelected(id);
    });
  };
}

void TTraderAccManageForm::FormShow(QObject* Sender) {
  TKitForm::FormShow(Sender);
  // Showing the window again keeps the list, the chosen trader and unsaved moves as they were.
  if (loaded_) return;
  loaded_ = true;
  const AnsiString participant = Trim(GetParticipantIdOfUser());
  try {
    QueryRequest q;
    q.number = 3010;
    q.request = participant;
    q.wait = false;
    q.showFailure = false;
    // Uses the layout of the trader list, in which QLROLE and the status arrive as captions. That
    // is why the loop turns the role back into its code before comparing it with "Q".
    QueryResult result = QueryList(http, q, TTraderManageForm::Layout());
    const bool ownOnly = LoggedTraderType() == "Z";
    AnsiString text = "<Root>";
    for (const AnsiString& r : result.records) {
      if (BaseData().GetCodeOfCaption("ROLE", GetRootAttribute(r, "QLROLE", ""), "") == "Q") continue;
      // A user of type Z gets only his own row.
      if (ownOnly && GetRootAttribute(r, "TRADERID", "") != Trim(InitData.TraderItem(1))) continue;
      text += r;
    }
    whXMLGrid->Clear();
    // Should filling the grid already raise OnRowSelect, TRADERID is set by then and the step
    // below does not load the pairs twice.
    whXMLGrid->AppendRecords(text + "</Root>", true);
    // The first trader counts as chosen once the list is there.
    if (TRADERID->Text().empty() && !whXMLGrid->IsEmpty())
      TraderSelected(whXMLGrid->GetCell(whXMLGrid->KeyColumn, whXMLGrid->FirstDataRow));
  } catch (const std::exception& e) {
    // The failure ends here, so the firm's accounts are still loaded when the trader list could
    // not be.
    ShowException(e);
  }
  Pairs->LoadFirm(http, participant);
}

void TTraderAccManageForm::TraderSelected(const AnsiString& traderId) {
  // Has to come first: SaveShown takes both the trader code and the pairs from what is still on
  // display. It is called without reload because the next step replaces the pairs anyway.
  if (Pairs->Modified && ConfirmYesNo(this, "你是否要保存对交易员" + TRADERID->Text() + "设置的账户?")) SaveShown(false);
  Pairs->LoadPairs(http, "3012" + traderId, true);
  // Set only after the load, so if the load throws, TRADERID still names the previous trader.
  TRADERID->SetText(traderId);
  Pairs->Modified = false;
}

// Sends the complete pair set of the trader in TRADERID and returns whether it was accepted. On
// failure the caller's flag chooses between just showing the error and also fetching the trader's
// pairs again, which discards the rejected edits.
bool TTraderAccManageForm::SaveShown(bool reloadOnFailure) {
  const AnsiString id = TRADERID->Text();
  try {
    SendMaintain(http, "1044", Pairs->PairText(id, "~~"));
  } catch (const std::exception& e) {
    if (!reloadOnFailure) {
      ShowException(e);
      return false;
    }
    ShowErrorText(ExceptionMessage(e) + "，请重新设置!");
    LoadPairs();
    return false;
  }
  ShowInfoOwned(this, "对交易员" + id + "账户设置成功!");
  return true;
}

void TTraderAccManageForm::LoadPairs() { Pairs->LoadPairs(http, "3012" + TRADERID->Text(), true); }

void TTraderAccManageForm::btn_commitClick(QObject*) {
  // Without changes no request is sent; the user only gets the success message.
  if (!Pairs->Modified)
    ShowInfoOwned(this, "保存成功!");
  else
    SaveShown(true);
  // Correct for each way of getting here: nothing was changed, the pairs were saved, or a failed
  // save was followed by a reload.
  Pairs->Modified = false;
}

TBuyBackAccountManageForm::TBuyBackAccountManageForm(QWidget* owner) : TKitForm(owner, "隔夜回购融出账户管理", 640, 380) {
  setObjectName("TBuyBackAccountManageForm");
  Pairs = std::make_unique<TAccountPairs>(ImagePanel1, "本交易商账户", "隔夜回购融出账户", "席位");
  TeButton1 = MoveButton(this, "TeButton1", "添加>>", [this] { Pairs->Add(this); });
  TeButton2 = MoveButton(this, "TeButton2", "<<删除", [this] { Pairs->Remove(); });
  Body->addLayout(PairRow(ImagePanel1, *Pairs, TeButton1, TeButton2), 1);
}

void TBuyBackAccountManageForm::FormShow(QObject* Sender) {
  TKitForm::FormShow(Sender);
  // As in the trader dialog, a second show does not reload, so moves not yet saved survive.
  if (loaded_) return;
  loaded_ = true;
  const AnsiString participant = InitData.ParticipantItem(1);
  Pairs->LoadFirm(http, Trim(participant));
  Pairs->LoadPairs(http, "3072" + participant, false);
}

void TBuyBackAccountManageForm::btn_commitClick(QObject*) {
  if (!Pairs->Modified) return ShowInfoOwned(this, "设置成功!");
  try {
    SendMaintain(http, "1075", Pairs->PairText(InitData.ParticipantItem(1), "~~~"));
  } catch (const std::exception& e) {
    ShowException(e);
    // Unlike the trader dialog, a failed save keeps the edited pairs, leaves Modified set and the
    // window open, so the user can commit again.
    return;
  }
  Pairs->Modified = false;
  ShowInfoOwned(this, "设置成功!");
  close();
}

QWidget* CreateTraderAccManageForm() { return new TTraderAccManageForm(); }
QWidget* CreateBuyBackAccountManageForm() { return new TBuyBackAccountManageForm(); }
