/*
 * Lists the own negotiated declarations and leads from there to the entry and view windows.
 * ManageSpec describes the columns, the query and the buttons, whose actions come back to the
 * form. Withdrawing and viewing share OpenDeclaration and differ in the mode, caption and message
 * it picks; nothing is withdrawn in this window itself.
 */
#include "Frmcdxtrademanage.h"

#include <QVBoxLayout>

#include "CDXRecords.h"
#include "Controls.h"
#include "Frmcdxtradeinput.h"
#include "Messages.h"
#include "frmCDXTradeViewForm.h"

namespace {

ListSpec ManageSpec() {
  ListSpec s;
  s.caption = "CDX合约协商成交申报管理";
  s.width = 780;
  s.height = 420;
  s.meta = CDXMeta(CDXDeclarationColumns(), "EXEC_NO");
  s.query.request.number = 3214;
  s.query.request.wait = false;  // without the wait window
  s.query.fieldRows = true;
  // Pairs a coded column with the code table that gives its captions.
  s.captions = {{"DIR", "QUOTE_DIRECTION"},   {"PAYWAY", "CDX_PAYMODE"},        {"SETTLE_MODE", "CDX_SETTLEWAY"},
                {"STDRATE", "CDX_STDRATE"},   {"INTERESTLEVEL", "CDX_INTEREST"}, {"FRONTWAY", "CDX_FRONTPAY"},
                {"ADJUST", "CDX_ADJUST"},     {"REFERENCELEVEL", "CDX_RANK"}};
  // The cast holds because this spec is used by the constructor of TCDXTradeManageForm alone.
  auto own = [](TListForm& f) -> TCDXTradeManageForm& { return static_cast<TCDXTradeManageForm&>(f); };
  s.buttons = {
      {"AddButton", "新增(&N)", "", false, "", [own](TListForm& f, const AnsiString&) { own(f).AddButtonClick(nullptr); }},
      {"CancelButton", "撤销(&D)", "", false, "",
       [own](TListForm& f, const AnsiString&) { own(f).CancelButtonClick(nullptr); }},
      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { f.Refresh(); }},
  };
  return s;
}

}  // namespace

TCDXTradeManageForm::TCDXTradeManageForm(QWidget* owner) : TListForm(ManageSpec(), owner) {
  auto* heading = new TLabel(ImagePanel1, "Label1");
  heading->SetCaption("本方发起的指定对手方申报");
  Body->insertWidget(0, heading);
}

void TCDXTradeManageForm::TeButton1Click(QObject*) { Refresh(); }

void TCDXTradeManageForm::AddButtonClick(QObject*) {
  OpenOrActivateWindow(TCDXTradeForm::Key, [] { return static_cast<QWidget*>(new TCDXTradeForm()); }, true, false);
}

void TCDXTradeManageForm::CancelButtonClick(QObject*) { OpenDeclaration(false); }
void TCDXTradeManageForm::XMLGrid1DblClick(QObject*) { OpenDeclaration(true); }
void TCDXTradeManageForm::RowDblClick(const AnsiString&) { OpenDeclaration(true); }

void TCDXTradeManageForm::OpenDeclaration(bool view) {
  if (!HasSelection()) return ShowInfoOwned(this, view ? "请选择一条申报数据！" : "请选择一条申报数据");
  try {
    auto* w = qobject_cast<TCDXTradeViewForm*>(OpenOrActivateWindow(
        TCDXTradeViewForm::Key, [] { return static_cast<QWidget*>(new TCDXTradeViewForm()); }, true, false));
    // Also null when the window under that key is no TCDXTradeViewForm.
    if (w == nullptr) return;
    // The mode is in place before the record is loaded. The caption comes last, so a load that
    // raises goes to the message below without announcing a declaration that is not there.
    w->Mode = view ? "OK" : "REJECT";
    w->LoadRecord(SelectedRecord());
    w->SetCaption(view ? "CDX合约协商成交申报查看" : "CDX合约协商成交申报撤销");
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
