/*
 * Shows the agreement-trade declarations in a list whose columns, query and buttons come from one
 * ListSpec, while TOwnQuoteList supplies the request text, the withdrawal and the code column's
 * pop-up. The constructor adds the participant-type box to the button row and then loads the rows
 * itself. Buttons reach the form through callbacks in the spec; the type box only filters rows
 * already loaded, and the grid turns stored codes into captions as it formats them.
 */
#include "Frmcurbmanage.h"

#include <QHBoxLayout>

#include "Controls.h"
#include "Messages.h"
#include "XmlGrid.h"

TWindowCreator CurbTradeInputCreator;

namespace {

// The column of the security code, the one that offers the security information.
constexpr int kCodeColumn = 4;

ListSpec CurbManageSpec() {
  ListSpec s;
  s.caption = "协议交易";
  s.width = 760;
  s.height = 360;
  // The order and names matter here. BONDID must stay the fourth column, because kCodeColumn hands
  // 4 to the base for the pop-up, and the base's withdrawal reads BONDID and ORDERNO from the
  // record by name.
  s.meta =
      "<Meta><DATE Type=\"date\" Align=\"center\">报价日期</DATE><REQUESTNO Type=\"number\" Align=\"center\">约定号</REQUESTNO>"
      "<PRODUCTID Type=\"number\" Align=\"center\">产品代码</PRODUCTID><BONDID Align=\"center\">证券代码</BONDID>"
      "<VOLUMN Type=\"number\" Align=\"center\">成交数量</VOLUMN><PRICE Type=\"number\" Align=\"center\">成交价格</PRICE>"
      "<ACCOUNTID>账户</ACCOUNTID><FIRMID Align=\"center\">交易单元号</FIRMID><DIR Align=\"center\">买卖方向</DIR>"
      "<COMPANYTYPE Align=\"center\">债券交易参与人类型</COMPANYTYPE>"
      "<ORDERNO PK=\"ORDERNO\" Type=\"number\" Align=\"center\">订单号</ORDERNO><MEMO>备注</MEMO></Meta>";
  s.query.request.number = 3042;
  s.query.request.wait = false;  // without the wait window
  s.query.fieldRows = true;
  s.showOnLoad = false;  // loaded at construction and on demand
  s.buttonsOnTop = true;
  // The cast holds because this spec is passed only to TCurbManageForm's own base constructor.
  auto self = [](TListForm& f) -> TCurbManageForm& { return static_cast<TCurbManageForm&>(f); };
  s.buttons = {
      {"btnNew", "新增(&N)", "", false, "", [self](TListForm& f, const AnsiString&) { self(f).btnNewClick(); }},
      {"btDel", "撤销(&D)", "", false, "", [self](TListForm& f, const AnsiString&) { self(f).btDelClick(); }},
      {"btQuery", "刷新&R)", "", false, "", [self](TListForm& f, const AnsiString&) { self(f).btQueryClick(); }},
  };
  return s;
}

}  // namespace

TCurbManageForm::TCurbManageForm(QWidget* owner) : TOwnQuoteList(CurbManageSpec(), kCodeColumn, 1017, owner) {
  TeScrollingLabel1 = new TLabel(ImagePanel1, "TeScrollingLabel1");
  TeScrollingLabel1->SetCaption("债券交易参与人类型：");
  TYPE = new TbsSkinComboBox(ImagePanel1, "TYPE");
  TYPE->Items.Add("券商");
  TYPE->Items.Add("客户");
  TYPE->Items.Add("全部");
  Buttons->insertWidget(0, TeScrollingLabel1);
  Buttons->insertWidget(1, TYPE);
  Grid->OnFormat = XMLGrid1Format;
  TYPE->OnChange = [this](QObject*) { TYPEChange(); };
  TYPE->SetItemIndex(2);
  // The spec turns off loading on show, so this call makes the first load, after the format hook
  // and the filter box are in place.
  btQueryClick();
}

void TCurbManageForm::RefreshData() { btQueryClick(); }

void TCurbManageForm::btQueryClick() { Refresh(); }

void TCurbManageForm::btDelClick() {
  Guard(this, [this] { WithdrawSelected(); });
}

void TCurbManageForm::btnNewClick() {
  if (CurbTradeInputCreator) OpenOrActivateWindow("curbtradeinput", CurbTradeInputCreator);
}

void TCurbManageForm::TYPEChange() {
  const int i = TYPE->ItemIndex();
  // The filter compares the stored codes "S" and "C", not the captions that XMLGrid1Format puts on
  // screen. Index 2, or no choice at all, gives an empty filter.
  Grid->SetFilter(i == 0 ? "COMPANYTYPE=\"S\"" : i == 1 ? "COMPANYTYPE=\"C\"" : "");
  Grid->Refresh();
}

// The field name is tested first because "S" means 券商 under COMPANYTYPE but 卖出 under DIR. A code
// without a caption is shown unchanged.
void TCurbManageForm::XMLGrid1Format(TXMLGrid*, const AnsiString& aFieldName, AnsiString& aVal) {
  if (aFieldName == "COMPANYTYPE") {
    if (aVal == "S") aVal = "券商";
    else if (aVal == "C") aVal = "客户";
  } else if (aFieldName == "DIR") {
    if (aVal == "B") aVal = "买入";
    else if (aVal == "S") aVal = "卖出";
  }
}

QWidget* CreateCurbManageForm() { return new TCurbManageForm(); }
